#pragma once

// MDelayLine2: the two-channel latency delay.
// A two-channel integer delay line for latency compensation. A new delay is reached along a
// linear ramp (one second by default) in whole-sample steps.

#include "LinearRamp.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

class MDelayLine2
{
public:
    explicit MDelayLine2 (int maximumDelaySamples);

    void prepare (const juce::dsp::ProcessSpec& spec);

    // Clamped to [0, maximum]; reached along the ramp fixed at the last prepare.
    void setDelay (double delaySamples);
    int getTargetDelay() const noexcept { return (int) (ramps[0].target / unitsPerSample); }
    int getCurrentDelay (int channel) const noexcept { return delayInt[(size_t) (channel == 1 ? 1 : 0)]; }
    int getMaximumDelay() const noexcept { return totalSize - 1; }

    void pushSample (int channel, double sample) noexcept;
    double popSample (int channel, double = 0.0, bool = true) noexcept;

    // pushSample then popSample on every sample of a run of one channel, in place.
    void process (int channel, double* samples, int numSamples) noexcept;

    // Ramp length used from the next prepare on, in seconds.
    float rampSeconds = 1.0f;

private:
    static constexpr juce::int64 unitsPerSample = 10000;

    juce::AudioBuffer<double> buffer;
    std::vector<int> writePos, readPos;
    int totalSize;
    double sampleRate = 44100.0;
    std::array<LinearRamp<juce::int64>, 2> ramps; // the delay in 1/10000 sample
    std::array<int, 2> delayInt { 0, 0 };
};
