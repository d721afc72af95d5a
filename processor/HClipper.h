#pragma once

// HClipper: the 4x oversampled clipper with knee and colour bands.
// The last stage of the chain: two colour bands, a clipper with an optional soft knee at 4x the
// sample rate, a base-rate safety clip, an output gain, and a gain-reduction value for the meters
// with a one-second hold and a one-second fall. The amount of clipping moves the colour bands.

#include "dsp/DriftSource.h"
#include "dsp/FractionalDelay.h"
#include "dsp/HalfBandOversampler.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <memory>

class HaldenBandFilter;

class HClipper : public juce::MultiTimer
{
public:
    HClipper();
    ~HClipper() override;

    void setupOS();
    void prepare (const juce::dsp::ProcessSpec& newSpec);

    // The display's ramp moves n samples; the processor calls it at the start of every block.
    void advanceDisplay (int numSamples);
    void process (juce::AudioBuffer<double>& buffer);

    // After a preparation: no clipping remembered, the colour bands back at rest at once (preparing
    // keeps the last block's amounts and lets the bands glide back). Not on the audio thread.
    void forgetSignal();

    // Lets the display fall to 0 over one second; safe from any thread, applied at the next block.
    void reset() noexcept { resetRequested.store (true); }

    void timerCallback (int timerID) override;

    // The gain reduction in dB the meters show; readable from any thread.
    float getGainReductionDb() const noexcept { return displayedGainReduction.load (std::memory_order_relaxed); }

    // The delay of the 4x oversampler in samples, its fraction included, and a delay line set to it
    // (the processor's delta path).
    double getLatency() const noexcept { return latency; }
    FractionalDelay& getLatencyDelay() noexcept { return *latencyDelay; }
    HaldenBandFilter& getColourFilter (int index) noexcept { return index == 0 ? *colourFilterA : *colourFilterB; }
    void setDriftSource (DriftSource* source) noexcept;
    void setDualMono (bool on) noexcept;

    // The knee curve: what a sample becomes at the given settings (the hard clip outside the knee).
    static double clipSample (double x, double threshold, bool kneeOn, float lower, float upper, float thresholdFloat) noexcept;

    // Settings, written by the owner, read once per block.
    std::atomic<double> thresholdDb { 0.0 };
    std::atomic<double> kneeDb { 10.0 };
    std::atomic<double> outputGainDb { 0.0 };
    std::atomic<bool> kneeEnabled { true };

    static constexpr int maximumLatencySamples = 1024;

private:
    static double decibelsToGain (double decibels) noexcept { return decibels > -100.0 ? std::pow (10.0, decibels / 20.0) : 0.0; }
    static double overOf (double x, double thresholdDecibels) noexcept;
    void processPiece (juce::AudioBuffer<double>& buffer);
    void updateDisplay (float total);

    std::atomic<bool> holdExpired { false };
    juce::uint32 holdStartMs = 0;
    std::array<double, 2> grMaxOversampled {}, grMaxBaseRate {};
    juce::dsp::ProcessSpec spec { 44100.0, 512, 2 };
    std::array<std::unique_ptr<HalfBandOversampler>, 4> oversamplers;
    int oversamplerIndex = 2;
    std::unique_ptr<FractionalDelay> latencyDelay;
    double latency = 0.0;
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> grDisplay;
    std::atomic<float> displayedGainReduction { 0.0f };
    std::atomic<bool> resetRequested { false };
    std::unique_ptr<HaldenBandFilter> colourFilterA, colourFilterB;
    juce::AudioBuffer<double> copyBuffer;

    DriftSource ownDrift;
    DriftSource* drift = &ownDrift;
};
