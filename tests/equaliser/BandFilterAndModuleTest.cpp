// The stand-alone band filter and the equaliser module: their branches, their fixed bumps and
// their mid/side handling, with the drift switched off so that numbers compare.

#include "equaliser/HaldenBandFilter.h"
#include "equaliser/HaldenModule.h"
#include "equaliser/SweetConfiguration.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

namespace
{
const juce::dsp::ProcessSpec spec48 { 48000.0, 512, 2 };

juce::AudioBuffer<double> programme (int channels, int samples, int seed)
{
    return testing_support::noise<double> (channels, samples, seed);
}

// Peak filters at fixed settings, without ramps: the reference for what the module should do.
std::unique_ptr<MIIR2> fixedPeak (float frequency, float q, float gain)
{
    auto f = std::make_unique<MIIR2> (MIIR2::peak);
    f->setSmoothingEnabled (false);
    f->prepare (spec48, 0);
    f->setFilterFreq (frequency, -1.0f);
    f->setQValue (q, -1.0f);
    f->setQGain (gain, -1.0f);
    return f;
}

// Runs one silent block so that the filters' ramps land, then states are checked again so that the
// coefficients follow (coefficients move at setter calls, not in process).
void settle (HaldenModule& m)
{
    juce::AudioBuffer<double> scratch (2, 512);
    scratch.clear();
    juce::MidiBuffer midi;
    m.checkTheStateOfBandOne (0.0f, -1.0f);
    m.checkTheStateOfBandTwo (0.0f, -1.0f);
    m.checkTheStateOfBandThree (0.0f, -1.0f);
    m.processBlockInDouble (scratch, midi);
    m.checkTheStateOfBandOne (0.0f, -1.0f);
    m.checkTheStateOfBandTwo (0.0f, -1.0f);
    m.checkTheStateOfBandThree (0.0f, -1.0f);
    m.getLowBump().setFilterFreq (10.2f, -1.0f);
}

double largestDifference (const juce::AudioBuffer<double>& a, const juce::AudioBuffer<double>& b, int channel)
{
    double d = 0.0;
    for (int i = 0; i < a.getNumSamples(); ++i)
        d = juce::jmax (d, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));
    return d;
}
} // namespace

TEST (HaldenBandFilter, CutBranchAtStepZeroAndPartnerAtMinusTwelve)
{
    HaldenBandFilter f;
    f.driftEnabled = false;
    f.prepare (spec48);
    f.frequencyHz = 200.0f;
    f.qOffset = 0.0f;
    f.qRange = 0.0f;
    f.gainStep = 0.0f;
    f.checkTheState (0.0f, -1.0f);
    EXPECT_FALSE (f.isBoost);
    auto b = programme (2, 512, 1);
    // The band's filters ramp 4 of 48 steps per block at 48 kHz; settle, then check again.
    auto settleBand = [&f, &b]
    {
        for (int i = 0; i < 12; ++i)
            f.process (b);
        f.checkTheState (0.0f, -1.0f);
    };
    settleBand();
    EXPECT_FLOAT_EQ (f.getMainFilter().getGain (0), 1.0f) << "0 dB cut: flat";

    f.gainStep = -12.0f;
    f.checkTheState (0.0f, -1.0f);
    settleBand();
    settleBand(); // the partner follows the main filter's values one check later
    EXPECT_NEAR (f.getMainFilter().getGain (0), std::pow (10.0f, -8.95881f / 20.0f), 1e-6f);
    EXPECT_NEAR (f.getPartnerFilter().getGain (0), 1.2f, 1e-6f);
    EXPECT_FLOAT_EQ (f.getPartnerFilter().getFrequency (1), f.getMainFilter().getFrequency (1));
    EXPECT_FLOAT_EQ (f.getPartnerFilter().getQ (0), 2.0f * f.getMainFilter().getQ (0));
    EXPECT_NEAR (f.getMainFilter().getQ (0), 2.002f, 1e-5f);

    f.gainStep = 12.0f;
    f.qOffset = 0.17f;
    f.checkTheState (0.0f, -1.0f);
    settleBand();
    EXPECT_TRUE (f.isBoost);
    EXPECT_NEAR (f.getMainFilter().getGain (0), std::pow (10.0f, 8.88714f / 20.0f), 1e-5f);
    EXPECT_NEAR (f.getMainFilter().getQ (0), 1.913f + 0.17f, 1e-5f);
}

TEST (HaldenBandFilter, DriftMovesBothChannelsTogetherUnlessDualMono)
{
    for (bool dualMono : { false, true })
    {
        ManualClockDriftSource drift (42);
        HaldenBandFilter f;
        f.setDriftSource (&drift);
        f.prepare (spec48);
        f.frequencyHz = 1000.0f;
        f.dualMono = dualMono;
        f.checkTheState (0.0f, -1.0f);

        // Blocks of about 10 ms: a drift step every third block, as in a host.
        auto b = programme (2, 512, 2);
        for (int block = 0; block < 300; ++block)
        {
            drift.advance (11);
            f.process (b);
        }
        const bool same = f.getMainFilter().getCoefficients (0) == f.getMainFilter().getCoefficients (1);
        EXPECT_EQ (same, ! dualMono);
        // Never more than 0.0927 % above the setting.
        EXPECT_GE (f.getMainFilter().getFrequency (0), 999.99f);
        EXPECT_LE (f.getMainFilter().getFrequency (0), 1000.0f * 1.000927f + 0.01f);
    }
}

TEST (HaldenModule, CleanModuleAddsOnlyItsFixedBumps)
{
    for (const auto& name : { SweetConfiguration::midName, SweetConfiguration::stereoName })
    {
        HaldenModule m (name, spec48);
        m.setDriftEnabled (false);
        m.msMode = 0.0f;          // compare channel by channel
        m.shelfEnabled = 0.0f;
        m.bands[2].enabled = name == SweetConfiguration::midName ? 1.0f : 0.0f;
        m.prepareToPlay (spec48);
        settle (m);

        std::vector<std::unique_ptr<MIIR2>> reference;
        reference.push_back (fixedPeak (10.2f, 0.931236f, 1.023293f));
        reference.push_back (fixedPeak (11.2f, 0.51f, 1.0080916f));
        reference.push_back (fixedPeak (722.0f, 0.525f, 1.0104156f));
        if (m.bands[2].enabled.load() != 0.0f)
            reference.push_back (fixedPeak (8880.0f, 0.75f, 1.0046158f));

        auto input = programme (2, 512, 3);
        auto expected = input;
        auto actual = input;
        for (auto& f : reference)
            f->process (expected);
        juce::MidiBuffer midi;
        m.processBlockInDouble (actual, midi);

        EXPECT_LT (largestDifference (actual, expected, 0), 1e-6) << name;
        EXPECT_LT (largestDifference (actual, expected, 1), 1e-6) << name;
        EXPECT_GT (largestDifference (actual, input, 0), 1e-4) << "the bumps are there";
    }
}

// The drift timers count from construction: bands one and two take their first settings from
// their timers after 30 ms, and keep their defaults until then.
TEST (HaldenModule, BandsOneAndTwoKeepTheirDefaultsForTheirFirstThirtyMilliseconds)
{
    ManualClockDriftSource clock;
    HaldenModule m (SweetConfiguration::midName, spec48);
    m.setDriftSource (&clock);
    m.prepareToPlay (spec48);
    const float bandOne = m.bandMain (0).getTargetFrequency (0), bandTwo = m.bandMain (1).getTargetFrequency (0);

    auto block = programme (2, 480, 3); // 10 ms
    juce::MidiBuffer midi;
    clock.advance (10);
    m.processBlockInDouble (block, midi);
    EXPECT_EQ (m.bandMain (0).getTargetFrequency (0), bandOne);
    EXPECT_EQ (m.bandMain (1).getTargetFrequency (0), bandTwo);

    clock.advance (25);
    m.processBlockInDouble (block, midi);
    EXPECT_NE (m.bandMain (0).getTargetFrequency (0), bandOne) << "35 ms on, the timer has fired";
    EXPECT_NE (m.bandMain (1).getTargetFrequency (0), bandTwo);
}

TEST (HaldenModule, PureSidePassesTheMidModuleAndMonoSkipsMidSide)
{
    HaldenModule m (SweetConfiguration::midName, spec48);
    m.setDriftEnabled (false);
    SweetConfiguration::configure (m);
    m.prepareToPlay (spec48);
    m.bands[2].gainStep = 60.0f;
    settle (m);

    auto side = programme (2, 512, 4);
    for (int i = 0; i < 512; ++i)
        side.setSample (1, i, -side.getSample (0, i));
    const auto input = side;
    juce::MidiBuffer midi;
    m.processBlockInDouble (side, midi);
    // Only the single-precision trims in and out leave a trace.
    EXPECT_LT (largestDifference (side, input, 0), 1e-7);
    EXPECT_LT (largestDifference (side, input, 1), 1e-7);

    // A mono buffer has no mid/side: the whole signal is processed.
    auto mono = programme (1, 512, 5);
    const auto monoInput = mono;
    m.processBlockInDouble (mono, midi);
    EXPECT_GT (largestDifference (mono, monoInput, 0), 1e-3);
}

TEST (HaldenModule, SettingsAndFollowUps)
{
    HaldenModule m (SweetConfiguration::sideName, spec48);
    SweetConfiguration::configure (m);
    m.prepareToPlay (spec48);

    EXPECT_EQ (m.soul (false).getVolume(), 0.5f) << "clean until the first volume update";
    m.parameterChanged (46, 100.0f);
    EXPECT_NEAR (m.soul (true).getVolume(), 0.0798f + 0.0002f, 1e-7f);
    EXPECT_NEAR (m.soul (false).getVolume(), 0.0598f + 0.0002f, 1e-7f);
    m.parameterChanged (48, 100.0f);
    EXPECT_NEAR (m.o2Drive (false).getVolume(), 0.06f + 0.1342f, 1e-6f);
    EXPECT_EQ (m.o2Reference (true).getVolume(), m.soul (true).getVolume());

    m.parameterChanged (38, 100.0f); // band three gain step: the continuous side grid at 100
    m.parameterChanged (47, 5.0f);   // not a setting
    EXPECT_EQ (m.bands[2].gainStep.load(), 100.0f);
    EXPECT_EQ (m.msMode.load(), 2.0f);

    HaldenModule stereo (SweetConfiguration::stereoName, spec48);
    SweetConfiguration::configure (stereo);
    EXPECT_EQ (stereo.bands[2].enabled.load(), 0.0f);
    EXPECT_EQ (stereo.soulEnabled.load(), 0.0f);
    EXPECT_EQ (stereo.o2Enabled.load(), 0.0f);
    // Shelf position 1 on the continuous grid: 9270 + 1 x (8060 - 9270) / 9.09.
    EXPECT_NEAR (stereo.getShelfCutoff(), 9136.9f, 0.1f);
}
