/*
 * Keeps twelve dB meter values in linear smoothers and publishes each as an atomic float that any
 * thread may read. The audio thread calls applyPending at each block, then, while it holds Access,
 * calculateLevel for RMS and peak and processLevelValue for slow RMS. The message thread's tick
 * adds fall ticks and, when no block came since the previous tick, settles the values as silence
 * would. Whichever side wins the inUse flag applies all queued ticks and fall requests, so work
 * the other side skipped is delayed, not lost.
 */
#include "LevelMeters.h"

namespace
{
// Block measurements report silence as -100 dB, below the -60 dB meter floor.
constexpr float silenceDb = -100.0f;
// After its channel's last rise, a value holds for this long before it may fall.
constexpr juce::uint32 holdMs = 1000;

// Nominal ramp lengths: RMS 2 s, peak 4 s, slow RMS 0.4 s.
float rampSecondsOf (int levelIndex)
{
    // Indices 0 to 3 are RMS, 4 to 7 peak and 8 to 11 slow RMS, the order read() uses. At 48 kHz
    // this gives ramps of 96000, 192000 and 19200 samples.
    return levelIndex < 4 ? 2.0f : levelIndex < 8 ? 4.0f : 0.4f;
}
} // namespace

LevelMeters::LevelMeters()
{
    // Readers see the floor until the first publish, and neither channel's hold counts as run out.
    for (auto& p : published)
        p.store (meterFloorDb);
    for (auto& h : peakHoldExpired)
        h.store (0);
    prepare (44100.0);
}

void LevelMeters::prepare (double sampleRate)
{
    for (int i = 0; i < numLevels; ++i)
    {
        // A linear smoother spends its whole ramp length on any fall, however far, so these
        // lengths set fall times, not fall rates.
        rampLengths[(size_t) i] = (int) std::floor ((double) rampSecondsOf (i) * sampleRate);
        levels[(size_t) i].reset (rampLengths[(size_t) i]);
        levels[(size_t) i].setCurrentAndTargetValue (meterFloorDb);
        publish (i);
    }
    // One tick every 50 ms moves 100 ms worth of ramp: a fall takes half its nominal length.
    tickSamples = (int) (0.1f * (float) sampleRate);
    // Ticks and a fall queued at the old rate are dropped, since every value has just been reset
    // to the floor.
    pendingTicks.store (0);
    fallRequested.store (false);
}

bool LevelMeters::tryToUse() noexcept
{
    bool expected = false;
    // Only one side wins the flag, and a loser never waits. Acquire on success pairs with the
    // release in doneUsing, so the smoother writes of the previous holder are visible before this
    // side touches them.
    return inUse.compare_exchange_strong (expected, true, std::memory_order_acquire, std::memory_order_relaxed);
}

void LevelMeters::doneUsing() noexcept
{
    inUse.store (false, std::memory_order_release);
}

void LevelMeters::applyTicksAndFall() noexcept
{
    // The bypass fall is set before the queued ticks run, so those ticks already move the values
    // toward the floor.
    if (fallRequested.exchange (false))
        for (auto& l : levels)
            l.setTargetValue (meterFloorDb);

    // Taking the count with exchange leaves any tick added meanwhile for the next holder. For
    // example, three ticks queued while the audio thread held the smoothers are applied here as
    // three skips of tickSamples each.
    const int ticks = pendingTicks.exchange (0, std::memory_order_relaxed);
    for (int t = 0; t < ticks; ++t)
        for (auto& l : levels)
            l.skip (tickSamples);

    for (int i = 0; i < numLevels; ++i)
        publish (i);
}

void LevelMeters::applyPending()
{
    // Counted before trying Access, so tick() sees that audio is running even when this block
    // could not apply anything.
    blocks.fetch_add (1, std::memory_order_relaxed);
    if (const Access access { *this })
        applyTicksAndFall();
}

void LevelMeters::tick() noexcept
{
    // Queued first, so if the audio thread holds the smoothers now, its next applyPending applies
    // this tick.
    pendingTicks.fetch_add (1, std::memory_order_relaxed);
    const auto blocksNow = blocks.load (std::memory_order_relaxed);
    // Idle means no applyPending since the previous tick, as when the host stops calling the
    // processor.
    const bool idle = blocksNow == blocksAtLastTick;
    blocksAtLastTick = blocksNow;

    if (const Access access { *this })
    {
        if (idle)
            settleAsSilence();
        applyTicksAndFall();
    }
}

void LevelMeters::settleAsSilence() noexcept
{
    // As after silent blocks: held values fall once their hold has run out, the slow RMS values
    // at once. All fall to the floor, as they do when the host bypasses the processor.
    for (int ch = 0; ch < 2; ++ch)
        if (holdHasRunOut (ch))
            for (int i = ch; i < 8; i += 2)
                levels[(size_t) i].setTargetValue (meterFloorDb);
    // Slow RMS values have no hold. Only those above the floor get a new target, so a value
    // already at or below it stays where it is.
    for (int i = 8; i < numLevels; ++i)
        if (meterFloorDb < levels[(size_t) i].getCurrentValue())
            levels[(size_t) i].setTargetValue (meterFloorDb);
}

bool LevelMeters::holdHasRunOut (int ch) noexcept
{
    // The run-out flag is sticky: once it is set, the clock is not read again until restartHold
    // clears it. Other threads read the flag through holdExpired().
    if (peakHoldExpired[(size_t) ch].load() == 0 && clock->millisecondCounter() - holdStartMs[(size_t) ch] >= holdMs)
        peakHoldExpired[(size_t) ch].store (1);
    return peakHoldExpired[(size_t) ch].load() != 0;
}

void LevelMeters::publish (int levelIndex) noexcept
{
    // A relaxed store is enough because readers need only the latest value, with no ordering
    // against the smoothers.
    published[(size_t) levelIndex].store ((float) levels[(size_t) levelIndex].getCurrentValue(), std::memory_order_relaxed);
}

float LevelMeters::value (int levelIndex) const noexcept
{
    if (! juce::isPositiveAndBelow (levelIndex, numLevels))
        return meterFloorDb;
    return published[(size_t) levelIndex].load (std::memory_order_relaxed);
}

float LevelMeters::rmsDb (const juce::AudioBuffer<double>& buffer, int channel)
{
    const int n = buffer.getNumSamples();
    if (n < 1 || buffer.hasBeenCleared() || ! juce::isPositiveAndBelow (channel, buffer.getNumChannels()))
        return silenceDb;
    const auto* x = buffer.getReadPointer (channel);
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += x[i] * x[i];
    const double ms = sum / n;
    // A sine of amplitude 1 has a mean square of 0.5, so 20 * log10(sqrt 0.5) is about -3.0 dB.
    // Anything below -100 dB is clamped there.
    return ms > 0.0 ? juce::jmax ((float) (20.0 * std::log10 (std::sqrt (ms))), silenceDb) : silenceDb;
}

float LevelMeters::peakDb (const juce::AudioBuffer<double>& buffer, int channel)
{
    const int n = buffer.getNumSamples();
    if (n < 1 || buffer.hasBeenCleared() || ! juce::isPositiveAndBelow (channel, buffer.getNumChannels()))
        return silenceDb;
    const auto range = buffer.findMinMax (channel, 0, n);
    // The peak is the larger magnitude of the two extremes: a block spanning -0.5 to 0.25 gives
    // 0.5, about -6.0 dB.
    const double p = juce::jmax ((double) range.getEnd(), -(double) range.getStart());
    return p > 0.0 ? juce::jmax ((float) (20.0 * std::log10 (p)), silenceDb) : silenceDb;
}

void LevelMeters::restartHold (int channel) noexcept
{
    peakHoldExpired[(size_t) channel].store (0);
    holdStartMs[(size_t) channel] = clock->millisecondCounter();
}

void LevelMeters::calculateLevel (int levelIndex, const juce::AudioBuffer<double>& buffer, int channel,
                                  Globals::LevelType type, int inputChannels)
{
    auto& level = levels[(size_t) levelIndex];
    const float f = meterFloorDb;
    float b = f;
    // A channel the input bus lacks measures as the floor, not as -100 dB.
    if (juce::isPositiveAndBelow (channel, inputChannels))
        b = type == Globals::LevelType::Peak ? peakDb (buffer, channel) : rmsDb (buffer, channel);

    // One hold per channel index, shared by its input and output, RMS and peak values.
    const int ch = channel & 1;
    // This check runs on every block, which also sets the run-out flag that settleAsSilence and
    // holdExpired read.
    const bool holdRunOut = holdHasRunOut (ch);

    // A louder block jumps the value up at once and restarts the hold for every value of this
    // channel. A quieter block leaves the value held until the hold runs out, then ramps it toward
    // the floor rather than to the block's level. The value moves only on ticks, so a later block
    // above the falling value catches it again.
    if ((double) b > level.getCurrentValue())
    {
        level.setCurrentAndTargetValue (b);
        restartHold (ch);
    }
    else if (holdRunOut)
    {
        level.setTargetValue (f);
    }
    publish (levelIndex);
}

void LevelMeters::processLevelValue (int levelIndex, const juce::AudioBuffer<double>& buffer, int channel, int inputChannels)
{
    auto& level = levels[(size_t) levelIndex];
    float r = silenceDb;
    if (channel < inputChannels)
        r = rmsDb (buffer, channel);

    // Slow RMS has no hold: it follows a quieter block down over its ramp and a louder one up at
    // once. Its target may be -100 dB, below the meter floor.
    if ((double) r < level.getCurrentValue())
        level.setTargetValue (r);
    else
        level.setCurrentAndTargetValue (r);
    publish (levelIndex);
}

float LevelMeters::read (bool combined, Globals::MeasuringPoints point, Globals::LevelType type, int channel, bool stereo) const noexcept
{
    const bool input = point == Globals::MeasuringPoints::Input;
    if (! input && point != Globals::MeasuringPoints::Output)
        return meterFloorDb;

    const bool peak = type == Globals::LevelType::Peak;
    // Picks the left index of the pair: input RMS 0, output RMS 2, input peak 4, output peak 6.
    // The right channel is the next index.
    const int left = (peak ? 4 : 0) + (input ? 0 : 2);

    if (combined)
        return stereo ? (value (left) + value (left + 1)) / 2.0f : value (left);

    if (channel == 0)
        return value (left);
    // A mono signal shows its one value on both channels.
    if (channel == 1)
        return value (stereo ? left + 1 : left);
    return meterFloorDb;
}
