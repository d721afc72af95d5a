// The hold oversampler (2x): the hold, the decimating filter, its latency and its channel rules.

#include "dsp/HeldInPairs.h"
#include "dsp/OverSampling.h"

#include <array>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace
{
juce::dsp::ProcessSpec spec (juce::uint32 channels, juce::uint32 maxBlock = 512) { return { 48000.0, maxBlock, channels }; }

juce::AudioBuffer<double> roundTrip (OverSampling& os, juce::AudioBuffer<double> block)
{
    juce::AudioBuffer<double> oversampled;
    os.process (block, oversampled);
    os.decimator (block, oversampled);
    return block;
}
} // namespace

TEST (HeldInPairs, ComparesBitsAndWantsWholePairs)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { std::vector<double> run; bool held; };
    const Case cases[] = {
        { {}, true },
        { { 1.0, 1.0, -2.5, -2.5 }, true },
        { { 1.0, 1.0, -2.5, -2.4 }, false },
        { { 1.0, 1.0, -2.5 }, false },     // an odd run
        { { -0.0, 0.0 }, false },          // equal values, different bits
        { { nan, nan, 3.0, 3.0 }, true },  // the same NaN twice
    };
    for (const auto& c : cases)
        EXPECT_EQ (heldInPairs (c.run.data(), c.run.size()), c.held) << c.run.size();
    const float pair[] = { 0.25f, 0.25f };
    EXPECT_TRUE (heldInPairs (pair, 2));
}

TEST (Decimator, EightyOneTapsOneLeadingZeroUnityAtDC)
{
    Decimator<double> d;
    d.initialize (48000.0, 0.43 * 48000.0, 2, 80);
    EXPECT_EQ (d.getLength(), 82u);
    const auto& k = d.getCoefficients();
    EXPECT_EQ (k[0], 0.0);
    EXPECT_NE (k[1], 0.0);
    EXPECT_NEAR (std::accumulate (k.begin(), k.end(), 0.0), 1.0, 1e-7);
    // Symmetric around the centre tap (entry 1 + 40).
    for (int j = 0; j < 40; ++j)
        EXPECT_NEAR (k[(size_t) (1 + j)], k[(size_t) (81 - j)], 1e-15);

    Decimator<double> odd;
    odd.initialize (48000.0, 20000.0, 2, 81); // an odd order rounds up to 82: 83 taps + 1
    EXPECT_EQ (odd.getLength(), 84u);
}

TEST (Decimator, HeldPairsAndAnyOtherSignalGiveTheFullSum)
{
    // Noise, then the same noise held in pairs, then noise again, in blocks that do not line up
    // with the filter's chunks: every output agrees with the plain sum over its window.
    Decimator<double> d;
    d.initialize (48000.0, 0.43 * 48000.0, 2, 80);
    const auto& k = d.getCoefficients();
    const size_t n = d.getLength();

    juce::Random random (7);
    std::vector<double> stream;
    for (int i = 0; i < 3000; ++i)
        stream.push_back (random.nextDouble() * 2.0 - 1.0);
    for (int i = 0; i < 4000; ++i)
        stream.insert (stream.end(), 2, random.nextDouble() * 2.0 - 1.0);
    for (int i = 0; i < 3000; ++i)
        stream.push_back (random.nextDouble() * 2.0 - 1.0);

    std::vector<double> out (stream.size() / 2);
    for (size_t done = 0; done < out.size();)
    {
        const size_t outputs = std::min<size_t> (333, out.size() - done);
        d.decimate (stream.data() + 2 * done, out.data() + done, outputs);
        done += outputs;
    }

    std::vector<double> padded (n, 0.0);
    padded.insert (padded.end(), stream.begin(), stream.end());
    double worst = 0.0;
    for (size_t o = 0; o < out.size(); ++o)
    {
        double sum = 0.0;
        for (size_t j = 0; j < n; ++j)
            sum += k[j] * padded[2 * (o + 1) + j];
        worst = std::max (worst, std::abs (out[o] - sum));
    }
    EXPECT_LT (worst, 1.0e-12);
}

TEST (OverSampling, HoldsEachSampleTwiceIntoAFullLengthBuffer)
{
    OverSampling os;
    auto s = spec (2);
    os.prepare (s);

    juce::AudioBuffer<double> block (2, 64), oversampled;
    for (int i = 0; i < 64; ++i)
    {
        block.setSample (0, i, i + 1.0);
        block.setSample (1, i, -(i + 1.0));
    }
    os.process (block, oversampled);
    ASSERT_EQ (oversampled.getNumSamples(), 1024);
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ (oversampled.getSample (0, i), (double) (i / 2 + 1));
    EXPECT_EQ (oversampled.getMagnitude (0, 128, 1024 - 128), 0.0);
}

TEST (OverSampling, TheDirectHoldGivesTheGeneralHoldsBits)
{
    // The hold written out pair by pair against the general half-speed hold it replaces, sample
    // by sample with its position, over blocks of every kind (short, odd, full, and one longer
    // than prepared, which the general path handles), in single precision.
    OverSampling os;
    auto s = spec (2);
    os.prepare (s);
    struct Reference
    {
        float last = 0.0f;
        double position = 1.0;
    };
    std::array<Reference, 2> reference;
    juce::Random random (3);
    juce::AudioBuffer<double> oversampled;
    for (const int n : { 1, 7, 64, 511, 512, 33, 700, 2 })
    {
        SCOPED_TRACE (n);
        juce::AudioBuffer<double> block (2, n);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                block.setSample (c, i, 2.0 * random.nextDouble() - 1.0 + 1.0e-9 * i);
        os.process (block, oversampled);
        const int outputs = std::min (2 * n, oversampled.getNumSamples());
        for (int c = 0; c < 2; ++c)
        {
            auto& r = reference[(size_t) c];
            int next = 0, differing = 0;
            for (int i = 0; i < outputs; ++i)
            {
                while (r.position >= 1.0)
                {
                    r.last = next < n ? (float) block.getSample (c, next++) : r.last;
                    r.position -= 1.0;
                }
                differing += oversampled.getSample (c, i) != (double) r.last ? 1 : 0;
                r.position += 0.5;
            }
            EXPECT_EQ (differing, 0);
            EXPECT_EQ (oversampled.getMagnitude (c, outputs, oversampled.getNumSamples() - outputs), 0.0);
        }
    }
}

TEST (OverSampling, ConstantInputSettlesAtOne)
{
    OverSampling os;
    auto s = spec (2);
    os.prepare (s);
    juce::AudioBuffer<double> block (2, 256);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (block.getWritePointer (c), 1.0, 256);
    const auto out = roundTrip (os, block);
    EXPECT_NEAR (out.getSample (0, 255), 1.0, 1e-6);
    EXPECT_NEAR (out.getSample (1, 100), 1.0, 1e-6);
}

TEST (OverSampling, AnImpulsePeaksTwentySamplesLater)
{
    OverSampling os;
    auto s = spec (1);
    os.prepare (s);
    juce::AudioBuffer<double> block (1, 64);
    block.clear();
    block.setSample (0, 0, 1.0);
    const auto out = roundTrip (os, block);

    int peak = 0;
    for (int i = 1; i < 64; ++i)
        if (std::abs (out.getSample (0, i)) > std::abs (out.getSample (0, peak)))
            peak = i;
    EXPECT_EQ (peak, 20);
    EXPECT_GT (out.getSample (0, 20), out.getSample (0, 19));
    EXPECT_GT (out.getSample (0, 19), 0.3);

    // The response is symmetric about the pass's delay, so its centre of mass is that delay.
    double moment = 0.0, sum = 0.0;
    for (int i = 0; i < 64; ++i)
    {
        moment += i * out.getSample (0, i);
        sum += out.getSample (0, i);
    }
    EXPECT_NEAR (moment / sum, OverSampling::passLatency, 1e-3);
}

TEST (OverSampling, ChannelRules)
{
    // Mono: only the first decimator. More than two channels: nothing is written.
    for (juce::uint32 channels : { 1u, 3u })
    {
        OverSampling os;
        auto s = spec (channels);
        os.prepare (s);
        juce::AudioBuffer<double> block ((int) channels, 32);
        for (int c = 0; c < (int) channels; ++c)
            juce::FloatVectorOperations::fill (block.getWritePointer (c), 0.5, 32);
        const auto out = roundTrip (os, block);
        if (channels == 1)
        {
            EXPECT_NE (out.getSample (0, 31), 0.5) << "decimated (delayed) output";
        }
        else
        {
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ (out.getSample (c, 31), 0.5) << "left as it was";
        }
    }
}
