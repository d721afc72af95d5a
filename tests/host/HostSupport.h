#pragma once

// What the host tests share: where the built bundles are, one host for the whole run, and small
// helpers for driving a loaded plug-in.

#include "PluginHost.h"

namespace host_support
{
// The bundle of a format in this build tree, unless BRENMOOR_VST3 / BRENMOOR_LV2 name another.
juce::String locationOf (hosting::Format format);

hosting::PluginHost& host();

// One block of silence through the plug-in; formats that carry parameter changes with the audio
// apply them here.
void runOneBlock (juce::AudioPluginInstance& plugin);

// One of the plug-in's own parameters by display name, never the wrapper's host-bypass switch.
juce::AudioProcessorParameter* byName (juce::AudioPluginInstance& plugin, const juce::String& name);

template <typename Sample>
juce::AudioBuffer<Sample> noise (int channels, int samples, int seed = 7)
{
    juce::Random random (seed);
    juce::AudioBuffer<Sample> buffer (channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, (Sample) (random.nextDouble() - 0.5));
    return buffer;
}
} // namespace host_support
