/*
 * Delays each channel by a whole number of samples in a circular buffer whose write and read
 * positions both step backwards once per sample. A pushSample followed by a popSample on the same
 * channel therefore returns the sample pushed `delay` calls earlier. The delay of channels 0 and 1
 * is held in ten-thousandths of a sample and moves one ramp step per popped sample. process
 * switches to a faster loop once that ramp has finished.
 */
#include "MDelayLine2.h"

// One slot more than the maximum delay, with a floor of 3: a maximum of 1000 gives 1001 slots and
// delays 0 to 1000.
MDelayLine2::MDelayLine2 (int maximumDelaySamples)
    : totalSize (juce::jmax (maximumDelaySamples, 3) + 1)
{
    buffer.setSize (2, totalSize);
    buffer.clear();
    writePos.assign (2, 0);
    readPos.assign (2, 0);
    for (auto& r : ramps)
    {
        r.reset (0);
        r.setLength ((int) std::floor (44100.0 * rampSeconds));
    }
}

void MDelayLine2::prepare (const juce::dsp::ProcessSpec& spec)
{
    const int channels = juce::jmax (1, (int) spec.numChannels);
    if (buffer.getNumChannels() != channels || buffer.getNumSamples() != totalSize)
        buffer.setSize (channels, totalSize);
    writePos.assign ((size_t) channels, 0);
    readPos.assign ((size_t) channels, 0);
    sampleRate = spec.sampleRate;

    // rampSeconds of samples at the current rate, but never at less than 44.1 kHz: at 22050 Hz a
    // one-second ramp still takes 44100 steps. Resetting to the delay reached so far cancels any
    // ramp in progress.
    const int length = (int) std::floor (juce::jmax (44100.0, sampleRate) * (double) rampSeconds);
    for (size_t c = 0; c < ramps.size(); ++c)
    {
        ramps[c].reset ((juce::int64) delayInt[c] * unitsPerSample);
        ramps[c].setLength (length);
    }
    buffer.clear();
}

void MDelayLine2::setDelay (double delaySamples)
{
    const double d = juce::jlimit (0.0, (double) (totalSize - 1), delaySamples);
    const auto target = (juce::int64) std::floor (d) * unitsPerSample;

    for (auto& r : ramps)
    {
        // A target already being approached is left alone, so repeated calls do not restart the
        // ramp.
        if (r.target == target)
            continue;
        // The step is an integer division, so the ramp moves in exact units and lands on target.
        r.target = target;
        if (r.length < 1)
        {
            r.current = target;
            r.stepsLeft = 0;
        }
        else
        {
            // Example: going from 0 to 100 samples over 44100 steps gives a step of 1,000,000 /
            // 44100 = 22 units. After 44099 steps the delay reads 97, and the final skip sets it
            // to 100.
            r.step = (target - r.current) / r.length;
            r.stepsLeft = r.length;
        }
    }
}

void MDelayLine2::pushSample (int channel, double sample) noexcept
{
    if (! juce::isPositiveAndBelow (channel, buffer.getNumChannels()))
        return;
    auto& w = writePos[(size_t) channel];
    buffer.setSample (channel, w, sample);
    w = (w + totalSize - 1) % totalSize;
}

double MDelayLine2::popSample (int channel, double, bool) noexcept
{
    if (! juce::isPositiveAndBelow (channel, buffer.getNumChannels()))
        return 0.0;

    // Channels 0 and 1 have their own ramps; further channels follow channel 0's delay.
    int delay = delayInt[0];
    if (channel < 2)
    {
        auto& ramp = ramps[(size_t) channel];
        ramp.skip (1);
        delay = delayInt[(size_t) channel] = (int) ((float) ramp.current / (float) unitsPerSample);
    }

    auto& r = readPos[(size_t) channel];
    // With a delay of 0 this reads back the slot just written, so the input passes straight
    // through.
    const double out = buffer.getSample (channel, (delay + r) % totalSize);
    r = (r + totalSize - 1) % totalSize;
    return out;
}

void MDelayLine2::process (int channel, double* samples, int numSamples) noexcept
{
    const bool steady = juce::isPositiveAndBelow (channel, buffer.getNumChannels())
                        && (channel >= 2 || ramps[(size_t) channel].stepsLeft == 0);
    if (! steady || numSamples < 1)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            pushSample (channel, samples[i]);
            samples[i] = popSample (channel);
        }
        return;
    }

    // The delay holds still for the whole run: the same writes and reads as sample by sample,
    // with the positions wrapped by comparison instead of division.
    int delay = delayInt[0];
    if (channel < 2)
    {
        const auto& ramp = ramps[(size_t) channel];
        // A finished ramp has its current equal to its target, so the fast loop can use the target
        // without stepping.
        delay = delayInt[(size_t) channel] = (int) ((float) ramp.target / (float) unitsPerSample);
    }
    auto* data = buffer.getWritePointer (channel);
    int w = writePos[(size_t) channel];
    int r = readPos[(size_t) channel];
    const int last = totalSize - 1;
    for (int i = 0; i < numSamples; ++i)
    {
        data[w] = samples[i];
        w = w == 0 ? last : w - 1;
        int at = delay + r;
        // delay and r are each below totalSize, so at most one subtraction runs.
        while (at >= totalSize)
            at -= totalSize;
        samples[i] = data[at];
        r = r == 0 ? last : r - 1;
    }
    writePos[(size_t) channel] = w;
    readPos[(size_t) channel] = r;
}
