#pragma once

// The dry/wet crossfade at the end of the chain: the processed signal waits in `wetBuffer`, the
// latency-aligned dry signal comes in, the mix goes out. The framework mixer ramps over 50 ms.

#include <juce_dsp/juce_dsp.h>

class DSPMixer
{
public:
    DSPMixer();

    // Sizes the buffers and resets the mixer, starting at `wetProportion` without a ramp.
    void prepare (const juce::dsp::ProcessSpec& spec, double wetProportion);

    // The proportion of processed signal, 0 to 1.
    void setWetProportion (double proportion);

    // On entry `dryInOut` holds the dry block and `wetBuffer` the wet block of the same length;
    // on return `dryInOut` holds the mix.
    void processBlock (juce::AudioBuffer<double>& dryInOut);

    // Whether the dry signal is heard: not while the mix rests at fully processed with no glide
    // under way. Then the mix is the wet block itself (the dry block times zero adds nothing),
    // and the dry block need not be made at all.
    bool needsDry() const noexcept { return target != 1.0 || glideSamplesLeft > 0; }

    juce::AudioBuffer<double> wetBuffer;

private:
    juce::dsp::DryWetMixer<double> mixer { 0 };
    double target = 1.0;
    // Samples until the framework mixer's 50 ms glide to `target` has surely ended.
    int glideSamples = 0, glideSamplesLeft = 0;
};
