#pragma once

// Where the slow random drift of the filters draws its numbers and reads the time: a uniform
// generator and the framework's millisecond counter. Each processor owns one, used from its audio
// thread only, so no generator is shared between threads. Tests seed it or stop its clock.

#include <juce_core/juce_core.h>

class DriftSource
{
public:
    DriftSource() : random (juce::Random::getSystemRandom().nextInt64()) {}
    explicit DriftSource (juce::int64 seed) : random (seed) {}
    virtual ~DriftSource() = default;

    int nextInt (int maxValue) noexcept { return random.nextInt (maxValue); }
    void setSeed (juce::int64 seed) noexcept { random.setSeed (seed); }

    virtual juce::uint32 millisecondCounter() const noexcept { return juce::Time::getMillisecondCounter(); }

private:
    juce::Random random;
};

// A clock that moves only when told to, for tests of holds and drift timers.
class ManualClockDriftSource : public DriftSource
{
public:
    explicit ManualClockDriftSource (juce::int64 seed = 1) : DriftSource (seed) {}
    juce::uint32 millisecondCounter() const noexcept override { return now; }
    void advance (juce::uint32 ms) noexcept { now += ms; }
    juce::uint32 now = 1000000;
};

// A clock that follows the audio processed so far, for offline rendering: a render drifts as
// playback of the same audio would, however fast it runs.
class SampleClockDriftSource : public DriftSource
{
public:
    SampleClockDriftSource (juce::int64 seed, double sampleRate) : DriftSource (seed), rate (sampleRate) {}
    juce::uint32 millisecondCounter() const noexcept override { return (juce::uint32) ((double) samples * 1000.0 / rate); }
    void advance (int numSamples) noexcept { samples += numSamples; }

private:
    const double rate;
    juce::int64 samples = 0;
};
