/*
 * Holds two saturators sharing one rate object and renders a block through the first, then the
 * second.
 */
#include "SaturatorPair.h"

SaturatorPair::SaturatorPair (stk::Stk& sharedRate, int firstCascade, int secondCascade)
    : first (&sharedRate), second (&sharedRate)
{
    // The cascade modes are set once here; prepare passes only the sample rate on.
    first.setCascadeMode (firstCascade);
    second.setCascadeMode (secondCascade);
}

void SaturatorPair::prepare (double sampleRate)
{
    first.prepare (sampleRate);
    second.prepare (sampleRate);
}

void SaturatorPair::render (juce::AudioBuffer<double>& buffer) noexcept
{
    const int channels = juce::jmin (2, buffer.getNumChannels());
    const int n = buffer.getNumSamples();
    auto* const* data = buffer.getArrayOfWritePointers();
    first.renderChannels (data, channels, n);
    second.renderChannels (data, channels, n);
}
