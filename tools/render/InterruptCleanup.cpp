#include "InterruptCleanup.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace interrupt_cleanup
{
namespace
{
// Only what a signal handler may touch: a fixed buffer and a flag.
char path[4096];
volatile std::sig_atomic_t armed = 0;
char farewell[8192];
volatile std::sig_atomic_t farewellLength = 0;

extern "C" void onSignal (int signal)
{
    if (armed != 0)
        ::unlink (path);
    if (farewellLength > 0)
    {
        const auto ignored = ::write (STDERR_FILENO, farewell, (size_t) farewellLength);
        (void) ignored;
    }
    std::signal (signal, SIG_DFL);
    std::raise (signal);
}
} // namespace

void install()
{
    for (const int s : { SIGINT, SIGTERM, SIGHUP })
    {
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset (&action.sa_mask);
        sigaction (s, &action, nullptr);
    }
}

void protect (const juce::File& temporary)
{
    armed = 0;
    const auto text = temporary.getFullPathName().toStdString();
    if (text.size() >= sizeof (path))
        return;
    std::memcpy (path, text.c_str(), text.size() + 1);
    armed = 1;
}

void release() { armed = 0; }

void setFarewell (const juce::String& message)
{
    farewellLength = 0;
    const auto text = message.toStdString();
    const auto n = std::min (text.size(), sizeof (farewell));
    std::memcpy (farewell, text.data(), n);
    farewellLength = (std::sig_atomic_t) n;
}
} // namespace interrupt_cleanup
