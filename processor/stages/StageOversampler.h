#pragma once

// The oversampling a saturating stage runs in, as the OS switch, the OS type and the rate choose:
// none, the 2x hold oversampler ("VINT."), or one of the half-band oversamplers (2x, 4x, 8x).
// Each saturating stage owns one, so the stages keep histories of their own.

#include "StageSettings.h"
#include "dsp/HalfBandOversampler.h"
#include "dsp/OverSampling.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>

struct OversamplingChoice
{
    enum Mode : int { none, vintage, halfBand };
    Mode mode = none;
    int index = 0; // the half-band entry: 0 none, 1 2x, 2 4x, 3 8x

    // What the switches call for at a sample rate: type 1 is 2x; type 2 is 8x up to 48 kHz, 4x
    // at 88.2 and 96 kHz and 2x elsewhere; any other type is the hold oversampler.
    static OversamplingChoice at (const StageSettings& settings, double sampleRate) noexcept;
};

class StageOversampler
{
public:
    StageOversampler();

    void prepare (const juce::dsp::ProcessSpec& spec);
    void choose (OversamplingChoice newChoice) noexcept { choice = newChoice; }
    const OversamplingChoice& getChoice() const noexcept { return choice; }

    // The delay of one pass up and down, in base-rate samples, its fraction included.
    double latency() const noexcept { return latencyOf (choice); }
    double latencyOf (OversamplingChoice c) const noexcept;

    // Calls render (juce::AudioBuffer<double>&) on the block at the chosen rate: on the block
    // itself, or on a view of this block's raised samples between the way up and the way down.
    template <typename Render>
    void run (juce::AudioBuffer<double>& block, Render&& render)
    {
        switch (choice.mode)
        {
            case OversamplingChoice::none: render (block); break;
            case OversamplingChoice::halfBand: runHalfBand (block, render); break;
            case OversamplingChoice::vintage: runVintage (block, render); break;
        }
    }

private:
    template <typename Render>
    void runHalfBand (juce::AudioBuffer<double>& block, Render& render)
    {
        juce::dsp::AudioBlock<double> base (block);
        auto& os = *halfBand[(size_t) choice.index];
        auto raised = os.processSamplesUp (base);
        auto view = viewOf (raised);
        render (view);
        os.processSamplesDown (base);
    }

    template <typename Render>
    void runVintage (juce::AudioBuffer<double>& block, Render& render)
    {
        // Only this block's 2n held samples are rendered, not the rest of the buffer sized for the
        // largest block: the stages carry state (DC blockers, smoothing), and running them over
        // stale samples past the block would make the sound depend on the host's block size.
        vintage->process (block, vintageBuffer);
        juce::AudioBuffer<double> held (vintageBuffer.getArrayOfWritePointers(), vintageBuffer.getNumChannels(), 0,
                                        juce::jmin (2 * block.getNumSamples(), vintageBuffer.getNumSamples()));
        render (held);
        vintage->decimator (block, vintageBuffer);
    }

    // A buffer that refers to a block's channels (the first eight), without copying or allocating.
    juce::AudioBuffer<double> viewOf (juce::dsp::AudioBlock<double>& block) noexcept;

    OversamplingChoice choice;
    std::array<std::unique_ptr<HalfBandOversampler>, 4> halfBand;
    std::unique_ptr<OverSampling> vintage;
    juce::AudioBuffer<double> vintageBuffer;
    std::array<double*, 8> viewChannels {};
};
