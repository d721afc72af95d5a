#include "LatencyReporter.h"

#if JUCE_MAC || JUCE_IOS
 #include <dispatch/dispatch.h>
#elif ! JUCE_WINDOWS
 #include <semaphore.h>
#endif

#include <algorithm>
#include <vector>

namespace
{
std::atomic<int> threadsRunning { 0 };

// A counting semaphore whose signal is safe from the audio thread (no lock is taken).
class Wake
{
public:
#if JUCE_MAC || JUCE_IOS
    Wake() : semaphore (dispatch_semaphore_create (0)) {}
    ~Wake() { dispatch_release (semaphore); }
    void signal() noexcept { dispatch_semaphore_signal (semaphore); }
    void wait() noexcept { dispatch_semaphore_wait (semaphore, DISPATCH_TIME_FOREVER); }
    dispatch_semaphore_t semaphore;
#elif JUCE_WINDOWS
    void signal() noexcept { event.signal(); }
    void wait() noexcept { event.wait(); }
    juce::WaitableEvent event;
#else
    Wake() { sem_init (&semaphore, 0, 0); }
    ~Wake() { sem_destroy (&semaphore); }
    void signal() noexcept { sem_post (&semaphore); }
    void wait() noexcept
    {
        while (sem_wait (&semaphore) != 0)
            ; // interrupted by a signal: wait again
    }
    sem_t semaphore;
#endif
};
} // namespace

// The one reporting thread of the process. Woken by any instance, it looks at every registered
// instance and sets what each has pending. The list is guarded by a lock that only this thread
// and the instances' own start and end take, never the audio thread.
class LatencyReporter::SharedThread : private juce::Thread
{
public:
    SharedThread() : juce::Thread ("Brenmoor latency")
    {
        startThread();
        ++threadsRunning;
    }

    ~SharedThread() override
    {
        signalThreadShouldExit();
        wake.signal();
        stopThread (2000);
        --threadsRunning;
    }

    void add (LatencyReporter& reporter)
    {
        const juce::ScopedLock lock (listLock);
        if (std::find (reporters.begin(), reporters.end(), &reporter) == reporters.end())
            reporters.push_back (&reporter);
    }

    void remove (LatencyReporter& reporter)
    {
        const juce::ScopedLock lock (listLock);
        reporters.erase (std::remove (reporters.begin(), reporters.end(), &reporter), reporters.end());
    }

    void signal() noexcept { wake.signal(); }

private:
    void run() override
    {
        for (;;)
        {
            wake.wait();
            if (threadShouldExit())
                return;
            const juce::ScopedLock lock (listLock);
            for (auto* reporter : reporters)
                reporter->setPending();
        }
    }

    Wake wake;
    juce::CriticalSection listLock;
    std::vector<LatencyReporter*> reporters;
};

LatencyReporter::LatencyReporter (juce::AudioProcessor& p) : processor (p) {}

LatencyReporter::~LatencyReporter()
{
    wakeTarget.store (nullptr);
    if (thread != nullptr)
        (*thread)->remove (*this);
    thread.reset(); // the last instance's end stops the thread
}

void LatencyReporter::start()
{
    if (thread != nullptr)
        return;
    thread = std::make_unique<juce::SharedResourcePointer<SharedThread>>();
    (*thread)->add (*this);
    wakeTarget.store (&thread->get());
}

void LatencyReporter::report (int latencySamples) noexcept
{
    pending.store (latencySamples, std::memory_order_release);
    if (auto* target = wakeTarget.load (std::memory_order_acquire))
        target->signal();
}

void LatencyReporter::reportNow (int latencySamples)
{
    // What this thread says is the newest: a value the audio thread posted earlier is dropped.
    const juce::ScopedLock lock (setterLock);
    pending.store (-1, std::memory_order_relaxed);
    setUnderLock (latencySamples);
}

void LatencyReporter::setPending()
{
    // Taken under the setter's lock, so a value reported directly in the meantime is never
    // overwritten by an older one.
    const juce::ScopedLock lock (setterLock);
    const int latency = pending.exchange (-1, std::memory_order_acquire);
    if (latency >= 0)
        setUnderLock (latency);
}

void LatencyReporter::setUnderLock (int latencySamples)
{
    if (processor.getLatencySamples() != latencySamples)
        processor.setLatencySamples (latencySamples);
}

int LatencyReporter::runningThreads() noexcept
{
    return threadsRunning.load();
}
