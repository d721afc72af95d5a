#include "LatencyReporter.h"

#if JUCE_MAC || JUCE_IOS
 #include <dispatch/dispatch.h>
#elif ! JUCE_WINDOWS
 #include <semaphore.h>
#endif

// A counting semaphore whose signal is safe from the audio thread (no lock is taken).
class LatencyReporter::Wake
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

LatencyReporter::LatencyReporter (juce::AudioProcessor& p)
    : juce::Thread ("Brenmoor latency"), processor (p), wake (std::make_unique<Wake>()) {}

LatencyReporter::~LatencyReporter()
{
    signalThreadShouldExit();
    wake->signal();
    stopThread (2000);
}

void LatencyReporter::start()
{
    if (! isThreadRunning())
        startThread();
}

void LatencyReporter::report (int latencySamples) noexcept
{
    pending.store (latencySamples, std::memory_order_release);
    wake->signal();
}

void LatencyReporter::reportNow (int latencySamples)
{
    // What this thread says is the newest: a value the audio thread posted earlier is dropped.
    const juce::ScopedLock lock (setterLock);
    pending.store (-1, std::memory_order_relaxed);
    setUnderLock (latencySamples);
}

void LatencyReporter::setUnderLock (int latencySamples)
{
    if (processor.getLatencySamples() != latencySamples)
        processor.setLatencySamples (latencySamples);
}

void LatencyReporter::run()
{
    for (;;)
    {
        wake->wait();
        if (threadShouldExit())
            return;
        // Taken under the setter's lock, so a value reported directly in the meantime is never
        // overwritten by an older one.
        const juce::ScopedLock lock (setterLock);
        const int latency = pending.exchange (-1, std::memory_order_acquire);
        if (latency >= 0)
            setUnderLock (latency);
    }
}
