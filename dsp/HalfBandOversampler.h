#pragma once

// The framework's oversampler with half-band equiripple FIR stages, computed faster: the same
// filter design, stage order, latency and output (to within rounding), but each stage runs as a
// polyphase filter whose inputs are appended behind its history in one straight run
// (HalfBandStage), instead of shifting its whole state every sample. Non-integer latency only,
// as every user here asks for.

#include "HalfBandStage.h"

#include <memory>
#include <vector>

class HalfBandOversampler
{
public:
    explicit HalfBandOversampler (size_t numChannels);

    // `exponent` stages of the framework's maximum-quality design (2^exponent times).
    HalfBandOversampler (size_t numChannels, size_t exponent);

    void addOversamplingStage (float transitionWidthUp, float stopbandDbUp, float transitionWidthDown, float stopbandDbDown);
    void addDummyOversamplingStage();

    void initProcessing (size_t maximumSamplesBeforeOversampling);
    void reset() noexcept;

    juce::dsp::AudioBlock<double> processSamplesUp (const juce::dsp::AudioBlock<const double>& input) noexcept;
    void processSamplesDown (juce::dsp::AudioBlock<double>& output) noexcept;

    double getLatencyInSamples() const noexcept;
    size_t getOversamplingFactor() const noexcept { return factor; }

private:
    const size_t numChannels;
    size_t factor = 1;
    std::vector<std::unique_ptr<HalfBandStage>> stages;
    bool isReady = false;
};
