#pragma once

// The twelve level values the meters show: RMS, peak and slow RMS of each channel at the input and
// at the output, in dB, with an instant rise, a one-second hold and a timed fall.
//
// The smoothers are shared by the audio thread, which measures, and the message thread, whose
// timer makes the values fall, also while no audio comes at all (a host that stops processing
// with its transport). Neither side ever waits for the other: the side that finds the smoothers
// in use leaves its work for later (the audio thread a measurement of that one block, the timer
// its tick for the next block or the next tick). Everyone reads the published values.

#include "utilities/Globals.h"
#include "dsp/DriftSource.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

class LevelMeters
{
public:
    using Level = juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear>;
    static constexpr int numLevels = 12;
    static constexpr float meterFloorDb = -60.0f;

    LevelMeters();

    // Ramp lengths for the rate, every value back to the floor. Processing must be stopped.
    void prepare (double sampleRate);

    // The right to touch the smoothers, for as long as the object lives; check it before use.
    class Access
    {
    public:
        explicit Access (LevelMeters& m) noexcept : meters (m), granted (m.tryToUse()) {}
        ~Access() { if (granted) meters.doneUsing(); }
        explicit operator bool() const noexcept { return granted; }

    private:
        LevelMeters& meters;
        const bool granted;
        JUCE_DECLARE_NON_COPYABLE (Access)
    };

    // Audio thread, start of every block: counts the block, and applies the fall ticks and the
    // bypass fall that are still pending.
    void applyPending();

    // Audio thread, holding Access. `inputChannels` is the channel count of the main input bus.
    void calculateLevel (int levelIndex, const juce::AudioBuffer<double>& buffer, int channel,
                         Globals::LevelType type, int inputChannels);
    void processLevelValue (int levelIndex, const juce::AudioBuffer<double>& buffer, int channel, int inputChannels);

    // The message thread's fall timer: one tick moves every value 100 ms worth of its ramp. When
    // no block came since the last tick, the values go on as silent blocks would take them: held
    // for their second, then falling to the floor.
    void tick() noexcept;

    // Any thread.
    void fallToFloor() noexcept { fallRequested.store (true); }
    float value (int levelIndex) const noexcept;
    int holdExpired (int channel) const noexcept { return peakHoldExpired[(size_t) (channel & 1)].load(); }

    // The editor's reading of a level (combined, point, type, channel), see the level table.
    float read (bool combined, Globals::MeasuringPoints point, Globals::LevelType type, int channel, bool stereo) const noexcept;

    int getRampLength (int levelIndex) const noexcept { return rampLengths[(size_t) levelIndex]; }
    int getTickSamples() const noexcept { return tickSamples; }

    void setClock (DriftSource* source) noexcept { clock = source != nullptr ? source : &ownClock; }

    // Block RMS and peak in dB, -100 for silence, an empty block or a missing channel.
    static float rmsDb (const juce::AudioBuffer<double>& buffer, int channel);
    static float peakDb (const juce::AudioBuffer<double>& buffer, int channel);

private:
    bool tryToUse() noexcept;
    void doneUsing() noexcept;
    void applyTicksAndFall() noexcept;
    void settleAsSilence() noexcept;
    bool holdHasRunOut (int channel) noexcept;
    void publish (int levelIndex) noexcept;
    void restartHold (int channel) noexcept;

    std::array<Level, numLevels> levels;
    std::array<int, numLevels> rampLengths {};
    std::array<std::atomic<float>, numLevels> published;
    std::array<std::atomic<int>, 2> peakHoldExpired;
    std::array<juce::uint32, 2> holdStartMs {};
    std::atomic<int> pendingTicks { 0 };
    std::atomic<bool> fallRequested { false };
    std::atomic<bool> inUse { false };
    std::atomic<juce::uint32> blocks { 0 };
    juce::uint32 blocksAtLastTick = 0; // message thread
    int tickSamples = 4410;

    DriftSource ownClock;
    DriftSource* clock = &ownClock;
};
