// The cascaded saturator: both curve chains, the volume rules and the 50 ms ramp.

#include "dsp/Ossel.h"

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

TEST (Ossel, BlockRenderEqualsSampleBySampleRender)
{
    for (int mode : { Ossel::clipCascade, Ossel::stageCascade })
    {
        Saturator a (mode), b (mode);
        a.ossel.setVolume (0.7f);
        b.ossel.setVolume (0.7f);
        std::vector<double> x (3000), y;
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = 1.3 * std::sin (0.05 * (double) i);
        y = x;
        for (auto& s : x)
            a.ossel.render (s, 1);
        b.ossel.renderBlock (y.data(), (int) y.size(), 1);
        EXPECT_EQ (x, y) << "mode " << mode;
    }
}
