/*
 * Scales each channel by a gain that ramps linearly from the last block's target to the current
 * one, then saves that target as the next block's start.
 */
#include "MasterGain.h"

double MasterGain::decibelsToGain (float decibels)
{
    // Single-precision 10^(dB/20), widened.
    return decibels > -100.0f ? (double) std::pow (10.0f, decibels / 20.0f) : 0.0;
}

void MasterGain::process (juce::AudioBuffer<double>& buffer)
{
    const int channels = buffer.getNumChannels();
    const int samples = buffer.getNumSamples();
    const double target = targetGain.load (std::memory_order_relaxed);

    if (channels > 0 && samples > 0 && ! buffer.hasBeenCleared())
    {
        const double start = previousGain.load() * gainScale;
        const double end = target * gainScale;
        // For a start of 0.5, an end of 1.0 and 4 samples, the gains are 0.5, 0.625, 0.75 and
        // 0.875; 1.0 first applies in the next block.
        const double increment = (end - start) / (double) (float) samples;

        for (int c = 0; c < channels; ++c)
        {
            auto* x = buffer.getWritePointer (c);
            double g = start;
            for (int i = 0; i < samples; ++i)
            {
                x[i] *= g;
                g += increment;
            }
        }
    }

    // This runs even for an empty or cleared block, so such a block skips its ramp.
    previousGain.exchange (target);
}
