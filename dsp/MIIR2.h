#pragma once

// MIIR2: the two-channel ramped peaking filter.
// A stereo peaking biquad whose frequency, Q and gain are set per channel and glide along short
// linear ramps. The ramps advance once per block; the coefficients follow at the next setter call.

#include "LinearRamp.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

class MIIR2
{
public:
    enum FilterType : int
    {
        type0 = 0,
        type1 = 1,
        peak = 2 // the only type that gets coefficients
    };

    explicit MIIR2 (int filterType);

    // A non-zero `newPowerOfTwo` (log2 of the oversampling factor) replaces the stored one.
    void prepare (juce::dsp::ProcessSpec newSpec, int newPowerOfTwo);

    // A right value of 0 or below means "the same as left".
    void setFilterFreq (float left, float right);
    void setQValue (float left, float right);
    void setQGain (float left, float right);

    void updateCoefficients();
    void process (juce::AudioBuffer<double>& buffer);

    // The same as calling process on each of `filters` in turn (at most 16), with two filters
    // run through each sample together so that the processor overlaps their recursions.
    static void processChain (MIIR2* const* filters, size_t count, juce::AudioBuffer<double>& buffer);

    void setBypassed (bool shouldBeBypassed) noexcept { bypassed = shouldBeBypassed; }
    bool isBypassed() const noexcept { return bypassed; }
    void setSmoothingEnabled (bool enabled) noexcept { smoothingEnabled = enabled; }

    // The values the coefficients were last computed from.
    float getFrequency (int channel) const noexcept { return frequency[(size_t) channel]; }
    float getQ (int channel) const noexcept { return q[(size_t) channel]; }
    float getGain (int channel) const noexcept { return gain[(size_t) channel]; }
    float getTargetFrequency (int channel) const noexcept { return ramps[(size_t) (freqL + channel)].target; }
    float getTargetQ (int channel) const noexcept { return ramps[(size_t) (qL + channel)].target; }
    float getTargetGain (int channel) const noexcept { return ramps[(size_t) (gainL + channel)].target; }

    // The biquad coefficients in use for a channel: b0, b1, b2, a1, a2 (normalised).
    std::array<double, 5> getCoefficients (int channel) const;

    double getSampleRate() const noexcept { return spec.sampleRate; }
    int getRampLength() const noexcept { return ramps[0].length; }
    int stepsPerBlock() const noexcept;

private:
    enum RampIndex { freqL, freqR, qL, qR, gainL, gainR };

    void advanceRamps() noexcept;
    void processMono (double* samples, int numSamples) noexcept;
    void processStereo (double* left, double* right, int numSamples) noexcept;
    template <size_t count>
    static void processStereoSeries (MIIR2* const* filters, double* left, double* right, int numSamples) noexcept;
    void setPair (RampIndex left, float leftValue, float rightValue, std::array<float, 2>& store);
    void computePeak (int channel);

    bool bypassed = false;
    juce::dsp::ProcessSpec spec { 44100.0, 512, 1 };
    std::array<float, 2> frequency { 100.0f, 100.0f };
    std::array<float, 2> q { 1.0f, 1.0f };
    std::array<float, 2> gain { 1.0f, 1.0f };
    bool smoothingEnabled = true;
    int filterType;

    // Per channel: the biquad's coefficients (b0, b1, b2, a1, a2) and its two state values.
    std::array<juce::dsp::IIR::Coefficients<double>::Ptr, 2> coefficients;
    std::array<std::array<double, 2>, 2> state {};

    std::array<LinearRamp<float>, 6> ramps;
    double stepFraction = 0.0001;
    double rampSeconds = 0.001;
    int powerOfTwo = 0;
};
