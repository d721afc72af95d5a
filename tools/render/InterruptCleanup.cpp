/*
 * Blocks SIGINT, SIGTERM and SIGHUP and waits for them with sigwait on a detached thread of its
 * own. Three function-local statics are shared between that thread and the render threads: a
 * recursive mutex, the temporary paths keyed by thread and index, and the farewell callback. On a
 * signal the waiting thread takes the mutex and never releases it, unlinks every recorded path,
 * runs the farewell, then re-raises the signal with its default action. protect() and release()
 * add and remove paths under the same mutex.
 */
#include "InterruptCleanup.h"

#include <cerrno>
#include <csignal>
#include <map>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace interrupt_cleanup
{
namespace
{
// Function-local statics are built on first use, so they exist whichever code reaches them first.
std::recursive_mutex& state()
{
    static std::recursive_mutex m;
    return m;
}

// The temporary files being written, by thread and index; guarded by state().
std::map<std::pair<std::thread::id, int>, std::string>& temporaries()
{
    static std::map<std::pair<std::thread::id, int>, std::string> files;
    return files;
}

std::function<void (int)>& farewellCall()
{
    static std::function<void (int)> f;
    return f;
}

// The same set serves for blocking in install() and for waiting here.
sigset_t handledSignals()
{
    sigset_t set;
    sigemptyset (&set);
    for (const int s : { SIGINT, SIGTERM, SIGHUP })
        sigaddset (&set, s);
    return set;
}

void waitForSignals()
{
    const auto set = handledSignals();
    int signal = 0;
    // sigwait returns an error number rather than setting errno, so any nonzero result is simply
    // retried.
    while (sigwait (&set, &signal) != 0)
        ;
    // Held until the process ends: nothing is put in place or counted from here on.
    state().lock();
    for (const auto& entry : temporaries())
        ::unlink (entry.second.c_str());
    if (farewellCall())
        farewellCall() (signal);
    // Ends as the signal asks (status 128 + its number).
    std::signal (signal, SIG_DFL);
    sigset_t one;
    sigemptyset (&one);
    sigaddset (&one, signal);
    pthread_sigmask (SIG_UNBLOCK, &one, nullptr);
    std::raise (signal);
    std::_Exit (128 + signal);
}
} // namespace

void install()
{
    const auto set = handledSignals();
    // The signals must be blocked before the waiting thread starts, so that it and every later
    // thread inherit the mask and only sigwait receives them.
    pthread_sigmask (SIG_BLOCK, &set, nullptr);
    std::thread (waitForSignals).detach();
}

std::unique_lock<std::recursive_mutex> holdOff() { return std::unique_lock<std::recursive_mutex> (state()); }

void protect (const juce::File& temporary, int index)
{
    const std::lock_guard<std::recursive_mutex> guard (state());
    // Keyed by thread as well as index, so two threads protecting index 0 keep separate entries.
    // Protecting again with the same key replaces the path.
    temporaries()[{ std::this_thread::get_id(), index }] = temporary.getFullPathName().toStdString();
}

void release (int index)
{
    const std::lock_guard<std::recursive_mutex> guard (state());
    temporaries().erase ({ std::this_thread::get_id(), index });
}

void setFarewell (std::function<void (int signal)> farewell)
{
    const std::lock_guard<std::recursive_mutex> guard (state());
    farewellCall() = std::move (farewell);
}

void say (int fd, const juce::String& text)
{
    const auto bytes = text.toStdString();
    for (size_t at = 0; at < bytes.size();)
    {
        // A write interrupted by a signal is retried. Any other error, or no progress, gives up
        // silently.
        const auto n = ::write (fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        at += (size_t) n;
    }
}
} // namespace interrupt_cleanup
