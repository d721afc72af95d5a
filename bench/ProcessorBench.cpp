// Cost of the whole processor per stereo frame at 48 kHz in 512-sample blocks, through the host's
// float entry point: the default settings, every stage on, and each oversampling type with every
// stage on. Read the "per_frame" column (seconds per frame, n = nanoseconds).

#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

struct Setting
{
    const juce::String& id;
    float value;
};

// Each setting goes in through convertTo0to1, so values are given in the parameter's own units
// (for example -3 for the clipper slider). Parameters are set before prepareToPlay, so the
// processor prepares with them already in place.
void chain (benchmark::State& state, std::initializer_list<Setting> settings)
{
    PluginProcessor processor;
    for (const auto& s : settings)
    {
        auto* p = processor.getValueTreeState().getParameter (s.id);
        p->setValueNotifyingHost (p->convertTo0to1 (s.value));
    }
    processor.prepareToPlay (rate, block);

    juce::AudioBuffer<float> input (2, block), buffer (2, block);
    // A fixed seed gives every run and every benchmark the same noise on top of the two sines.
    juce::Random random (5);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < block; ++i)
            input.setSample (c, i, (float) (0.7 * std::sin (0.013 * i + c) + 0.1 * (random.nextDouble() - 0.5)));

    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        // processBlock works in place, so the input is copied back before each call; otherwise
        // each iteration would process the previous output.
        buffer.makeCopyOf (input, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    // This gives block frames per iteration as a rate, then inverted into seconds per frame: an
    // iteration of 51.2 µs reads as 51.2e-6 / 512 = 100 ns.
    state.counters["per_frame"] = benchmark::Counter ((double) block,
                                                      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

using P = PluginProcessor;

// The three benchmarks below pass 0, 1 and 2 as the oversampling type value.
void everyStageOn (benchmark::State& state, float oversamplingType)
{
    chain (state, { { P::pOsTypeSlider, oversamplingType }, { P::paramSaturationSlider, 0.8f },
                    { P::paramSweetButton, 1.0f }, { P::pSweetSlider, 50.0f }, { P::paramO2Button, 1.0f },
                    { P::paramO2Slider, 50.0f }, { P::paramOomphButton, 1.0f }, { P::paramOomphSlider, 30.0f },
                    { P::pOomphSmoothingSldr, 50.0f }, { P::paramPoomphButton, 1.0f },
                    { P::pPoomphSmoothingSldr, 50.0f }, { P::pClipperButton, 1.0f }, { P::paramClipperSlider, -3.0f },
                    { P::pKneeSlider, 4.0f }, { P::paramMixSlider, 0.2f } });
}

// An empty list changes no parameter, so this measures the processor's defaults.
void ChainDefaults (benchmark::State& state) { chain (state, {}); }
void ChainEveryStageVint (benchmark::State& state) { everyStageOn (state, 0.0f); }
void ChainEveryStageInt (benchmark::State& state) { everyStageOn (state, 1.0f); }
void ChainEveryStageHd (benchmark::State& state) { everyStageOn (state, 2.0f); }
} // namespace

BENCHMARK (ChainDefaults);
BENCHMARK (ChainEveryStageVint);
BENCHMARK (ChainEveryStageInt);
BENCHMARK (ChainEveryStageHd);

int main (int argc, char** argv)
{
    // The processor's preset start-up writes into the home folder: use a throw-away one.
    auto home = juce::File::createTempFile ("brenmoor-bench-home");
    home.createDirectory();
    // HOME is redirected before any processor exists, so their preset start-up writes only into
    // the temporary folder.
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        benchmark::Initialize (&argc, argv);
        // Unknown arguments make the program exit with 1 without running any benchmark.
        if (! benchmark::ReportUnrecognizedArguments (argc, argv))
            benchmark::RunSpecifiedBenchmarks();
        else
            result = 1;
        benchmark::Shutdown();
    }
    home.deleteRecursively();
    return result;
}
