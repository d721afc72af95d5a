#pragma once

// The twelve level values the meters show: RMS, peak and slow RMS of each channel at the input and
// at the output, in dB, with an instant rise, a one-second hold and a timed fall.
//
// The smoothers belong to the audio thread. The message thread only counts fall ticks and raises
// flags, which the audio thread applies at the start of each block, and reads the published values.

#include "Globals.h"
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

    // Audio thread, start of every block: the fall ticks and the bypass fall since the last block.
    void applyPending();

    // Audio thread. `inputChannels` is the channel count of the main input bus.
    void calculateLevel (int levelIndex, const juce::AudioBuffer<double>& buffer, int channel,
                         Globals::LevelType type, int inputChannels);
    void processLevelValue (int levelIndex, const juce::AudioBuffer<double>& buffer, int channel, int inputChannels);

    // Any thread.
    void tick() noexcept { pendingTicks.fetch_add (1, std::memory_order_relaxed); }
    void fallToFloor() noexcept { fallRequested.store (true); }
    void expireHold (int channel) noexcept { peakHoldExpired[(size_t) (channel & 1)].store (1); }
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
    void publish (int levelIndex) noexcept;
    void restartHold (int channel) noexcept;

    std::array<Level, numLevels> levels;
    std::array<int, numLevels> rampLengths {};
    std::array<std::atomic<float>, numLevels> published;
    std::array<std::atomic<int>, 2> peakHoldExpired;
    std::array<juce::uint32, 2> holdStartMs {};
    std::atomic<int> pendingTicks { 0 };
    std::atomic<bool> fallRequested { false };
    int tickSamples = 4410;

    DriftSource ownClock;
    DriftSource* clock = &ownClock;
};
