// The twelve level values: measurement, instant rise, one-second hold, timed fall, the reading
// table the editor uses, and the mono rules. The hold runs on a manual clock and the fall on
// timer ticks driven by hand, so nothing sleeps.

#include "processor/LevelMeters.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace testing_support;
using Point = Globals::MeasuringPoints;
using Type = Globals::LevelType;

namespace
{
juce::AudioBuffer<double> fullScaleSine (int channels, int samples, double rate = 48000.0)
{
    juce::AudioBuffer<double> b (channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            b.setSample (c, i, std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / rate));
    return b;
}

juce::AudioBuffer<double> silence (int channels, int samples)
{
    juce::AudioBuffer<double> b (channels, samples);
    b.clear();
    return b;
}

struct MeteredProcessor
{
    explicit MeteredProcessor (bool stereo = true)
    {
        processor.setDriftSource (&clock);
        setChannels (processor, stereo ? 2 : 1);
        // Dry only, without oversampling: the output is the input, so both points read alike.
        setPlain (processor, PluginProcessor::pOsButton, 0.0f);
        setPlain (processor, PluginProcessor::paramMixSlider, 1.0f);
        processor.prepareToPlay (48000.0, 480);
        run (silence (stereo ? 2 : 1, 480)); // the output gain fades in over the first block
    }

    void run (juce::AudioBuffer<double> block)
    {
        juce::MidiBuffer midi;
        processor.processBlock (block, midi);
    }

    ManualClockDriftSource clock;
    PluginProcessor processor;
};
} // namespace

TEST (LevelMetering, FullScaleSineRisesAtOnce)
{
    MeteredProcessor m;
    m.run (fullScaleSine (2, 480));
    EXPECT_NEAR (m.processor.getLevelValue (0), -3.01f, 0.01f);
    EXPECT_NEAR (m.processor.getLevelValue (4), 0.0f, 0.01f);
    EXPECT_NEAR (m.processor.getLevelValue (2), -3.01f, 0.01f) << "output";
    EXPECT_NEAR (m.processor.getLevelValue (9), -3.01f, 0.01f) << "slow RMS";
}

TEST (LevelMetering, HoldsOneSecondThenFallsToTheFloorInOneSecondOfTicks)
{
    MeteredProcessor m;
    m.run (fullScaleSine (2, 480));
    const float peak = m.processor.getLevelValue (0);

    // Silence within the hold: every tick passes, nothing falls.
    for (int i = 0; i < 19; ++i)
    {
        m.clock.advance (50);
        m.processor.timerCallback (8);
        m.run (silence (2, 480));
    }
    EXPECT_EQ (m.processor.getLevelValue (0), peak);
    EXPECT_EQ (m.processor.getLevelMeters().holdExpired (0), 0);

    // The hold ends one second after the last maximum; twenty ticks (one second of 50 ms timer
    // ticks) then bring the 2 s nominal RMS ramp to the floor.
    m.clock.advance (50);
    m.run (silence (2, 480));
    EXPECT_EQ (m.processor.getLevelMeters().holdExpired (0), 1);
    for (int i = 0; i < 10; ++i)
        m.processor.timerCallback (8);
    m.run (silence (2, 480));
    EXPECT_NEAR (m.processor.getLevelValue (0), (peak - 60.0f) / 2.0f, 0.01f) << "half way";
    for (int i = 0; i < 10; ++i)
        m.processor.timerCallback (8);
    m.run (silence (2, 480));
    EXPECT_EQ (m.processor.getLevelValue (0), -60.0f);
}

// A host that stops processing with its transport sends no more blocks: the 50 ms timer alone
// holds the values for their second and lets them fall on the same schedule.
TEST (LevelMetering, WithoutAudioTheTimerAloneLetsTheValuesFall)
{
    MeteredProcessor m;
    m.run (fullScaleSine (2, 480));
    const float rms = m.processor.getLevelValue (0), peak = m.processor.getLevelValue (4);

    std::vector<std::array<float, 3>> afterTick (1); // levels 0, 4 and 8 after each tick
    for (int tick = 1; tick <= 70; ++tick)
    {
        m.clock.advance (50);
        m.processor.timerCallback (8);
        afterTick.push_back ({ m.processor.getLevelValue (0), m.processor.getLevelValue (4), m.processor.getLevelValue (8) });
    }

    // RMS and peak hold for one second (19 ticks), then fall: RMS in one second, peak in two.
    EXPECT_EQ (afterTick[19][0], rms);
    EXPECT_EQ (afterTick[19][1], peak);
    EXPECT_GT (afterTick[37][0], -60.0f);
    EXPECT_EQ (afterTick[40][0], -60.0f);
    EXPECT_GT (afterTick[57][1], -60.0f);
    EXPECT_EQ (afterTick[60][1], -60.0f);
    // The slow RMS has no hold: it falls towards silence within a fifth of a second.
    EXPECT_LE (afterTick[6][2], -60.0f);
}

TEST (LevelMetering, ALoudOutputBlockRestartsTheInputHoldOfTheSameChannel)
{
    ManualClockDriftSource clock;
    LevelMeters meters;
    meters.setClock (&clock);
    meters.prepare (48000.0);

    const auto loud = fullScaleSine (2, 480);
    meters.calculateLevel (1, loud, 1, Type::RMS, 2);  // input, channel 1
    clock.advance (900);
    const auto louder = [&] { auto b = loud; b.applyGain (1.5); return b; }();
    meters.calculateLevel (3, louder, 1, Type::RMS, 2); // output, channel 1: a new maximum
    clock.advance (900);
    meters.calculateLevel (1, silence (2, 480), 1, Type::RMS, 2);
    EXPECT_EQ (meters.holdExpired (1), 0) << "1.8 s after the input peak, 0.9 s after the output one";
    clock.advance (200);
    meters.calculateLevel (1, silence (2, 480), 1, Type::RMS, 2);
    EXPECT_EQ (meters.holdExpired (1), 1);
}

TEST (LevelMetering, RampLengthsAt48k)
{
    LevelMeters meters;
    meters.prepare (48000.0);
    EXPECT_EQ (meters.getRampLength (0), 96000);
    EXPECT_EQ (meters.getRampLength (5), 192000);
    EXPECT_EQ (meters.getRampLength (10), 19200);
    EXPECT_EQ (meters.getTickSamples(), 4800);
}

TEST (LevelMetering, ReadingTable)
{
    MeteredProcessor m;
    auto block = fullScaleSine (2, 480);
    block.applyGain (1, 0, 480, 0.5); // channel 1 6 dB lower
    m.run (block);

    const float rms0 = m.processor.getLevelValue (0), rms1 = m.processor.getLevelValue (1);
    const float pk0 = m.processor.getLevelValue (4), pk1 = m.processor.getLevelValue (5);
    struct Case { bool combined; int point; Type type; int channel; float expected; };
    const Case cases[] = {
        { true, 0, Type::RMS, 7, (rms0 + rms1) / 2.0f },
        { true, 0, Type::Peak, 0, (pk0 + pk1) / 2.0f },
        { false, 0, Type::RMS, 1, rms1 },
        { false, 1, Type::Peak, 0, m.processor.getLevelValue (6) },
        { false, 1, Type::Peak, 1, m.processor.getLevelValue (7) },
        { false, 0, Type::RMS, 2, -60.0f },  // no third channel
        { false, 2, Type::RMS, 0, -60.0f },  // no third measuring point
        { true, 2, Type::Peak, 0, -60.0f },
        { false, 0, (Type) 5, 0, rms0 },     // any type but 0 reads as RMS
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (m.processor.getLevel (c.combined, (Point) c.point, c.type, c.channel), c.expected)
            << c.combined << " " << c.point << " " << (int) c.type << " " << c.channel;
}

TEST (LevelMetering, MonoLeavesTheOddLevelsAndReadsChannelZeroForOne)
{
    MeteredProcessor m (false);
    m.run (fullScaleSine (1, 480));
    for (int odd : { 1, 3, 5, 7, 9, 11 })
        EXPECT_EQ (m.processor.getLevelValue (odd), -60.0f) << odd;
    EXPECT_NEAR (m.processor.getLevelValue (6), 0.0f, 0.01f);
    EXPECT_EQ (m.processor.getLevel (false, Point::Input, Type::RMS, 1), m.processor.getLevelValue (0));
    EXPECT_EQ (m.processor.getLevel (true, Point::Output, Type::Peak, 0), m.processor.getLevelValue (6));
}

TEST (LevelMetering, BypassLetsTheMetersFall)
{
    MeteredProcessor m;
    m.run (fullScaleSine (2, 480));
    setPlain (m.processor, PluginProcessor::pBypassBtn, 1.0f);
    for (int i = 0; i < 40; ++i)
        m.processor.timerCallback (8);
    m.run (fullScaleSine (2, 480)); // not measured while bypassed
    for (int level = 0; level < LevelMeters::numLevels; ++level)
        EXPECT_EQ (m.processor.getLevelValue (level), -60.0f) << level;
}
