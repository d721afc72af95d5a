// The polyphase half-band oversampler against the framework's own, side by side: the same output
// (to rounding) and the same latency for every configuration the processor and the clipper use.

#include "dsp/HalfBandOversampler.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace
{
using Framework = juce::dsp::Oversampling<double>;

struct Configuration
{
    const char* name;
    std::function<std::unique_ptr<Framework> (size_t)> framework;
    std::function<std::unique_ptr<HalfBandOversampler> (size_t)> ours;
};

// The stage the saturators use at 2x, and the maximum-quality stacks at 1x, 4x and 8x, built
// both ways the code builds them (the exponent constructor and stage by stage).
std::vector<Configuration> configurations()
{
    auto single = [] (auto& os) { os.addOversamplingStage (0.05f, -90.0f, 0.06f, -75.0f); };
    auto stacked = [] (size_t exponent)
    {
        return Configuration {
            exponent == 2 ? "x4" : exponent == 3 ? "x8" : "x1",
            [exponent] (size_t c) { return std::make_unique<Framework> (c, exponent, Framework::filterHalfBandFIREquiripple, true, false); },
            [exponent] (size_t c) { return std::make_unique<HalfBandOversampler> (c, exponent); }
        };
    };
    return {
        { "x2",
          [] (size_t c)
          {
              auto os = std::make_unique<Framework> (c);
              os->addOversamplingStage (Framework::filterHalfBandFIREquiripple, 0.05f, -90.0f, 0.06f, -75.0f);
              return os;
          },
          [single] (size_t c)
          {
              auto os = std::make_unique<HalfBandOversampler> (c);
              single (*os);
              return os;
          } },
        stacked (0), stacked (2), stacked (3),
        { "clipper x4 stage by stage",
          [] (size_t c)
          {
              auto os = std::make_unique<Framework> (c);
              os->addOversamplingStage (Framework::filterHalfBandFIREquiripple, 0.05f, -90.0f, 0.06f, -75.0f);
              os->addOversamplingStage (Framework::filterHalfBandFIREquiripple, 0.10f, -80.0f, 0.12f, -65.0f);
              return os;
          },
          [] (size_t c)
          {
              auto os = std::make_unique<HalfBandOversampler> (c);
              os->addOversamplingStage (0.05f, -90.0f, 0.06f, -75.0f);
              os->addOversamplingStage (0.10f, -80.0f, 0.12f, -65.0f);
              return os;
          } },
    };
}

// Noise, a train of impulses and a full-scale square wave, one after another on each channel,
// the second channel offset so that the channels differ.
juce::AudioBuffer<double> programme (int channels, int length)
{
    juce::AudioBuffer<double> x (channels, length);
    std::mt19937 random (7);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
        {
            const int t = i + 97 * c;
            const int part = 3 * i / length;
            x.setSample (c, i, part == 0 ? noise (random)
                             : part == 1 ? (t % 331 == 0 ? 1.0 : 0.0)
                                         : ((t / 37) % 2 == 0 ? 1.0 : -1.0));
        }
    return x;
}

// Up, a nonlinearity on the oversampled samples (so the way down sees more than the way up's
// images), and down, block by block in varying sizes.
template <typename Oversampler>
juce::AudioBuffer<double> run (Oversampler& os, const juce::AudioBuffer<double>& input, int maximumBlock)
{
    os.initProcessing ((size_t) maximumBlock);
    auto output = input;
    const int sizes[] = { 1, maximumBlock, 17, 3, maximumBlock - 1, 64 };
    int start = 0;
    for (size_t k = 0; start < output.getNumSamples(); ++k)
    {
        const int n = std::min (sizes[k % std::size (sizes)], output.getNumSamples() - start);
        auto block = juce::dsp::AudioBlock<double> (output).getSubBlock ((size_t) start, (size_t) n);
        auto up = os.processSamplesUp (block);
        for (size_t c = 0; c < up.getNumChannels(); ++c)
            for (size_t i = 0; i < up.getNumSamples(); ++i)
                up.setSample ((int) c, (int) i, std::tanh (1.5 * up.getSample ((int) c, (int) i)));
        os.processSamplesDown (block);
        start += n;
    }
    return output;
}
} // namespace

TEST (HalfBandOversampler, MatchesTheFrameworkOversamplerSampleForSampleWithTheSameLatency)
{
    const auto input = programme (2, 6000);
    for (const auto& configuration : configurations())
    {
        SCOPED_TRACE (configuration.name);
        auto framework = configuration.framework (2);
        auto ours = configuration.ours (2);
        EXPECT_EQ (ours->getOversamplingFactor(), framework->getOversamplingFactor());
        EXPECT_EQ (ours->getLatencyInSamples(), framework->getLatencyInSamples());

        const auto expected = run (*framework, input, 256);
        const auto actual = run (*ours, input, 256);
        double worst = 0.0;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < input.getNumSamples(); ++i)
                worst = std::max (worst, std::abs (actual.getSample (c, i) - expected.getSample (c, i)));
        EXPECT_LT (worst, 1e-12);
        EXPECT_GT (expected.getMagnitude (0, input.getNumSamples()), 0.5); // the comparison saw signal
    }
}

TEST (HalfBandOversampler, ResetForgetsEverythingHeard)
{
    const auto input = programme (1, 2000);
    HalfBandOversampler os (1, 2);
    const auto first = run (os, input, 128);
    os.reset();
    const auto second = run (os, input, 128);
    for (int i = 0; i < input.getNumSamples(); ++i)
        ASSERT_EQ (first.getSample (0, i), second.getSample (0, i)) << i;
}
