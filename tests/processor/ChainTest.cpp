// The complete chain: reported latency at every oversampling setting and rate, alignment of the
// dry path and of the host's bypass, delta, route order, saturation position, and recovery from
// non-finite input.

#include "programme/DemoProgramme.h"
#include "support/ChainFixture.h"

#include <gtest/gtest.h>

#include <complex>
#include <thread>
#include <vector>

using namespace testing_support;
using P = PluginProcessor;

namespace
{
juce::AudioBuffer<double> impulse (int channels, int length, int at = 10, double height = 0.5)
{
    juce::AudioBuffer<double> b (channels, length);
    b.clear();
    for (int c = 0; c < channels; ++c)
        b.setSample (c, at, height);
    return b;
}

int peakIndex (const juce::AudioBuffer<double>& b, int channel)
{
    int best = 0;
    for (int i = 1; i < b.getNumSamples(); ++i)
        if (std::abs (b.getSample (channel, i)) > std::abs (b.getSample (channel, best)))
            best = i;
    return best;
}

// The input through the processor's own kind of delay: the dry path's delay, then (for delta
// with the clipper) the clipper's.
juce::AudioBuffer<double> aligned (const juce::AudioBuffer<double>& input, std::vector<double> delays, double rate = 48000.0)
{
    auto out = input;
    for (const double d : delays)
    {
        FractionalDelay delay (8192);
        delay.rampSeconds = 0.000001f;
        delay.prepare ({ rate, (juce::uint32) input.getNumSamples(), (juce::uint32) input.getNumChannels() });
        delay.setDelay (d);
        delay.process (out);
    }
    return out;
}

// The latency, its fraction included, of one pass through the framework's oversampler with
// `exponent` stages.
double frameworkPass (int exponent)
{
    using OS = juce::dsp::Oversampling<double>;
    if (exponent == 1)
    {
        OS os (2);
        os.addOversamplingStage (OS::filterHalfBandFIREquiripple, 0.05f, -90.0f, 0.06f, -75.0f);
        return (double) os.getLatencyInSamples();
    }
    OS os (2, (size_t) exponent, OS::filterHalfBandFIREquiripple, true, false);
    return (double) os.getLatencyInSamples();
}

// The first moment of the squared signal about a neighbourhood of its peak: where its energy
// arrives, to a fraction of a sample.
double energyCentroid (const juce::AudioBuffer<double>& b, int channel)
{
    const int peak = peakIndex (b, channel);
    double moment = 0.0, energy = 0.0;
    for (int i = juce::jmax (0, peak - 96); i < juce::jmin (b.getNumSamples(), peak + 96); ++i)
    {
        const double e = b.getSample (channel, i) * b.getSample (channel, i);
        moment += i * e;
        energy += e;
    }
    return moment / energy;
}

// The delay of `b` against `a` in samples, from the slope of their phase difference over 2 to
// 15 kHz (a least-squares line through the origin), both analysed over the same stretch.
double delayFromPhaseSlope (const juce::AudioBuffer<double>& a, const juce::AudioBuffer<double>& b, int start, double rate)
{
    constexpr int order = 14, size = 1 << order;
    juce::dsp::FFT fft (order);
    std::vector<std::complex<float>> inA (size), inB (size), outA (size), outB (size);
    for (int i = 0; i < size; ++i)
    {
        const float w = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / (float) size);
        inA[(size_t) i] = (float) a.getSample (0, start + i) * w;
        inB[(size_t) i] = (float) b.getSample (0, start + i) * w;
    }
    fft.perform (inA.data(), outA.data(), false);
    fft.perform (inB.data(), outB.data(), false);

    double sxy = 0.0, sxx = 0.0, unwrapped = 0.0, previous = 0.0;
    bool first = true;
    for (int k = (int) std::ceil (2000.0 * size / rate); k <= (int) (15000.0 * size / rate); ++k)
    {
        const auto cross = std::complex<double> (outB[(size_t) k]) * std::conj (std::complex<double> (outA[(size_t) k]));
        const double phase = std::arg (cross);
        if (first)
            unwrapped = phase;
        else
            unwrapped += std::remainder (phase - previous, juce::MathConstants<double>::twoPi);
        previous = phase;
        first = false;
        const double omega = juce::MathConstants<double>::twoPi * k / size;
        sxy += omega * unwrapped;
        sxx += omega * omega;
    }
    return -sxy / sxx;
}
} // namespace

TEST (Chain, ReportedLatencyAtEverySettingAndRate)
{
    const double clipperShare = [] { HClipper c; c.prepare ({ 48000.0, 256, 2 }); return c.getLatency(); }();
    ASSERT_GT (clipperShare, 0.0);
    const auto nearest = [] (double exact) { return (int) std::lround (exact); };

    for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        const int hdExponent = rate <= 48000.0 ? 3 : rate <= 96000.0 ? 2 : 1;
        struct Case { float osSwitch, osType, bypass, clipper; int expected; };
        const Case cases[] = {
            { 1, 0, 0, 0, 40 },
            { 0, 0, 0, 0, 0 },
            { 1, 1, 0, 0, nearest (2 * frameworkPass (1)) },
            { 1, 2, 0, 0, nearest (2 * frameworkPass (hdExponent)) },
            { 1, 2, 1, 0, 0 },
            { 1, 0, 1, 1, 0 },
            { 1, 0, 0, 1, nearest (39.5 + clipperShare) },
            { 1, 2, 0, 1, nearest (2 * frameworkPass (hdExponent) + clipperShare) },
            { 0, 2, 0, 1, nearest (clipperShare) },
        };
        for (const auto& c : cases)
        {
            Chain chain ({ { &P::pOsButton, c.osSwitch }, { &P::pOsTypeSlider, c.osType },
                           { &P::pBypassBtn, c.bypass }, { &P::pClipperButton, c.clipper } }, rate);
            EXPECT_EQ (chain.processor.getLatencySamples(), c.expected)
                << rate << " Hz, OS " << c.osSwitch << " type " << c.osType << " bypass " << c.bypass << " clip " << c.clipper;
        }
    }
}

TEST (Chain, OversamplerIndexForHD)
{
    struct Case { double rate; int index; };
    for (const auto& c : { Case { 44100, 3 }, Case { 48000, 3 }, Case { 64000, 1 }, Case { 96000, 2 }, Case { 192000, 1 } })
    {
        Chain chain ({ { &P::pOsTypeSlider, 2.0f } }, c.rate);
        EXPECT_EQ (chain.processor.getOversamplerIndex(), c.index) << c.rate;
    }
}

TEST (Chain, LatencyFollowsSwitchesWhileRunning)
{
    Chain chain ({});
    EXPECT_EQ (chain.processor.getLatencySamples(), 40);
    setPlain (chain.processor, P::pBypassBtn, 1.0f);
    EXPECT_EQ (chain.processor.getLatencySamples(), 0);
    setPlain (chain.processor, P::pBypassBtn, 0.0f);
    EXPECT_EQ (chain.processor.getLatencySamples(), 40);
}

// Without oversampling the dry path is the input itself, bit for bit.
TEST (Chain, DryPathWithoutOversamplingIsTheInput)
{
    Chain chain ({ { &P::pOsButton, 0.0f }, { &P::paramMixSlider, 1.0f } });
    ASSERT_EQ (chain.processor.getLatencySamples(), 0);
    const auto input = noise<double> (2, 2048, 8);
    const auto output = chain.run (input);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 2048; ++i)
            ASSERT_EQ (output.getSample (c, i), input.getSample (c, i)) << "sample " << i;
}

// At every setting and rate the processed signal arrives at the reported latency within half a
// sample, and the dry path lines up with the processed path to a small fraction of a sample, so
// a parallel mix never combs. Measured at -40 dBFS, where every stage is linear.
TEST (Chain, ProcessedPathArrivesAtTheReportedLatencyAndTheDryPathLinesUpWithIt)
{
    for (const double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        for (const float type : { 0.0f, 1.0f, 2.0f })
        {
            for (const float clip : { 0.0f, 1.0f })
            {
                const Settings settings { { &P::pOsTypeSlider, type }, { &P::pClipperButton, clip } };
                const auto where = juce::String (rate) + " Hz, type " + juce::String (type) + ", clipper " + juce::String (clip);

                Chain processed (settings, rate);
                const int latency = processed.processor.getLatencySamples();
                const auto response = processed.run (impulse (2, 4096, 1000, 0.01));
                // Half a sample at most (a delay of x.5 is reported as x + 1), with a margin for the
                // measurement: HD's cascaded stages place the energy a few hundredths of a sample
                // before their exact delay.
                EXPECT_NEAR (energyCentroid (response, 0) - 1000.0, latency, 0.55) << where;
                EXPECT_NEAR (processed.processor.getExactLatency(), latency, 0.5) << where;

                auto drySettings = settings;
                drySettings.push_back ({ &P::paramMixSlider, 1.0f });
                Chain dry (drySettings, rate);
                Chain wet (settings, rate);
                auto input = noise<double> (2, 24576, 9);
                input.applyGain (0.02); // -40 dBFS RMS
                const auto dryOut = dry.run (input);
                const auto wetOut = wet.run (input);
                EXPECT_NEAR (delayFromPhaseSlope (dryOut, wetOut, 4096, rate), 0.0, 0.05) << where;
            }
        }
    }
}

// The host's own bypass delays by exactly the latency the host compensates, the clipper's share
// included, so the bypassed track stays in time with the others.
TEST (Chain, HostBypassDelaysByTheReportedLatency)
{
    for (const float type : { 0.0f, 1.0f, 2.0f })
    {
        for (const float clip : { 0.0f, 1.0f })
        {
            Chain chain ({ { &P::pOsTypeSlider, type }, { &P::pClipperButton, clip } });
            const int latency = chain.processor.getLatencySamples();
            const auto input = noise<double> (2, 1024, 3);
            const auto output = chain.run (input, true);
            for (int i = latency; i < 1024; ++i)
                ASSERT_EQ (output.getSample (1, i), input.getSample (1, i - latency)) << type << " " << clip;
        }
    }
}

TEST (Chain, DefaultsRunTheWetChainAtFortySamples)
{
    Chain chain ({});
    EXPECT_EQ (chain.processor.getLatencySamples(), 40);
    juce::AudioBuffer<double> input;
    input.makeCopyOf (programme::makeDemoMix (48000.0, 4096.0 / 48000.0));
    const auto output = chain.run (input);
    // Coloured, but the same programme at about the same level, 40 samples later.
    double cross = 0.0, outEnergy = 0.0, inEnergy = 0.0;
    for (int i = 40; i < 4096; ++i)
    {
        cross += output.getSample (0, i) * input.getSample (0, i - 40);
        outEnergy += std::pow (output.getSample (0, i), 2.0);
        inEnergy += std::pow (input.getSample (0, i - 40), 2.0);
    }
    EXPECT_GT (cross / std::sqrt (outEnergy * inEnergy), 0.99);
    EXPECT_NEAR (10.0 * std::log10 (outEnergy / inEnergy), 0.0, 1.0);
    EXPECT_NE (output.getSample (0, 1000), input.getSample (0, 960));
}

TEST (Chain, DeltaIsTheProcessedSignalMinusTheAlignedInput)
{
    for (float clip : { 0.0f, 1.0f })
    {
        Settings settings { { &P::paramSaturationSlider, 1.2f }, { &P::pClipperButton, clip }, { &P::paramClipperSlider, -6.0f } };
        Chain plain (settings);
        settings.push_back ({ &P::paramDeltaButton, 1.0f });
        Chain delta (settings);

        const auto input = noise<double> (2, 2048, 5);
        const auto processed = plain.run (input);
        const auto difference = delta.run (input);
        std::vector<double> delays { 2.0 * OverSampling::passLatency };
        if (clip != 0.0f)
            delays.push_back (plain.processor.getClipper().getLatency());
        const auto reference = aligned (input, delays);
        for (int i = 100; i < 2048; ++i)
            ASSERT_NEAR (difference.getSample (0, i), processed.getSample (0, i) - reference.getSample (0, i), 1e-12)
                << "clipper " << clip << " sample " << i;
    }
}

TEST (Chain, RouteDecidesWhetherMainOutScalesTheDrySignal)
{
    struct Case { float route; double gain; };
    for (const auto& c : { Case { 1.0f, 1.0 }, Case { 0.0f, (double) std::pow (10.0f, -6.0f / 20.0f) } })
    {
        Chain chain ({ { &P::paramRoutSwitchButton, c.route }, { &P::paramMixSlider, 1.0f }, { &P::paramMainOutSlider, -6.0f } });
        const auto input = noise<double> (2, 1024, 6);
        const auto output = chain.run (input);
        const auto reference = aligned (input, { 2.0 * OverSampling::passLatency });
        for (int i = 100; i < 1024; ++i)
            ASSERT_NEAR (output.getSample (0, i), reference.getSample (0, i) * c.gain, 1e-12) << "route " << c.route;
    }
}

TEST (Chain, SaturationAfterTheMakeUpGainSaturatesHarder)
{
    auto distortion = [] (float position)
    {
        Chain clean ({ { &P::paramSatPosBtn, position } });
        Chain driven ({ { &P::paramSatPosBtn, position }, { &P::paramSaturationSlider, 1.5f } });
        juce::AudioBuffer<double> sine (2, 8192);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 8192; ++i)
                sine.setSample (c, i, 0.7 * std::sin (0.05 * i));
        // What is left of the driven output once the best-fitting copy of the clean output is
        // taken away: the harmonics, not the level.
        const auto a = clean.run (sine), b = driven.run (sine);
        double ab = 0.0, aa = 0.0, bb = 0.0;
        for (int i = 4096; i < 8192; ++i)
        {
            ab += a.getSample (0, i) * b.getSample (0, i);
            aa += a.getSample (0, i) * a.getSample (0, i);
            bb += b.getSample (0, i) * b.getSample (0, i);
        }
        return 1.0 - ab * ab / (aa * bb);
    };
    EXPECT_GT (distortion (1.0f), 4.0 * distortion (0.0f));
}

TEST (Chain, MonoAndStereoRunTheChain)
{
    for (int channels : { 1, 2 })
    {
        Chain chain ({ { &P::paramSweetButton, 1.0f }, { &P::paramO2Button, 1.0f }, { &P::paramO2Slider, 80.0f },
                       { &P::pClipperButton, 1.0f } }, 44100.0, 128, channels);
        const auto output = chain.run (noise<double> (channels, 4096, 7));
        EXPECT_GT (output.getRMSLevel (channels - 1, 1024, 3072), 0.05);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < 4096; ++i)
                ASSERT_TRUE (std::isfinite (output.getSample (c, i)));
    }
}

TEST (Chain, NonFiniteInputDoesNotPoisonTheProcessor)
{
    Chain chain ({ { &P::paramSweetButton, 1.0f }, { &P::paramOomphButton, 1.0f }, { &P::paramPoomphButton, 1.0f },
                   { &P::paramO2Button, 1.0f }, { &P::pClipperButton, 1.0f }, { &P::pOsTypeSlider, 2.0f } });
    auto bad = noise<double> (2, 256, 1);
    bad.setSample (0, 3, std::numeric_limits<double>::quiet_NaN());
    bad.setSample (1, 100, std::numeric_limits<double>::infinity());
    bad.setSample (0, 200, -std::numeric_limits<double>::infinity());
    chain.run (bad);

    const int latency = chain.processor.getLatencySamples();
    const auto output = chain.run (noise<double> (2, 256 + latency + 512, 2));
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < output.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (output.getSample (c, i))) << c << " " << i;
    EXPECT_GT (output.getRMSLevel (0, 256 + latency, 512), 0.05) << "and not silent";
}

// A broken file or plug-in upstream can send any number at all: once the input is normal again,
// so is the output, within a block plus the latency (the state the spike left must not ring on).
TEST (Chain, AbsurdlyLargeInputIsForgottenWithinABlockAndTheLatency)
{
    const Settings everyStage { { &P::paramSweetButton, 1.0f }, { &P::paramOomphButton, 1.0f }, { &P::paramPoomphButton, 1.0f },
                                { &P::paramO2Button, 1.0f }, { &P::pClipperButton, 1.0f }, { &P::pOsTypeSlider, 2.0f },
                                { &P::paramMixSlider, 0.5f } };
    const Settings hotDrive { { &P::paramSweetButton, 1.0f }, { &P::paramOomphButton, 1.0f }, { &P::paramPoomphButton, 1.0f },
                              { &P::paramGainInSlider, 24.0f }, { &P::paramSaturationSlider, 1.5f } };
    struct Case { double value; int length; };
    const Case cases[] = { { 1.0e30, 1 }, { -1.0e30, 1 }, { 1.0e6, 1 }, { 1000.0, 1 }, { 1.0e30, 256 }, { 1.0e12, 600 } };
    constexpr int spikeAt = 1000, total = 48000;

    for (const auto* settings : { &everyStage, &hotDrive })
    {
        for (const auto& c : cases)
        {
            Chain reference (*settings), hit (*settings);
            auto input = noise<double> (2, total, 3);
            input.applyGain (0.3);
            auto spiked = input;
            for (int i = spikeAt; i < spikeAt + c.length; ++i)
                spiked.setSample (0, i, c.value);

            const auto expected = reference.run (input);
            const auto output = hit.run (spiked);
            // From then on, in every stretch of 1024 samples, no louder than without the spike
            // (within 3 dB).
            const int normalFrom = spikeAt + c.length + hit.blockSize + hit.processor.getLatencySamples();
            for (int start = normalFrom; start + 1024 <= total; start += 1024)
                ASSERT_LE (output.getMagnitude (0, start, 1024), 1.41 * expected.getMagnitude (0, start, 1024))
                    << c.value << " x " << c.length << ": still abnormal " << start - normalFrom << " samples later";
        }
    }
}

// "VINT." saturates only each block's own oversampled samples, never the rest of a buffer sized
// for the largest block: short blocks sound as blocks of the prepared size do.
TEST (Chain, ShortBlocksAtVintageSoundTheSameWhateverSizeWasPrepared)
{
    const Settings vintage { { &P::paramSaturationSlider, 1.0f }, { &P::paramGainInSlider, 12.0f },
                             { &P::paramSweetButton, 1.0f }, { &P::paramO2Button, 1.0f } };
    const auto input = noise<double> (2, 8192, 4);
    std::vector<juce::AudioBuffer<double>> outputs;
    for (const int prepared : { 64, 512, 4096 })
    {
        ManualClockDriftSource clock;
        PluginProcessor processor;
        processor.setDriftSource (&clock);
        for (const auto& [id, value] : vintage)
            setPlain (processor, *id, value);
        processor.prepareToPlay (48000.0, prepared);
        processor.prepareToPlay (48000.0, prepared);

        // The same history for all: 64-sample blocks of silence, then of the input.
        auto output = input;
        juce::MidiBuffer midi;
        for (int start = -4096; start < input.getNumSamples(); start += 64)
        {
            juce::AudioBuffer<double> silence (2, 64);
            silence.clear();
            juce::AudioBuffer<double> piece (output.getArrayOfWritePointers(), 2, juce::jmax (0, start), 64);
            clock.advance (1);
            processor.processBlock (start < 0 ? silence : piece, midi);
        }
        outputs.push_back (output);
    }
    for (size_t k = 1; k < outputs.size(); ++k)
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_EQ (outputs[k].getSample (c, i), outputs[0].getSample (c, i)) << k << " " << c << " " << i;
}

// Automation from a host's own thread: once the audio runs with the new latency, the host's
// reading of it follows, without the message thread.
TEST (Chain, ALatencyChangeIsReportedOnceTheAudioRunsWithIt)
{
    Chain chain ({ { &P::paramMixSlider, 1.0f } }); // all dry: the input delayed by the running latency
    ASSERT_EQ (chain.processor.getLatencySamples(), 40);

    for (const float type : { 2.0f, 1.0f, 0.0f })
    {
        std::thread automation ([&] { setPlain (chain.processor, P::pOsTypeSlider, type); });
        automation.join();

        const auto output = chain.run (impulse (2, 1024, 100));
        const double running = energyCentroid (output, 0) - 100.0;
        const auto follows = [&] { return std::abs (chain.processor.getLatencySamples() - running) <= 0.5 + 1e-9; };
        for (int wait = 0; wait < 400 && ! follows(); ++wait)
            juce::Thread::sleep (5);
        EXPECT_TRUE (follows()) << "OS Type " << type << ": reported " << chain.processor.getLatencySamples() << ", running " << running;
    }
}

TEST (Chain, BlocksLongerThanPreparedAreProcessedInPieces)
{
    Chain chain ({ { &P::pOsTypeSlider, 2.0f }, { &P::pClipperButton, 1.0f } }, 48000.0, 64);
    auto big = noise<double> (2, 1000, 9);
    juce::MidiBuffer midi;
    chain.processor.processBlock (big, midi);
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE (std::isfinite (big.getSample (0, i)));
}
