#pragma once

// The one buffer copy every stage uses to snapshot a block (dry copies, wet copies, side copies),
// and the one fixed gain every stage applies to a block.

#include <juce_audio_basics/juce_audio_basics.h>

namespace AudioBufferUtils
{
// Makes `destination` the shape of `source` and copies it. Reuses the destination's storage when it
// is large enough, so it only allocates when a block grows beyond what the destination ever held.
template <typename Sample>
void copyInto (const juce::AudioBuffer<Sample>& source, juce::AudioBuffer<Sample>& destination)
{
    const int channels = source.getNumChannels();
    const int samples = source.getNumSamples();

    if (destination.getNumChannels() != channels || destination.getNumSamples() != samples)
        destination.setSize (channels, samples, false, false, true);

    if (samples < 1)
        return;

    for (int c = 0; c < channels; ++c)
    {
        if (source.hasBeenCleared())
        {
            if (! destination.hasBeenCleared())
                destination.clear (c, 0, samples);
        }
        else
        {
            destination.copyFrom (c, 0, source, c, 0, samples);
        }
    }
}

// Scales every channel by a fixed gain; a block known to be silent is left as it is.
inline void multiply (juce::AudioBuffer<double>& buffer, double gain)
{
    if (! buffer.hasBeenCleared())
        buffer.applyGain (gain);
}
} // namespace AudioBufferUtils
