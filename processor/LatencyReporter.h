#pragma once

// Tells the host about a latency the audio thread has just started running with. The framework's
// setter locks its listener list and, under VST3, posts to the message thread; the audio thread
// may do neither. So the audio thread only stores the figure and wakes a reporting thread, without
// a lock, and that thread calls the setter: the host's reading of the latency follows the running
// delay within moments, even while the message thread is busy. One reporting thread serves every
// instance in the process (a session of 32 instances adds one thread, not 32); it exists while
// any instance has started.

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

class LatencyReporter
{
public:
    explicit LatencyReporter (juce::AudioProcessor& processor);
    ~LatencyReporter();

    // Before audio runs (prepareToPlay): the reporting thread is ready to be woken.
    void start();

    // Audio thread: report this latency. Lock-free.
    void report (int latencySamples) noexcept;

    // Any thread but the audio thread: set it now, in turn with the reporting thread.
    void reportNow (int latencySamples);

    // The reporting threads running in this process (for the tests).
    static int runningThreads() noexcept;

private:
    class SharedThread;
    friend class SharedThread;

    // Reporting thread: sets a value the audio thread posted, if any.
    void setPending();
    // Tells the processor (and so the host) when the value is new; the caller holds setterLock.
    void setUnderLock (int latencySamples);

    juce::AudioProcessor& processor;
    std::atomic<int> pending { -1 };
    juce::CriticalSection setterLock;
    std::unique_ptr<juce::SharedResourcePointer<SharedThread>> thread;
    std::atomic<SharedThread*> wakeTarget { nullptr }; // what report() signals, once started
};
