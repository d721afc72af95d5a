#pragma once

// One 2x stage of the oversampler: the framework's half-band equiripple FIR design (the same
// coefficients as its own oversampler), run as a polyphase filter. Every other tap of a half-band
// filter is zero except the centre one, so on the way up each even output is a dot product of the
// even taps with the held input and each odd output is one input times the centre tap; on the way
// down each output is that dot product over the even inputs plus a delayed odd input times the
// centre tap. A block's inputs are appended to a straight run behind the filter's history, so the
// dot products read contiguous memory and nothing shifts per sample.

#include <juce_dsp/juce_dsp.h>

#include <vector>

class HalfBandStage
{
public:
    HalfBandStage (size_t numChannels, float transitionWidthUp, float stopbandDbUp,
                   float transitionWidthDown, float stopbandDbDown);

    // A stage that only copies (factor 1), as the framework's dummy stage.
    explicit HalfBandStage (size_t numChannels);

    void initProcessing (size_t maximumInputSamples);
    void reset();

    void processSamplesUp (const juce::dsp::AudioBlock<const double>& input);
    void processSamplesDown (juce::dsp::AudioBlock<double>& output);

    juce::dsp::AudioBlock<double> getProcessedSamples (size_t numSamples);
    double getLatencyInSamples() const noexcept { return latency; }
    size_t getFactor() const noexcept { return factor; }

private:
    struct Branch
    {
        std::vector<double> taps; // the even taps fir[0], fir[2] ... fir[N - 1]
        bool symmetric = false;   // the taps read the same backwards (a linear-phase design)
        double centre = 0.0;
        size_t oddPosition = 0;   // the history entry the up path's odd outputs read
    };

    // The history of one filter with room behind it for a block: `length - 1` samples kept
    // from block to block, then the block's own.
    struct Run
    {
        void setSize (size_t historyLength, size_t maximumBlock);
        void clear() { std::fill (samples.begin(), samples.end(), 0.0); }
        void keepLast (size_t appended) noexcept; // moves the newest history to the front
        size_t history = 0;
        std::vector<double> samples;
    };

    static Branch branchFor (const juce::dsp::FIR::Coefficients<double>& coefficients);

    const size_t numChannels, factor;
    Branch up, down;
    size_t oddDelay = 0; // of the way down's odd inputs, in base-rate samples
    std::vector<Run> upRuns, downEvenRuns, downOddRuns;
    juce::AudioBuffer<double> buffer;
    double latency = 0.0;
};
