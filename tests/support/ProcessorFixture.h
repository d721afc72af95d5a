#pragma once

// Helpers shared by the processor tests: set a parameter as a host would, read its texts, and
// make test signals.

#include "processor/PluginProcessor.h"

namespace testing_support
{
juce::RangedAudioParameter& parameter (PluginProcessor& processor, const juce::String& id);

// Sets a plain value through the parameter, as host automation does.
void setPlain (PluginProcessor& processor, const juce::String& id, float plainValue);
float getPlain (PluginProcessor& processor, const juce::String& id);

// Mono in and out when `channels` is 1, stereo otherwise. False when the layout is refused.
bool setChannels (PluginProcessor& processor, int channels);

juce::MemoryBlock saveState (PluginProcessor& processor);
void loadState (PluginProcessor& processor, const juce::MemoryBlock& block);

// A blob in the framework's container around any text, with a chosen length field.
juce::MemoryBlock containerAround (const juce::String& text);

// Deterministic noise in every channel.
template <typename Sample>
juce::AudioBuffer<Sample> noise (int channels, int samples, int seed = 1)
{
    juce::Random random (seed);
    juce::AudioBuffer<Sample> buffer (channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, (Sample) (random.nextDouble() * 2.0 - 1.0));
    return buffer;
}
} // namespace testing_support
