// The six-second loudness window: K-weighting, channel weights, bins and their bookkeeping.

#include "dsp/LoudnessMeterAudioProcessor.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace
{
// Feeds `seconds` of a 997 Hz sine of amplitude 1 into the chosen channels, in 512-sample blocks.
void feedSine (LoudnessMeterAudioProcessor& meter, double rate, double seconds, int channels, std::initializer_list<int> active)
{
    // The length is truncated to whole samples: 6.5 s at 48 kHz is 312000 samples, which is 609
    // full blocks and a last block of 192. At 44.1 kHz it is 286650 samples, ending in a block of
    // 442.
    const int total = (int) (seconds * rate);
    juce::AudioBuffer<double> block (channels, 512);
    for (int start = 0; start < total; start += 512)
    {
        const int n = juce::jmin (512, total - start);
        // Only the final block is shorter. The last argument keeps the allocation, and the
        // existing content is not kept, which is why the clear follows.
        block.setSize (channels, n, false, false, true);
        block.clear();
        for (int c : active)
            for (int i = 0; i < n; ++i)
                block.setSample (c, i, std::sin (juce::MathConstants<double>::twoPi * 997.0 * (start + i) / rate));
        meter.processBlock (block);
    }
}
} // namespace

TEST (LoudnessMeter, FullScaleSineReadsZeroLufsAndOneChannelMinusThree)
{
    for (double rate : { 44100.0, 48000.0 })
    {
        LoudnessMeterAudioProcessor both, left;
        both.prepareToPlay ({ rate, 512, 2 });
        left.prepareToPlay ({ rate, 512, 2 });
        // 6.5 s is half a second more than the window, so the window is full of sine when it is
        // read.
        feedSine (both, rate, 6.5, 2, { 0, 1 });
        feedSine (left, rate, 6.5, 2, { 0 });
        EXPECT_NEAR (both.getWindowLoudness(), 0.0f, 0.01f) << rate;
        // The expected value is 10·log10(0.5).
        EXPECT_NEAR (left.getWindowLoudness(), -3.0103f, 0.01f) << rate; // half the power
    }
}

TEST (LoudnessMeter, SilenceStaysAtTheFloor)
{
    LoudnessMeterAudioProcessor meter;
    meter.prepareToPlay ({ 48000.0, 512, 2 });
    juce::AudioBuffer<double> silence (2, 512);
    silence.clear();
    for (int i = 0; i < 1000; ++i)
        meter.processBlock (silence);
    // With only silence, the reading sits at the -300 floor. 1000 blocks of 512 samples is about
    // 10.7 s, more than the window.
    EXPECT_EQ (meter.getWindowLoudness(), -300.0f);
}

TEST (LoudnessMeter, TheValueMovesOnlyWhenABinCompletes)
{
    LoudnessMeterAudioProcessor meter;
    meter.prepareToPlay ({ 48000.0, 512, 2 });
    // At 48 kHz a bin is 2400 samples (50 ms), and 120 bins (see BinsPerRate) make 288000 samples,
    // or six seconds.
    ASSERT_EQ (meter.getSamplesPerBin(), 2400);

    juce::AudioBuffer<double> loud (2, 2399);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 2399; ++i)
            loud.setSample (c, i, 0.5 * std::sin (0.1 * i));
    meter.processBlock (loud);
    // 2399 samples is one short of completing the first bin, so the reading has not left the
    // floor.
    EXPECT_EQ (meter.getWindowLoudness(), -300.0f) << "one sample short of the first bin";

    // A single silent sample completes the bin. The reading rises even though this sample is zero,
    // because the bin also holds the 2399 loud samples before it.
    juce::AudioBuffer<double> one (2, 1);
    one.clear();
    meter.processBlock (one);
    const float first = meter.getWindowLoudness();
    EXPECT_GT (first, -300.0f);

    // Exactly one bin from a bin boundary: one new value.
    juce::AudioBuffer<double> bin (2, 2400);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 2400; ++i)
            bin.setSample (c, i, 0.5 * std::sin (0.1 * i));
    // The test expects a higher reading once a second loud bin has completed.
    meter.processBlock (bin);
    EXPECT_GT (meter.getWindowLoudness(), first);
}

TEST (LoudnessMeter, MonoBlockAfterStereoPreparationAndSixChannelWeights)
{
    LoudnessMeterAudioProcessor mono;
    mono.prepareToPlay ({ 48000.0, 512, 2 });
    // A one-channel block fed to a meter prepared for two channels reads like the left channel
    // alone, -3.01.
    feedSine (mono, 48000.0, 6.5, 1, { 0 });
    EXPECT_NEAR (mono.getWindowLoudness(), -3.0103f, 0.01f);

    // Index 3 and 4 weigh 1.41, index 2 and 5 weigh 1.0.
    float readings[6] {};
    for (int c : { 2, 3, 4, 5 })
    {
        LoudnessMeterAudioProcessor six;
        six.prepareToPlay ({ 48000.0, 512, 6 });
        feedSine (six, 48000.0, 6.5, 6, { c });
        readings[c] = six.getWindowLoudness();
    }
    // A power weight of 1.41 is 10·log10(1.41), about 1.49 dB. That is the gap expected between
    // each weighted channel and its unweighted neighbour.
    const float weight = 10.0f * std::log10 (1.41f);
    EXPECT_NEAR (readings[3] - readings[2], weight, 0.01f);
    EXPECT_NEAR (readings[4] - readings[5], weight, 0.01f);
    EXPECT_NEAR (readings[2], -3.0103f, 0.01f);
}

TEST (LoudnessMeter, BinsPerRate)
{
    struct Case { double rate; int bins, samplesPerBin; };
    // Bins times samples per bin: 120 × 2400 = 288000, which is 6 s at 48 kHz, and 180 × 735 =
    // 132300, which is 6 s at 22.05 kHz. At 11025 Hz, 60 × 1102 = 66120, just short of 6 s.
    const Case cases[] = { { 8000, 120, 400 }, { 11025, 60, 1102 }, { 16000, 120, 800 }, { 22050, 180, 735 },
                           { 32000, 120, 1600 }, { 44100, 120, 2205 }, { 48000, 120, 2400 }, { 88200, 120, 4410 },
                           { 96000, 120, 4800 }, { 176400, 120, 8820 }, { 192000, 120, 9600 } };
    for (const auto& c : cases)
    {
        LoudnessMeterAudioProcessor meter;
        meter.prepareToPlay ({ c.rate, 512, 2 });
        EXPECT_EQ (meter.getNumberOfBins(), c.bins) << c.rate;
        EXPECT_EQ (meter.getSamplesPerBin(), c.samplesPerBin) << c.rate;
    }
}

TEST (LoudnessMeter, TheKWeightingsTwoFiltersSideBySideGiveTheirBitsInTurn)
{
    // The cascade that works both biquads and both channels sample by sample against the two
    // filters run one after the other, over blocks carrying the state on, mono and stereo,
    // including outputs small enough to be flushed to zero.
    auto make = [] (int channels)
    {
        // The second filter's numerator 1, -2, 1 puts a double zero at DC.
        std::array<SecondOrderIIRFilter, 2> pair { SecondOrderIIRFilter (1.53512485958697, -2.69169618940638, 1.19839281085285,
                                                                         -1.69065929318241, 0.73248077421585),
                                                   SecondOrderIIRFilter (1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621) };
        for (auto& f : pair)
            f.prepareToPlay (96000.0, channels);
        return pair;
    };
    juce::Random random (4);
    for (const int channels : { 1, 2 })
    {
        auto inTurn = make (channels), together = make (channels);
        for (int block = 0; block < 6; ++block)
        {
            // Block lengths are 100, 137, 174, 211, 248 and 285, so the state carries over unequal
            // block boundaries.
            const int n = 100 + 37 * block;
            juce::AudioBuffer<double> a (channels, n);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < n; ++i)
                    a.setSample (c, i, block == 3 ? 1.0e-9 * (i % 3) : 2.0 * random.nextDouble() - 1.0);
            juce::AudioBuffer<double> b (a);
            inTurn[0].processBlock (a);
            inTurn[1].processBlock (a);
            SecondOrderIIRFilter::processCascade (together[0], together[1], b);
            for (int c = 0; c < channels; ++c)
                ASSERT_EQ (0, std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (double) * (size_t) n))
                    << channels << " channels, block " << block;
        }
    }
}
