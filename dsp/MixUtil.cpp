/*
 * Mixes a dry block with the wet block already staged in wetBuffer through the framework's dry/wet
 * mixer, and writes the mix back into the dry buffer. After each proportion change it counts down
 * the samples of the mixer's glide, so that needsDry can tell when the mix has settled.
 */
#include "MixUtil.h"

#include "AudioBufferUtils.h"

#include <cmath>

DSPMixer::DSPMixer() : wetBuffer (2, 1)
{
    wetBuffer.clear();
}

void DSPMixer::prepare (const juce::dsp::ProcessSpec& spec, double wetProportion)
{
    wetBuffer.setSize (2, (int) spec.maximumBlockSize, false, false, true);
    wetBuffer.clear();
    mixer.prepare (spec);
    // At 48 kHz this is ceil(2400) + 1 = 2401 samples.
    glideSamples = (int) std::ceil (0.05 * spec.sampleRate) + 1;
    setWetProportion (wetProportion);
    mixer.reset(); // lands on the proportion at once
    // setWetProportion may have started a countdown, but the reset has already made it moot.
    glideSamplesLeft = 0;
}

void DSPMixer::setWetProportion (double proportion)
{
    const double clamped = juce::jlimit (0.0, 1.0, proportion);
    // Only a changed value restarts the countdown; a repeated value leaves a running glide to
    // finish.
    if (clamped != target)
    {
        target = clamped;
        glideSamplesLeft = glideSamples;
    }
    mixer.setWetMixProportion (clamped);
}

void DSPMixer::processBlock (juce::AudioBuffer<double>& dryInOut)
{
    const int channels = juce::jmin (dryInOut.getNumChannels(), wetBuffer.getNumChannels());
    const int samples = juce::jmin (dryInOut.getNumSamples(), wetBuffer.getNumSamples());
    if (channels < 1 || samples < 1)
        return;

    // Touching the write pointers marks both buffers as holding signal.
    dryInOut.getArrayOfWritePointers();
    wetBuffer.getArrayOfWritePointers();

    auto dry = juce::dsp::AudioBlock<double> (dryInOut).getSubsetChannelBlock (0, (size_t) channels).getSubBlock (0, (size_t) samples);
    auto wet = juce::dsp::AudioBlock<double> (wetBuffer).getSubsetChannelBlock (0, (size_t) channels).getSubBlock (0, (size_t) samples);

    mixer.pushDrySamples (dry);
    // The mixer writes the mix into the wet block in place.
    mixer.mixWetSamples (wet);
    glideSamplesLeft = juce::jmax (0, glideSamplesLeft - samples);

    AudioBufferUtils::copyInto (wetBuffer, dryInOut);
}
