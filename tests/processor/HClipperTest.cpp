// The clipper: its knee curve, hard clip, silencing settings, gain-reduction rules and display.

#include "processor/HClipper.h"
#include "equaliser/HaldenBandFilter.h"

#include <gtest/gtest.h>

namespace
{
struct PreparedClipper
{
    PreparedClipper()
    {
        clipper.setDriftSource (&clock);
        clipper.prepare ({ 48000.0, 512, 2 });
    }

    // One block with the given peak on both channels (a short burst inside silence).
    void block (double peak, int length = 512)
    {
        juce::AudioBuffer<double> b (2, length);
        b.clear();
        for (int c = 0; c < 2; ++c)
            for (int i = 100; i < 140; ++i)
                b.setSample (c, i, peak * std::sin (0.2 * i));
        clipper.advanceDisplay (length);
        clipper.process (b);
        last = b;
    }

    ManualClockDriftSource clock;
    HClipper clipper;
    juce::AudioBuffer<double> last;
};
} // namespace

TEST (HClipper, KneeCurve)
{
    const auto L = (float) std::pow (10.0, -5.0 / 20.0), U = (float) std::pow (10.0, 5.0 / 20.0);
    struct Case { double in, out; };
    const Case cases[] = { { 0.5, 0.5 }, { 0.6, 0.58903 }, { 1.0, 0.82070 }, { 1.5, 0.97708 }, { 2.0, 1.0 }, { -2.0, -1.0 }, { -0.6, -0.6 } };
    for (const auto& c : cases)
        EXPECT_NEAR (HClipper::clipSample (c.in, 1.0, true, L, U, 1.0f), c.out, 5e-6) << c.in;

    // Knee off: a hard clip at the threshold, both sides.
    for (double x : { 0.6, 1.0, 1.5, -1.5 })
        EXPECT_EQ (HClipper::clipSample (x, 1.0, false, L, U, 1.0f), juce::jlimit (-1.0, 1.0, x));

    // A knee of 0 dB has no width: the hard clip, and no division by zero.
    EXPECT_EQ (HClipper::clipSample (1.0, 1.0, true, 1.0f, 1.0f, 1.0f), 1.0);
}

TEST (HClipper, SilencingSettings)
{
    {
        PreparedClipper p;
        p.clipper.thresholdDb = -100.0;
        p.block (0.8);
        EXPECT_EQ (p.last.getMagnitude (0, 512), 0.0);
    }
    {
        PreparedClipper p;
        p.clipper.outputGainDb = -100.0;
        p.block (0.8);
        EXPECT_EQ (p.last.getMagnitude (0, 512), 0.0);
    }
}

TEST (HClipper, NegativeOnlyOversReportNoGainReduction)
{
    PreparedClipper p;
    juce::AudioBuffer<double> b (2, 512);
    b.clear();
    for (int c = 0; c < 2; ++c)
        b.setSample (c, 200, -2.0);
    p.clipper.advanceDisplay (512);
    p.clipper.process (b);
    EXPECT_EQ (p.clipper.getGainReductionDb(), 0.0f);
}

TEST (HClipper, GainReductionHoldsOneSecondThenFallsOverOneSecond)
{
    PreparedClipper p;
    p.clipper.kneeEnabled = false;
    p.block (2.0); // 6 dB over at 4x, plus the base-rate overshoot of the clipped wave
    const float peak = p.clipper.getGainReductionDb();
    EXPECT_GT (peak, 6.0f);
    EXPECT_LT (peak, 8.0f);

    // Quiet blocks within the hold: the value stays.
    for (int i = 0; i < 10; ++i)
    {
        p.clock.advance (90);
        p.block (0.1);
    }
    EXPECT_EQ (p.clipper.getGainReductionDb(), peak);

    // The hold has ended: a linear fall over one second of samples (48000).
    // (the fall starts at the end of the block that finds the hold over).
    p.clock.advance (200);
    p.block (0.1, 480);
    EXPECT_EQ (p.clipper.getGainReductionDb(), peak);
    p.block (0.1, 24000);
    EXPECT_NEAR (p.clipper.getGainReductionDb(), peak * 0.5f, 0.01f);
    p.block (0.1, 24000);
    EXPECT_EQ (p.clipper.getGainReductionDb(), 0.0f);

    // A new peak shows at once.
    p.block (2.0);
    EXPECT_NEAR (p.clipper.getGainReductionDb(), peak, 0.5f);
}

// The colour bands move with the amount of clipping as the sound was voiced: each channel's last
// over at 4x counts again in the base-rate loop, so sustained clipping weighs double there. The
// display shows the clipping itself (the plain sum would show 12 dB for a 6 dB over).
TEST (HClipper, ColourBandsCountSustainedClippingTwiceAndTheDisplayShowsItOnce)
{
    struct Case { double level; float display; float stepA; float stepB; };
    const Case cases[] = {
        { 2.0, 6.02f, 2.0f, -1.0f },       // 6 dB over
        { 1.2589254, 2.0f, 2.0f, -1.0f },  // 2 dB over: counted twice it passes 3
        { 1.1220185, 1.0f, 1.0f, -1.0f },  // 1 dB over: counted twice it passes 1
        { 0.9, 0.0f, 1.0f, 0.0f },         // no clipping
    };
    for (const auto& c : cases)
    {
        PreparedClipper p;
        p.clipper.kneeEnabled = false;
        // The onset rings through the oversampler's filters; past the display's hold and its
        // one-second fall, it shows the steady clipping.
        for (int block = 0; block < 120; ++block)
        {
            if (block == 4)
                p.clock.advance (1500);
            juce::AudioBuffer<double> constant (2, 512);
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill (constant.getWritePointer (ch), c.level, 512);
            p.clipper.advanceDisplay (512);
            p.clipper.process (constant);
        }
        EXPECT_NEAR (p.clipper.getGainReductionDb(), c.display, 0.01f) << c.level;
        EXPECT_EQ (p.clipper.getColourFilter (0).gainStep, c.stepA) << c.level;
        EXPECT_EQ (p.clipper.getColourFilter (1).gainStep, c.stepB) << c.level;
    }

    // A single 6 dB peak shows as 6 dB.
    PreparedClipper p;
    p.clipper.kneeEnabled = false;
    juce::AudioBuffer<double> peak (2, 512);
    peak.clear();
    peak.setSample (0, 200, 2.0);
    p.clipper.advanceDisplay (512);
    p.clipper.process (peak);
    EXPECT_NEAR (p.clipper.getGainReductionDb(), 6.0f, 0.5f);
}

TEST (HClipper, ReportsTheLatencyOfItsFourTimesOversampler)
{
    HClipper c;
    c.prepare ({ 48000.0, 512, 2 });
    EXPECT_GT (c.getLatency(), 0.0);
    EXPECT_EQ (c.getLatencyDelay().getDelay(), c.getLatency());
}
