#pragma once

// A gain stage that moves to a new gain by a linear ramp across one block, so a moved knob never
// clicks. The owner writes the target; the ramp runs on the audio thread.

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

class MasterGain
{
public:
    void process (juce::AudioBuffer<double>& buffer);

    // Linear gain to reach by the end of the next block.
    void setTargetGain (double gain) noexcept { targetGain.store (gain, std::memory_order_relaxed); }
    double getTargetGain() const noexcept { return targetGain.load (std::memory_order_relaxed); }
    double getPreviousGain() const noexcept { return previousGain.load(); }

    // Decibels to a linear gain: -100 dB or below is silence.
    static double decibelsToGain (float decibels);

private:
    static constexpr double gainScale = 1.0;
    std::atomic<double> targetGain { 0.0 };
    std::atomic<double> previousGain { 0.0 };
};
