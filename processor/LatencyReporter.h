#pragma once

// Tells the host about a latency the audio thread has just started running with. The framework's
// setter locks its listener list and, under VST3, posts to the message thread; the audio thread
// may do neither. So the audio thread only stores the figure and wakes a thread of this class's
// own, without a lock, and that thread calls the setter: the host's reading of the latency follows
// the running delay within moments, even while the message thread is busy.

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

class LatencyReporter : private juce::Thread
{
public:
    explicit LatencyReporter (juce::AudioProcessor& processor);
    ~LatencyReporter() override;

    // Before audio runs (prepareToPlay): the thread is ready to be woken.
    void start();

    // Audio thread: report this latency. Lock-free.
    void report (int latencySamples) noexcept;

    // Any thread but the audio thread: set it now, in turn with the reporting thread.
    void reportNow (int latencySamples);

private:
    void run() override;
    // Tells the processor (and so the host) when the value is new; the caller holds setterLock.
    void setUnderLock (int latencySamples);

    class Wake;
    juce::AudioProcessor& processor;
    std::unique_ptr<Wake> wake;
    std::atomic<int> pending { -1 };
    juce::CriticalSection setterLock;
};
