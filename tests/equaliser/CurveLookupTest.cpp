// The stepped and continuous lookups of the band and shelf tables.

#include "equaliser/CurveLookup.h"
#include "equaliser/EqualiserTables.h"

#include <gtest/gtest.h>

using namespace CurveLookup;

TEST (CurveLookup, TableSizes)
{
    // Sizes pinned here bound the steps the other tests feed in; the lower shelf's last frequency,
    // 11770 Hz, is what the lower-mode stepped case at step 11 expects before scaling.
    EXPECT_EQ (Globals::lowBandFreqPoints.size(), 24u);
    EXPECT_EQ (Globals::highBandFreqPoints.size(), 24u);
    EXPECT_EQ (Globals::midBandNotchGainPoints.size(), 13u);
    EXPECT_EQ (Globals::lowBandQPeakPoints.size(), 6u);
    EXPECT_EQ (Globals::AirHigherGainPoints.size(), 12u);
    EXPECT_EQ (Globals::highShelfLowerFreqPoints.back(), 11770.0f);
}

TEST (CurveLookup, SteppedBands)
{
    // Each case pairs the four lookup inputs with the frequency, gain in dB, Q and partner gain
    // the lookup must return.
    struct Case
    {
        const char* what;
        float freqStep, gainStep, qRange, qOffset;
        float frequency, gainDb, q, partner;
    };
    const float m6 = std::pow (0.5f, 5.6f); // about 0.0206
    // The cut case alone expects a partner gain other than 1, and its Q of 2.002 differs from the
    // boost's 1.913 at the same frequency step.
    const Case cases[] = {
        { "boost +12", 0, 12, 0, 0, 11.2f, 8.88714f, 1.913f, 1.0f },
        { "cut -12", 0, -12, 0, 0, 11.2f, -8.95881f, 2.002f, 1.2f },
        { "step 6 barely moves Q", 3, 6, 0, 0, 17.8f, 3.12977f, 0.525f + (1.913f - 0.525f) * m6, 1.0f },
        { "Q range 2 with offset", 5, 12, 2, 0.17f, 26.0f, 8.88714f, 5.001f + 0.17f, 1.0f },
        { "frequency step 9.7 truncates", 9.7f, 0, 0, 0, 50.4f, 0.0f, 0.525f, 1.0f },
    };
    for (const auto& c : cases)
    {
        // The two zero arguments and the final true stay the same in every case, so only the
        // steps, Q range and offset vary.
        const auto p = stepped (lowBand(), c.freqStep, 0.0f, c.gainStep, 0.0f, c.qRange, c.qOffset, true);
        EXPECT_FLOAT_EQ (p.frequency, c.frequency) << c.what;
        EXPECT_NEAR (p.gainDb, c.gainDb, 1e-5f) << c.what;
        EXPECT_NEAR (p.q, c.q, 1e-5f) << c.what;
        EXPECT_NEAR (p.partnerGain, c.partner, 1e-6f) << c.what;
        // Linear gain must match gainDb, e.g. +8.88714 dB gives about 2.782.
        EXPECT_NEAR (p.gain, std::pow (10.0f, c.gainDb / 20.0f), 1e-5f) << c.what;
    }
    EXPECT_NEAR (m6, 0.0206f, 1e-4f);
}

TEST (CurveLookup, ContinuousBandThreeOnEachGrid)
{
    struct Case { const char* module; float position; float gainDb; };
    const Case cases[] = {
        { "haldenModuleSide", 100.0f, 7.98794f },
        { "haldenModuleSide", 0.0f, 0.0f },
        { "haldenModuleMid", 0.0f, 0.0f },
        // Mid grid: o = round(50 / 33.3333) = 2, spacing 25: between entries 2 and 3, at 0.
        { "haldenModuleMid", 50.0f, 1.05849f },
        // Any other name: index 11, spacing 8.333333.
        { "other", 91.666664f, 7.98794f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (continuousBandThree (c.module, c.position, 4.0f, 0.0f, 0.0f, 0.0f, 0.0f).gainDb, c.gainDb, 1e-4f)
            << c.module << " at " << c.position;

    // The 1.5 argument is expected to add straight to the dB gain, here to about 9.488 dB.
    const auto side = continuousBandThree ("haldenModuleSide", 100.0f, 4.0f, 0.0f, 1.5f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ (side.frequency, 4840.0f);
    EXPECT_NEAR (side.gainDb, 7.98794f + 1.5f, 1e-4f);
    // (10/12)^5.6 is about 0.360, so the expected Q is about 1.025.
    EXPECT_NEAR (side.q, 0.525f + (1.913f - 0.525f) * std::pow (10.0f / 12.0f, 5.6f), 1e-5f);
}

TEST (CurveLookup, Shelf)
{
    ShelfPoint s;
    ASSERT_TRUE (shelfContinuous (true, 100.0f, 0.0f, 0.0f, 1.0f, s));
    EXPECT_NEAR (s.shelfFrequency, 3089.9f, 0.1f);
    EXPECT_FALSE (shelfContinuous (false, 100.0f, 0.0f, 0.0f, 1.0f, s)) << "Lower mode has no continuous lookup";

    // The gain offset counts twice; the modulation scales frequencies and gains.
    const auto stepped = shelfStepped (true, 1.0f, 10.0f, -2.5f, 1.0f);
    EXPECT_FLOAT_EQ (stepped.shelfFrequency, 8070.0f);
    // -19 dB less twice the -2.5 offset is -24 dB, about 0.0631 linear.
    EXPECT_NEAR (stepped.shelfGain, std::pow (10.0f, (-19.0f - 5.0f) / 20.0f), 1e-7f);
    EXPECT_FLOAT_EQ (stepped.airFrequency, 19010.0f);
    const auto lower = shelfStepped (false, 11.0f, 0.0f, 0.0f, 1.01f);
    EXPECT_FLOAT_EQ (lower.shelfFrequency, 11770.0f * 1.01f);
    // The modulation scales the linear air gain: 1.01 x 0.8503, about 0.859.
    EXPECT_NEAR (lower.airGain, 1.01f * std::pow (10.0f, -1.40793f / 20.0f), 1e-6f);
}
