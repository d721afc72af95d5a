// Cost of the "Sweet" equaliser modules and the clipper per stereo frame at 48 kHz, 512-sample
// blocks. Read the "per_frame" column (seconds per frame, n = nanoseconds).

#include "processor/HClipper.h"
#include "equaliser/SweetConfiguration.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;
// Shared by the module's constructor, its prepareToPlay and the clipper's prepare.
const juce::dsp::ProcessSpec spec { rate, block, 2 };

// Louder than the DSP bench's block: peaks of up to about 0.85 pass the clipper's -3 dB threshold
// (about 0.71), so the clipping and knee paths are exercised.
juce::AudioBuffer<double> programme()
{
    juce::AudioBuffer<double> b (2, block);
    juce::Random random (3);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < block; ++i)
            b.setSample (c, i, 0.8 * std::sin (0.01 * i + c) + 0.1 * (random.nextDouble() - 0.5));
    return b;
}

// The same seconds-per-frame counter, always over one 512-frame block.
void perFrame (benchmark::State& state)
{
    state.counters["per_frame"] = benchmark::Counter ((double) block,
                                                      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void module (benchmark::State& state, const juce::String& name)
{
    HaldenModule m (name, spec);
    // Configured before prepareToPlay, the order kept here.
    SweetConfiguration::configure (m);
    m.prepareToPlay (spec);
    // Sweet at 50 %, as the processor sets it.
    m.bands[2].gainStep = 35.75f;
    m.checkTheStateOfBandThree (0.0f, -1.0f);
    // Passes 25 × 0.3575 = 8.9375 and 19.9 × 0.3575 ≈ 7.114, the 50 % scaling applied to each.
    m.parameterChanged (48, 25.0f * 0.3575f);
    m.parameterChanged (46, 19.9f * 0.3575f);
    m.shelfPosition = 35.75f;
    m.checkTheStateOfHighshelf (0.0f, 0.0f);

    auto input = programme();
    juce::AudioBuffer<double> buffer (2, block);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        // Refilled each iteration, so every block processed is the same programme rather than the
        // previous output.
        buffer.makeCopyOf (input, true);
        m.processBlockInDouble (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    perFrame (state);
}

void HaldenModuleMid (benchmark::State& state) { module (state, SweetConfiguration::midName); }
void HaldenModuleSide (benchmark::State& state) { module (state, SweetConfiguration::sideName); }
void HaldenModuleStereo (benchmark::State& state) { module (state, SweetConfiguration::stereoName); }

void HClipperWithKnee (benchmark::State& state)
{
    HClipper clipper;
    clipper.prepare (spec);
    clipper.thresholdDb = -3.0;
    clipper.kneeDb = 6.0;
    auto input = programme();
    juce::AudioBuffer<double> buffer (2, block);
    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        // Counted inside the timed loop, so the per-frame figure includes this per-block call.
        clipper.advanceDisplay (block);
        clipper.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    perFrame (state);
}
} // namespace

BENCHMARK (HaldenModuleMid);
BENCHMARK (HaldenModuleSide);
BENCHMARK (HaldenModuleStereo);
BENCHMARK (HClipperWithKnee);

BENCHMARK_MAIN();
