#include "MixUtil.h"

#include "AudioBufferUtils.h"

DSPMixer::DSPMixer() : wetBuffer (2, 1)
{
    wetBuffer.clear();
}

void DSPMixer::prepare (const juce::dsp::ProcessSpec& spec, double wetProportion)
{
    wetBuffer.setSize (2, (int) spec.maximumBlockSize, false, false, true);
    wetBuffer.clear();
    mixer.prepare (spec);
    setWetProportion (wetProportion);
    mixer.reset();
}

void DSPMixer::setWetProportion (double proportion)
{
    mixer.setWetMixProportion (juce::jlimit (0.0, 1.0, proportion));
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
    mixer.mixWetSamples (wet);

    AudioBufferUtils::copyInto (wetBuffer, dryInOut);
}
