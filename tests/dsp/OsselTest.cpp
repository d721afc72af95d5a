// The cascaded saturator: both curve chains, the volume rules and the 50 ms ramp.

#include "dsp/Ossel.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

namespace
{
struct Saturator
{
    explicit Saturator (int mode, double rate = 44100.0) : ossel (&rates)
    {
        ossel.setCascadeMode (mode);
        ossel.prepare (rate);
    }
    stk::Stk rates;
    Ossel ossel;
};
} // namespace

TEST (Ossel, ClipCascadeValues)
{
    Saturator s (Ossel::clipCascade);
    struct Case { double in, out; };
    const Case cases[] = { { 5.0, 0.6309573650360107 }, { -5.0, -0.6309573650360107 }, { 1.0, 0.6309573650360107 },
                           { 0.5, (double) 0.6153725f }, { 0.0, 0.0 } };
    for (const auto& c : cases)
        EXPECT_NEAR (s.ossel.satClipCascade (c.in, 0), c.out, 1e-7) << c.in;
    EXPECT_EQ (s.ossel.satClipCascade (5.0, 0), (double) (1.0f * kGainCompensate));
}

TEST (Ossel, StageCascadeStartsSilentAndRemovesItsDC)
{
    Saturator s (Ossel::stageCascade);
    EXPECT_NEAR (s.ossel.getDCBlocker (0).getPole(), std::exp (-2.0 * juce::MathConstants<double>::pi * 3.0 / 44100.0), 1e-15);

    s.ossel.setVolume (1.0f);
    for (int i = 0; i < 5000; ++i)
    {
        double x = 0.0;
        s.ossel.render (x, 0);
        ASSERT_NEAR (x, 0.0, 1e-6) << "silence in, silence out, sample " << i;
    }
}

TEST (Ossel, VolumeRules)
{
    Saturator s (Ossel::clipCascade);
    double x = 0.8;
    s.ossel.render (x, 0);
    EXPECT_EQ (x, 0.8) << "clean until the first setVolume";

    s.ossel.setVolume (0.00005f);
    EXPECT_EQ (s.ossel.getVolume(), 0.0f);
    s.ossel.setVolume (1.7f);
    EXPECT_EQ (s.ossel.getVolume(), 1.0f);
}

TEST (Ossel, VolumeReachesFullEffectAfterFiftyMilliseconds)
{
    for (double rate : { 44100.0, 48000.0 })
    {
        Saturator s (Ossel::clipCascade, rate);
        s.ossel.setVolume (1.0f);
        const int steps = (int) std::floor (0.05 * rate);
        for (int i = 0; i < steps - 1; ++i)
        {
            double x = 0.5;
            s.ossel.render (x, 1);
        }
        EXPECT_LT (s.ossel.getSmoothedVolume (1), 1.0);
        double x = 0.5;
        s.ossel.render (x, 1);
        EXPECT_EQ (s.ossel.getSmoothedVolume (1), 1.0) << rate;
        double full = 0.5;
        s.ossel.render (full, 1);
        EXPECT_NEAR (full, (double) 0.6153725f, 1e-7) << "fully replaced by the cascade";
        EXPECT_EQ (s.ossel.getSmoothedVolume (0), 0.0) << "each channel ramps on its own";
    }
}

TEST (Ossel, ChannelsAboveOneAreLeftAlone)
{
    Saturator s (Ossel::stageCascade);
    s.ossel.setVolume (1.0f);
    double x = 0.7;
    s.ossel.render (x, 2);
    EXPECT_EQ (x, 0.7);
}

TEST (Ossel, BlockRenderEqualsSampleBySampleRenderOverTheWholeInputRange)
{
    // The block path (vectorised clip cascade, the stage cascade's curves ahead of its DC blocker,
    // repeated inputs reusing the curve) against the per-sample path, bit for bit: during the
    // volume ramp and after it, on a sweep across +-24, on held pairs as the hold oversampler
    // makes them, and on zeros of both signs (their signs too) and tiny values.
    std::vector<double> x;
    for (int i = 0; i < 6000; ++i)
        x.push_back (-24.0 + 48.0 * i / 5999.0);
    for (int i = 0; i < 3000; ++i)
        x.insert (x.end(), 2, 1.3 * std::sin (0.05 * i) + 0.01 * (i % 7));
    for (double v : { 0.0, -0.0, 1.0e-300, -1.0e-310, 1.0, -1.0, 0.9999999, 1.0000001 })
        x.insert (x.end(), 3, v);

    // Then the volume back to zero: the ramp down, and the steady zero the clip cascade skips.
    for (int mode : { Ossel::clipCascade, Ossel::stageCascade })
    {
        for (int channel : { 0, 1 })
        {
            Saturator a (mode), b (mode);
            auto perSample = x, block = x;
            for (const float volume : { 0.7f, 0.0f })
            {
                a.ossel.setVolume (volume);
                b.ossel.setVolume (volume);
                perSample = block = x;
                for (auto& s : perSample)
                    a.ossel.render (s, channel);
                for (size_t start = 0; start < block.size(); start += 500) // host-sized blocks
                    b.ossel.renderBlock (block.data() + start, (int) std::min<size_t> (500, block.size() - start), channel);
                ASSERT_EQ (0, std::memcmp (perSample.data(), block.data(), x.size() * sizeof (double)))
                    << "mode " << mode << ", channel " << channel << ", volume " << volume;
            }
        }
    }
}

TEST (Ossel, BothChannelsTogetherEqualEachChannelInTurn)
{
    // Two different signals, a volume change in the middle, blocks of host-like lengths.
    std::vector<double> left, right;
    for (int i = 0; i < 5000; ++i)
    {
        left.push_back (1.7 * std::sin (0.013 * i));
        right.push_back (i % 300 < 150 ? 0.0 : -0.4 + 0.001 * (i % 97));
    }
    for (int mode : { Ossel::clipCascade, Ossel::stageCascade })
    {
        Saturator a (mode), b (mode);
        auto l1 = left, r1 = right, l2 = left, r2 = right;
        for (size_t start = 0; start < left.size(); start += 700)
        {
            const auto n = (int) std::min<size_t> (700, left.size() - start);
            const float volume = start < 2000 ? 0.6f : 0.9f;
            a.ossel.setVolume (volume);
            b.ossel.setVolume (volume);
            a.ossel.renderBlock (l1.data() + start, n, 0);
            a.ossel.renderBlock (r1.data() + start, n, 1);
            double* both[] = { l2.data() + start, r2.data() + start };
            b.ossel.renderChannels (both, 2, n);
        }
        ASSERT_EQ (l1, l2) << "mode " << mode;
        ASSERT_EQ (r1, r2) << "mode " << mode;
    }
}

TEST (Ossel, TwoSaturatorsTogetherEqualEachInTurn)
{
    // Two stage cascades at different volumes over different signals (as O2's drive and
    // reference), worked side by side, against each on its own; a clip cascade falls back.
    std::vector<double> a, b;
    for (int i = 0; i < 3000; ++i)
    {
        a.push_back (0.9 * std::sin (0.021 * i));
        b.push_back (i % 200 < 100 ? 0.0 : 1.4 * std::cos (0.005 * i));
    }
    for (int secondMode : { Ossel::stageCascade, Ossel::clipCascade })
    {
        Saturator one (Ossel::stageCascade), two (secondMode), oneAlone (Ossel::stageCascade), twoAlone (secondMode);
        for (auto* s : { &one, &oneAlone })
            s->ossel.setVolume (0.8f);
        for (auto* s : { &two, &twoAlone })
            s->ossel.setVolume (0.3f);
        auto aL = a, aR = b, bL = b, bR = a;
        auto aL2 = a, aR2 = b, bL2 = b, bR2 = a;
        for (size_t start = 0; start < a.size(); start += 512)
        {
            const auto n = (int) std::min<size_t> (512, a.size() - start);
            double* first[] = { aL.data() + start, aR.data() + start };
            double* second[] = { bL.data() + start, bR.data() + start };
            Ossel::renderTwo (one.ossel, first, two.ossel, second, 2, n);
            double* firstAlone[] = { aL2.data() + start, aR2.data() + start };
            double* secondAlone[] = { bL2.data() + start, bR2.data() + start };
            oneAlone.ossel.renderChannels (firstAlone, 2, n);
            twoAlone.ossel.renderChannels (secondAlone, 2, n);
        }
        ASSERT_EQ (aL, aL2);
        ASSERT_EQ (aR, aR2);
        ASSERT_EQ (bL, bL2);
        ASSERT_EQ (bR, bR2);
    }
}

TEST (Ossel, ClipCascadeThirdIsTheQuotientForEveryFloat)
{
    // The block path's third of a square (a fused reciprocal and correction where the processor
    // has it) equals the division for every significand a float can have; scaling by a power of
    // two changes nothing, and the squares lie in [0, 1].
    for (std::uint32_t m = 0; m < (1u << 23); ++m)
    {
        const std::uint32_t bits = (126u << 23) | m; // [0.5, 1)
        float f = 0.0f;
        std::memcpy (&f, &bits, sizeof (f));
        const auto s = (double) f;
        ASSERT_EQ (Ossel::clipCascadeThird (s), s / 3.0) << s;
    }
    for (float f : { 0.0f, 1.0f, 1.0e-40f, std::numeric_limits<float>::min() })
        EXPECT_EQ (Ossel::clipCascadeThird ((double) f), (double) f / 3.0);
}

TEST (Ossel, ClipCascadeBlockPathIsExactOnEverySixteenBitValue)
{
    // At full volume the curve sees the sample itself: the block path gives the per-sample
    // result for every 16-bit value.
    std::vector<double> x;
    for (int k = -32768; k < 32768; ++k)
        x.push_back (k / 32768.0);

    Saturator a (Ossel::clipCascade), b (Ossel::clipCascade);
    for (auto* s : { &a, &b })
    {
        s->ossel.setVolume (1.0f);
        std::vector<double> settle (4000, 0.0); // past the 50 ms ramp
        s->ossel.renderBlock (settle.data(), (int) settle.size(), 0);
    }
    auto perSample = x, block = x;
    for (auto& s : perSample)
        a.ossel.render (s, 0);
    b.ossel.renderBlock (block.data(), (int) block.size(), 0);
    ASSERT_EQ (perSample, block);
}
