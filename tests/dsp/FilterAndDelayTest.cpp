// The peak filter with its ramps, the latency delay lines (whole samples, and any delay) and the
// 48 kHz-defined biquad.

#include "dsp/FractionalDelay.h"
#include "dsp/MDelayLine2.h"
#include "dsp/MIIR2.h"
#include "dsp/SecondOrderIIRFilter.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
juce::dsp::ProcessSpec specAt (double rate, juce::uint32 channels = 2) { return { rate, 512, channels }; }

juce::AudioBuffer<double> impulse (int channels, int length)
{
    juce::AudioBuffer<double> b (channels, length);
    b.clear();
    for (int c = 0; c < channels; ++c)
        b.setSample (c, 0, 1.0);
    return b;
}

// Runs blocks until every ramp has landed, then recomputes the coefficients.
void settle (MIIR2& f)
{
    juce::AudioBuffer<double> scratch (2, 16);
    for (int i = 0; i < 1000; ++i)
    {
        scratch.clear();
        f.process (scratch);
    }
    f.updateCoefficients();
}
} // namespace

TEST (MIIR2, RampStepsPerBlockFollowTheRate)
{
    struct Case { double rate; int powerOfTwo; int steps; int rampLength; };
    const Case cases[] = { { 44100.0, 0, 4, 44 }, { 48000.0, 0, 4, 48 }, { 96000.0, 0, 9, 96 }, { 48000.0, 2, 19, 48 } };
    for (const auto& c : cases)
    {
        MIIR2 f (MIIR2::peak);
        f.prepare (specAt (c.rate), c.powerOfTwo);
        EXPECT_EQ (f.stepsPerBlock(), c.steps) << c.rate;
        EXPECT_EQ (f.getRampLength(), c.rampLength) << c.rate;
    }
}

TEST (MIIR2, FrequencyFloorAndCeiling)
{
    MIIR2 f (MIIR2::peak);
    f.prepare (specAt (48000.0), 0);

    f.setFilterFreq (0.0f, -1.0f);
    EXPECT_FLOAT_EQ (f.getTargetFrequency (0), 5.0f);
    EXPECT_FLOAT_EQ (f.getTargetFrequency (1), 5.0f);

    f.setFilterFreq (30000.0f, -1.0f);
    settle (f);
    EXPECT_FLOAT_EQ (f.getTargetFrequency (0), 30000.0f) << "the target keeps what was asked";
    EXPECT_FLOAT_EQ (f.getFrequency (0), 22848.0f) << "the coefficients use 0.476 x fs";
    EXPECT_FLOAT_EQ (f.getFrequency (1), 22848.0f);
}

TEST (MIIR2, RampsMoveAFewStepsPerBlockAndLandOnTheTarget)
{
    MIIR2 f (MIIR2::peak);
    f.prepare (specAt (44100.0), 0); // 44-step ramps, 4 steps per block
    f.setFilterFreq (144.0f, -1.0f);  // from 100 Hz: 1 Hz per step

    juce::AudioBuffer<double> block (2, 32);
    block.clear();
    f.process (block);
    f.updateCoefficients();
    EXPECT_FLOAT_EQ (f.getFrequency (0), 104.0f);

    for (int i = 0; i < 9; ++i)
        f.process (block);
    f.updateCoefficients();
    EXPECT_FLOAT_EQ (f.getFrequency (0), 140.0f);

    f.process (block);
    f.updateCoefficients();
    EXPECT_FLOAT_EQ (f.getFrequency (0), 144.0f);
}

TEST (MIIR2, SettingTheSameValueRestartsNothing)
{
    MIIR2 f (MIIR2::peak);
    f.prepare (specAt (44100.0), 0);
    juce::AudioBuffer<double> block (2, 32);
    block.clear();

    f.setQGain (2.0f, -1.0f);
    f.process (block);            // 4 of 44 steps towards 2
    f.setQGain (2.0f, -1.0f);     // same target: the ramp keeps going
    f.setQGain (2.0000001f, -1.0f);
    f.updateCoefficients();
    const float afterOneBlock = 1.0f + 4.0f * (1.0f / 44.0f);
    EXPECT_NEAR (f.getGain (0), afterOneBlock, 1e-6f);
}

TEST (MIIR2, PeakCoefficientsAreTheFrameworksAndChannelsMayDiffer)
{
    MIIR2 f (MIIR2::peak);
    f.prepare (specAt (48000.0), 0);
    f.setFilterFreq (1000.0f, 2000.0f);
    f.setQValue (0.7f, -1.0f);
    f.setQGain (2.0f, 0.0f);
    settle (f);

    for (int c = 0; c < 2; ++c)
    {
        auto expected = juce::dsp::IIR::Coefficients<double>::makePeakFilter (48000.0, c == 0 ? 1000.0 : 2000.0, (double) 0.7f, 2.0);
        const auto actual = f.getCoefficients (c);
        for (int k = 0; k < 5; ++k)
            EXPECT_NEAR (actual[(size_t) k], expected->coefficients[k], 1e-12) << "channel " << c << " coefficient " << k;
    }
}

TEST (MIIR2, FiltersExactlyAsTheFrameworkBiquadInStereoAndMono)
{
    // The same coefficients in the framework's filter: the outputs agree to the last bit, over
    // blocks of several lengths (the state is flushed at each block's end in both).
    for (int channels : { 2, 1 })
    {
        MIIR2 f (MIIR2::peak);
        f.prepare (specAt (48000.0, (juce::uint32) channels), 0);
        f.setFilterFreq (90.0f, 3000.0f);
        f.setQValue (0.5f, 2.0f);
        f.setQGain (3.0f, 0.4f);
        settle (f);
        f.prepare (specAt (48000.0, (juce::uint32) channels), 0); // a clean state, the same coefficients

        std::array<juce::dsp::IIR::Filter<double>, 2> reference;
        for (int c = 0; c < 2; ++c)
        {
            const auto k = f.getCoefficients (c);
            reference[(size_t) c].coefficients = new juce::dsp::IIR::Coefficients<double> (k[0], k[1], k[2], 1.0, k[3], k[4]);
            reference[(size_t) c].reset();
        }

        juce::Random random (3);
        for (int length : { 512, 1, 77, 300 })
        {
            juce::AudioBuffer<double> x (channels, length);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < length; ++i)
                    x.setSample (c, i, random.nextDouble() * 2.0 - 1.0);
            auto expected = x;
            juce::dsp::AudioBlock<double> block (expected);
            for (int c = 0; c < channels; ++c)
            {
                auto single = block.getSingleChannelBlock ((size_t) c);
                reference[(size_t) c].process (juce::dsp::ProcessContextReplacing<double> (single));
            }
            f.process (x);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < length; ++i)
                    ASSERT_EQ (x.getSample (c, i), expected.getSample (c, i)) << channels << " channels, sample " << i;
        }
    }
}

TEST (MIIR2, AChainRunsAsEachFilterInTurn)
{
    // Chains with the third filter bypassed (so that 2, 4, 5 and 7 of them run: whole groups of
    // four and what is left), against the same filters one by one: the same output to the last
    // bit and the same ramps, in stereo and in mono.
    for (int total : { 3, 5, 6, 8 })
    {
        for (juce::uint32 channels : { 2u, 1u })
        {
            auto makeChain = [channels, total]
            {
                std::vector<std::unique_ptr<MIIR2>> filters;
                for (int k = 0; k < total; ++k)
                {
                    auto f = std::make_unique<MIIR2> (MIIR2::peak);
                    f->prepare (specAt (48000.0, channels), 0);
                    f->setFilterFreq (100.0f * (float) (k + 1), 150.0f * (float) (k + 1));
                    f->setQValue (0.5f + 0.3f * (float) k, -1.0f);
                    f->setQGain (k % 2 == 0 ? 2.5f : 0.5f, -1.0f);
                    f->setBypassed (k == 2);
                    filters.push_back (std::move (f));
                }
                return filters;
            };
            auto chained = makeChain(), single = makeChain();
            std::vector<MIIR2*> chain;
            for (auto& f : chained)
                chain.push_back (f.get());

            juce::Random random (9);
            for (int length : { 512, 3, 100 })
            {
                juce::AudioBuffer<double> x ((int) channels, length);
                for (int c = 0; c < (int) channels; ++c)
                    for (int i = 0; i < length; ++i)
                        x.setSample (c, i, random.nextDouble() - 0.5);
                auto expected = x;
                for (auto& f : single)
                    f->process (expected);
                MIIR2::processChain (chain.data(), chain.size(), x);
                for (int c = 0; c < (int) channels; ++c)
                    for (int i = 0; i < length; ++i)
                        ASSERT_EQ (x.getSample (c, i), expected.getSample (c, i)) << channels << " channels, sample " << i;
                for (size_t k = 0; k < chained.size(); ++k)
                    EXPECT_EQ (chained[k]->getTargetFrequency (0), single[k]->getTargetFrequency (0));
            }
            for (auto* f : chain)
                f->updateCoefficients();
            for (auto& f : single)
                f->updateCoefficients();
            for (size_t k = 0; k < chained.size(); ++k)
                EXPECT_EQ (chained[k]->getFrequency (0), single[k]->getFrequency (0)) << "the ramps moved alike";
        }
    }
}

TEST (MIIR2, TypesWithoutCoefficientsPassSilenceAndBypassPassesAll)
{
    MIIR2 silent (MIIR2::type0);
    silent.prepare (specAt (48000.0), 0);
    auto b = impulse (2, 64);
    silent.process (b);
    EXPECT_EQ (b.getMagnitude (0, 64), 0.0);

    MIIR2 bypassed (MIIR2::peak);
    bypassed.prepare (specAt (48000.0), 0);
    bypassed.setQGain (4.0f, -1.0f);
    bypassed.setBypassed (true);
    auto p = impulse (3, 64);
    bypassed.process (p);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ (p.getSample (c, 0), 1.0);
}

TEST (MDelayLine2, GlidesToANewDelayInWholeSamplesOverOneSecond)
{
    MDelayLine2 line (8192);
    line.prepare (specAt (48000.0));
    line.setDelay (20.0);

    int previous = 0;
    for (int pop = 1; pop <= 48000; ++pop)
    {
        line.pushSample (0, 0.0);
        line.popSample (0);
        const int now = line.getCurrentDelay (0);
        ASSERT_GE (now, previous);
        ASSERT_LE (now - previous, 1);
        if (pop < 48000)
        {
            ASSERT_LT (now, 20) << "pop " << pop;
        }
        previous = now;
    }
    EXPECT_EQ (line.getCurrentDelay (0), 20);
}

TEST (MDelayLine2, DelaysEachChannelByExactlyTheDelay)
{
    MDelayLine2 line (100);
    line.rampSeconds = 0.000001f; // later delay changes land at once
    line.prepare (specAt (48000.0));
    line.setDelay (7.9);          // whole samples only: 7

    for (int i = 0; i < 40; ++i)
    {
        line.pushSample (0, i + 1.0);
        line.pushSample (1, -(i + 1.0));
        const double left = line.popSample (0);
        const double right = line.popSample (1);
        EXPECT_EQ (left, i >= 7 ? i - 7 + 1.0 : 0.0) << i;
        EXPECT_EQ (right, i >= 7 ? -(i - 7 + 1.0) : 0.0) << i;
    }

    line.setDelay (1.0e9);
    EXPECT_EQ (line.getTargetDelay(), 100) << "clamped to the room of the line";
}

TEST (MDelayLine2, ARunEqualsSampleBySample)
{
    // Three channels through two lines, one a sample at a time and one a run at a time, across a
    // glide, a steady stretch, a jump to the longest delay and back to none.
    MDelayLine2 a (300), b (300);
    for (auto* line : { &a, &b })
    {
        line->rampSeconds = 0.01f;
        line->prepare ({ 48000.0, 512, 3 });
    }
    juce::Random random (3);
    for (int block = 0; block < 12; ++block)
    {
        if (block % 3 == 0)
            for (auto* line : { &a, &b })
                line->setDelay (block == 3 ? 1.0e9 : block == 6 ? 0.0 : 17.0 * block + 5.0);
        const int n = 37 + 41 * block;
        for (int c = 0; c < 3; ++c)
        {
            std::vector<double> x ((size_t) n);
            for (auto& v : x)
                v = random.nextDouble();
            auto y = x;
            for (auto& v : x)
            {
                a.pushSample (c, v);
                v = a.popSample (c);
            }
            b.process (c, y.data(), n);
            ASSERT_EQ (x, y) << "block " << block << ", channel " << c;
        }
    }
}

TEST (SecondOrderIIRFilter, UsesTheGivenCoefficientsAt48kAndItsPrototypeElsewhere)
{
    // The loudness meter's K-weighting pre-filter.
    SecondOrderIIRFilter f (1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585);
    EXPECT_NEAR (f.getQ(), 0.7071752369554194, 1e-12);
    EXPECT_NEAR (f.getVH(), 1.5848647011308554, 1e-12);
    EXPECT_NEAR (f.getVB(), 1.2587209302325613, 1e-12);
    EXPECT_NEAR (f.getVL(), 1.000000000000008, 1e-12);
    EXPECT_NEAR (f.getArctanK(), 0.11008497038849221, 1e-12);

    f.prepareToPlay (48000.0, 2);
    const auto k = f.getCoefficients();
    EXPECT_EQ (k.b0, 1.53512485958697);
    EXPECT_EQ (k.b1, -2.69169618940638);
    EXPECT_EQ (k.b2, 1.19839281085285);
    EXPECT_EQ (k.a1, -1.69065929318241);
    EXPECT_EQ (k.a2, 0.73248077421585);

    // Direct form II by hand for the first samples of an impulse.
    auto b = impulse (2, 3);
    f.processBlock (b);
    const double w0 = 1.0, w1 = -k.a1 * w0, w2 = -k.a1 * w1 - k.a2 * w0;
    EXPECT_EQ (b.getSample (0, 0), k.b0 * w0);
    EXPECT_EQ (b.getSample (1, 1), k.b0 * w1 + k.b1 * w0);
    EXPECT_EQ (b.getSample (0, 2), (k.b0 * w2 + k.b1 * w1) + k.b2 * w0);

    // Re-derived at 44.1 kHz: the same shelf, so the gain near Nyquist and at DC stays put.
    f.prepareToPlay (44100.0, 1);
    const auto d = f.getCoefficients();
    EXPECT_NE (d.b0, k.b0);
    const double dc = (d.b0 + d.b1 + d.b2) / (1.0 + d.a1 + d.a2);
    EXPECT_NEAR (dc, 1.0, 1e-9);
}

TEST (SecondOrderIIRFilter, FlushesTinyOutputsToZero)
{
    SecondOrderIIRFilter f (1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621);
    f.prepareToPlay (48000.0, 1);
    juce::AudioBuffer<double> b (1, 4);
    b.clear();
    b.setSample (0, 0, 1.0e-9);
    f.processBlock (b);
    EXPECT_EQ (b.getSample (0, 0), 0.0);
    EXPECT_FALSE (b.hasBeenCleared());
}

namespace
{
// A fractional delay set to `delay`, landing at once, with `input` run through it in blocks of 64;
// `heard (block)` says which blocks it interpolates.
juce::AudioBuffer<double> throughFractionalDelay (const juce::AudioBuffer<double>& input, double delay, double rate,
                                                  const std::function<bool (int)>& heard = [] (int) { return true; })
{
    FractionalDelay line (1024);
    line.rampSeconds = 0.000001f;
    line.prepare ({ rate, 64, (juce::uint32) input.getNumChannels() });
    line.setDelay (delay);
    auto out = input;
    for (int start = 0, block = 0; start < out.getNumSamples(); start += 64, ++block)
    {
        juce::AudioBuffer<double> piece (out.getArrayOfWritePointers(), out.getNumChannels(), start,
                                         juce::jmin (64, out.getNumSamples() - start));
        line.process (piece, heard (block));
    }
    return out;
}
} // namespace

TEST (FractionalDelay, AWholeNumberOfSamplesPassesBitForBit)
{
    juce::Random random (4);
    juce::AudioBuffer<double> input (2, 500);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 500; ++i)
            input.setSample (c, i, random.nextDouble() - 0.5);
    for (const double delay : { 0.0, 1.0, 23.0, 40.0 })
    {
        const auto out = throughFractionalDelay (input, delay, 48000.0);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 500; ++i)
                ASSERT_EQ (out.getSample (c, i), i >= (int) delay ? input.getSample (c, i - (int) delay) : 0.0) << delay << " " << i;
    }
}

// Blocks nobody hears may skip the interpolator: the next block that is interpolated is exactly
// what a line that interpolated every block gives.
TEST (FractionalDelay, ABlockAfterSkippedInterpolationIsExact)
{
    juce::Random random (9);
    juce::AudioBuffer<double> input (2, 640);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 640; ++i)
            input.setSample (c, i, random.nextDouble() - 0.5);
    // Two blocks skipped, then one heard.
    const auto heard = [] (int block) { return block % 3 == 2; };
    for (const double delay : { 39.5, 4.25 })
    {
        const auto always = throughFractionalDelay (input, delay, 48000.0);
        const auto skipping = throughFractionalDelay (input, delay, 48000.0, heard);
        for (int start = 0, block = 0; start < 640; start += 64, ++block)
        {
            if (! heard (block))
                continue;
            for (int c = 0; c < 2; ++c)
                for (int i = start; i < start + 64; ++i)
                    ASSERT_EQ (skipping.getSample (c, i), always.getSample (c, i)) << delay << " " << c << " " << i;
        }
    }
}

// A sine comes out with the phase of the exact delay and its level unchanged, across the audio
// band at 44.1 kHz (the narrowest margin to Nyquist), for whole and short delays alike.
TEST (FractionalDelay, DelaysEveryFrequencyByTheFractionWithoutChangingItsLevel)
{
    const double rate = 44100.0;
    for (const double delay : { 39.5, 23.25, 117.75, 4.5 })
    {
        for (const double hz : { 100.0, 1000.0, 10000.0, 16000.0, 20000.0 })
        {
            juce::AudioBuffer<double> input (1, 4000);
            const double omega = juce::MathConstants<double>::twoPi * hz / rate;
            for (int i = 0; i < 4000; ++i)
                input.setSample (0, i, std::sin (omega * i));
            const auto out = throughFractionalDelay (input, delay, rate);
            double worst = 0.0;
            for (int i = 1000; i < 4000; ++i)
                worst = juce::jmax (worst, std::abs (out.getSample (0, i) - std::sin (omega * (i - delay))));
            // A delay too short for the whole kernel gets a short one: good only lower down.
            if (delay < 23.0 && hz > 1000.0)
                continue;
            EXPECT_LT (worst, delay < 23.0 ? 1.0e-2 : 1.0e-3) << delay << " samples at " << hz << " Hz";
        }
    }
}
