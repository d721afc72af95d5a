#include "InterruptCleanup.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace interrupt_cleanup
{
namespace
{
// Only what a signal handler may touch: fixed buffers and flags.
constexpr int slots = 128; // two for each of 64 threads
char paths[slots][4096];
volatile std::sig_atomic_t armed[slots] = {};
std::atomic<int> nextSlot { 0 };
thread_local int slotOfThisThread = -1;

struct Message
{
    char text[16384];
    volatile std::sig_atomic_t length = 0;

    void set (const juce::String& message)
    {
        length = 0;
        const auto bytes = message.toStdString();
        const auto n = std::min (bytes.size(), sizeof (text));
        std::memcpy (text, bytes.data(), n);
        length = (std::sig_atomic_t) n;
    }

    void writeTo (int fd) const
    {
        if (length > 0)
        {
            const auto ignored = ::write (fd, text, (size_t) length);
            (void) ignored;
        }
    }
};
Message farewell, jsonHead, jsonTail;

extern "C" void onSignal (int signal)
{
    for (int i = 0; i < slots; ++i)
        if (armed[i] != 0)
            ::unlink (paths[i]);
    farewell.writeTo (STDERR_FILENO);
    if (jsonHead.length > 0)
    {
        jsonHead.writeTo (STDOUT_FILENO);
        const int status = 128 + signal;
        const char digits[3] = { (char) ('0' + status / 100), (char) ('0' + status / 10 % 10), (char) ('0' + status % 10) };
        const auto ignored = ::write (STDOUT_FILENO, digits, 3);
        (void) ignored;
        jsonTail.writeTo (STDOUT_FILENO);
    }
    std::signal (signal, SIG_DFL);
    std::raise (signal);
}

int slot (int index)
{
    if (slotOfThisThread < 0)
        slotOfThisThread = nextSlot.fetch_add (1) % (slots / 2);
    return slotOfThisThread * 2 + (index != 0 ? 1 : 0);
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

void protect (const juce::File& temporary, int index)
{
    const int i = slot (index);
    armed[i] = 0;
    const auto text = temporary.getFullPathName().toStdString();
    if (text.size() >= sizeof (paths[i]))
        return;
    std::memcpy (paths[i], text.c_str(), text.size() + 1);
    armed[i] = 1;
}

void release (int index) { armed[slot (index)] = 0; }

void setFarewell (const juce::String& message) { farewell.set (message); }

void setJsonFarewell (const juce::String& head, const juce::String& tail)
{
    jsonHead.set ({});
    jsonTail.set (tail);
    jsonHead.set (head);
}
} // namespace interrupt_cleanup
