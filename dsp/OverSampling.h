#pragma once

// The hold oversampler, 2x ("VINT."): the up-path holds each sample for two oversampled samples (in
// single precision), the down-path is a windowed-sinc decimator in double precision. One pass up
// and down delays by 19.75 base-rate samples: the hold's quarter sample plus the 81-tap filter's
// 40 oversampled samples, less the half sample of the phase the decimator keeps.

#include "Decimator.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

class OverSampling
{
public:
    void prepare (juce::dsp::ProcessSpec& spec);

    // Fills `oversampled` (resized to channels x maximum block x factor) with the held input, in
    // single precision, and zeros after the block's own samples.
    void process (juce::AudioBuffer<double>& input, juce::AudioBuffer<double>& oversampled);

    // Writes output.getNumSamples() samples per channel from the start of `oversampled`.
    void decimator (juce::AudioBuffer<double>& output, juce::AudioBuffer<double>& oversampled);

    const Decimator<double>& getDecimator (int channel) const noexcept { return decimators[(size_t) channel]; }

    static constexpr float factor = 2.0f;
    static constexpr float speedRatio = 0.5f;
    static constexpr float cutoffRatio = 0.43f;
    static constexpr int filterOrder = 80;
    // The delay of one pass up and down, in base-rate samples (the response is symmetric about it).
    static constexpr double passLatency = 19.75;

private:
    struct HoldState
    {
        float last = 0.0f;
        double position = 1.0;
        int writeIndex = 0;
    };

    std::vector<HoldState> holdStates;
    int channelCount = 0, oversampledLength = 0;
    std::array<Decimator<double>, 2> decimators;
};
