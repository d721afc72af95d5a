/*
 * Upsamples each mono or stereo channel by sample-and-hold into a buffer twice the block length,
 * then brings it back down through one decimator per channel. A per-channel hold state carries the
 * held value and the fractional read position across blocks. Calls to process must therefore
 * follow each other in stream order after prepare. decimator then reads from the start of that
 * same oversampled buffer.
 */
#include "OverSampling.h"

void OverSampling::prepare (juce::dsp::ProcessSpec& spec)
{
    const int channels = (int) spec.numChannels;
    const int maxBlock = (int) spec.maximumBlockSize;

    // Each channel restarts with a held value of zero and a whole position, so its first output
    // loads the first input.
    holdStates.assign ((size_t) juce::jmax (0, channels), HoldState {});

    channelCount = juce::jmax (0, channels);
    oversampledLength = (int) ((float) maxBlock * factor);

    decimators[0].initialize (spec.sampleRate, cutoffRatio * spec.sampleRate, (unsigned int) factor, filterOrder);
    if (channels == 2)
        decimators[1].initialize (spec.sampleRate, cutoffRatio * spec.sampleRate, (unsigned int) factor, filterOrder);
}

void OverSampling::process (juce::AudioBuffer<double>& input, juce::AudioBuffer<double>& oversampled)
{
    const int channels = juce::jmin (input.getNumChannels(), (int) holdStates.size(), channelCount);
    const int n = input.getNumSamples();

    const int total = oversampledLength;
    if (oversampled.getNumChannels() != channelCount || oversampled.getNumSamples() != total)
        oversampled.setSize (channelCount, total, false, false, true);
    // A block of n = 256 gives 512 outputs, and the rest of the buffer is zero-filled.
    const int outputs = juce::jmin ((int) (factor * (float) n), total);

    for (int c = 0; c < channelCount; ++c)
    {
        auto* out = oversampled.getWritePointer (c);
        if (c >= channels)
        {
            std::fill (out, out + total, 0.0);
            continue;
        }
        const auto* in = input.getReadPointer (c);
        auto& hold = holdStates[(size_t) c];
        if (hold.position == 1.0 && outputs == 2 * n)
        {
            // At half speed from a whole position each input is held for exactly two outputs
            // and the position comes back to where it was: the hold written out directly, in
            // single precision as the general path keeps it.
            for (int k = 0; k < n; ++k)
                out[2 * k] = out[2 * k + 1] = (double) (float) in[k];
            if (n > 0)
                hold.last = (float) in[n - 1];
        }
        else
        {
            int next = 0;
            for (int i = 0; i < outputs; ++i)
            {
                // With speedRatio 0.5 and a starting position of 1.0, the loop loads in[0] and
                // emits it at positions 0 and 0.5, then loads in[1] at 1.0, and so on. Once the
                // input runs out, the last value is held.
                while (hold.position >= 1.0)
                {
                    hold.last = next < n ? (float) in[next++] : hold.last;
                    hold.position -= 1.0;
                }
                out[i] = (double) hold.last;
                hold.position += speedRatio;
            }
        }
        std::fill (out + outputs, out + total, 0.0);
    }
}

void OverSampling::decimator (juce::AudioBuffer<double>& output, juce::AudioBuffer<double>& oversampled)
{
    // Only whole decimated samples that fit in the output are written.
    const int outputs = juce::jmin (output.getNumSamples(), oversampled.getNumSamples() / (int) factor);
    const int channels = oversampled.getNumChannels();

    // A decimator of zero length has not been initialised, and layouts above two channels are not
    // decimated.
    if (channels >= 1 && channels <= 2 && output.getNumChannels() >= channels && decimators[0].getLength() > 0)
    {
        decimators[0].decimate (oversampled.getReadPointer (0), output.getWritePointer (0), (unsigned long) outputs);
        if (channels == 2 && decimators[1].getLength() > 0)
            decimators[1].decimate (oversampled.getReadPointer (1), output.getWritePointer (1), (unsigned long) outputs);
    }

    output.getArrayOfWritePointers();
    oversampled.getArrayOfWritePointers();
}
