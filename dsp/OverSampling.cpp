#include "OverSampling.h"

void OverSampling::prepare (juce::dsp::ProcessSpec& spec)
{
    const int channels = (int) spec.numChannels;
    const int maxBlock = (int) spec.maximumBlockSize;

    holdStates.assign ((size_t) juce::jmax (0, channels), HoldState {});

    upsampled.setSize (channels, (int) ((float) maxBlock * factor));
    upsampled.clear();
    inputCopy.setSize (channels, maxBlock);

    decimators[0].initialize (spec.sampleRate, cutoffRatio * spec.sampleRate, (unsigned int) factor, filterOrder);
    if (channels == 2)
        decimators[1].initialize (spec.sampleRate, cutoffRatio * spec.sampleRate, (unsigned int) factor, filterOrder);
}

void OverSampling::process (juce::AudioBuffer<double>& input, juce::AudioBuffer<double>& oversampled)
{
    const int channels = juce::jmin (input.getNumChannels(), (int) holdStates.size(), upsampled.getNumChannels());
    const int n = input.getNumSamples();

    if (inputCopy.getNumChannels() != input.getNumChannels() || inputCopy.getNumSamples() != n)
        inputCopy.setSize (input.getNumChannels(), n, false, false, true);
    for (int c = 0; c < input.getNumChannels(); ++c)
    {
        const auto* src = input.getReadPointer (c);
        auto* dst = inputCopy.getWritePointer (c);
        for (int i = 0; i < n; ++i)
            dst[i] = (float) src[i];
    }

    upsampled.clear();

    const int outputs = juce::jmin ((int) (factor * (float) n), upsampled.getNumSamples());
    for (int c = 0; c < channels; ++c)
    {
        auto& hold = holdStates[(size_t) c];
        const auto* in = inputCopy.getReadPointer (c);
        auto* out = upsampled.getWritePointer (c);
        int next = 0;
        for (int i = 0; i < outputs; ++i)
        {
            while (hold.position >= 1.0)
            {
                hold.last = next < n ? in[next++] : hold.last;
                hold.position -= 1.0;
            }
            out[i] = hold.last;
            hold.position += speedRatio;
        }
    }

    const int total = upsampled.getNumSamples();
    if (oversampled.getNumChannels() != upsampled.getNumChannels() || oversampled.getNumSamples() != total)
        oversampled.setSize (upsampled.getNumChannels(), total, false, false, true);
    for (int c = 0; c < upsampled.getNumChannels(); ++c)
    {
        const auto* src = upsampled.getReadPointer (c);
        auto* dst = oversampled.getWritePointer (c);
        for (int i = 0; i < total; ++i)
            dst[i] = (double) src[i];
    }
}

void OverSampling::decimator (juce::AudioBuffer<double>& output, juce::AudioBuffer<double>& oversampled)
{
    const int outputs = juce::jmin (output.getNumSamples(), oversampled.getNumSamples() / (int) factor);
    const int channels = oversampled.getNumChannels();

    if (channels >= 1 && channels <= 2 && output.getNumChannels() >= channels && decimators[0].getLength() > 0)
    {
        decimators[0].decimate (oversampled.getReadPointer (0), output.getWritePointer (0), (unsigned long) outputs);
        if (channels == 2 && decimators[1].getLength() > 0)
            decimators[1].decimate (oversampled.getReadPointer (1), output.getWritePointer (1), (unsigned long) outputs);
    }

    output.getArrayOfWritePointers();
    oversampled.getArrayOfWritePointers();
}
