// Cost of the DSP building blocks per stereo frame at 48 kHz, 512-sample blocks.
// Read the "per_frame" column (seconds per frame, printed with an SI prefix: n = nanoseconds).

#include "dsp/MDelayLine2.h"
#include "dsp/MIIR2.h"
#include "dsp/Ossel.h"
#include "dsp/OverSampling.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

juce::AudioBuffer<double> programme()
{
    juce::AudioBuffer<double> b (2, block);
    juce::Random random (3);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < block; ++i)
            b.setSample (c, i, 0.5 * std::sin (0.01 * i + c) + 0.05 * (random.nextDouble() - 0.5));
    return b;
}

// kIsIterationInvariantRate multiplies the value by the iteration count and divides by elapsed
// time, giving frames per second, and kInvert turns that into seconds per frame: 512 frames taking
// 5 µs an iteration reads about 9.8 ns.
void perFrame (benchmark::State& state, int framesPerIteration)
{
    state.counters["per_frame"] = benchmark::Counter ((double) framesPerIteration,
                                                      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void saturator (benchmark::State& state, int mode)
{
    // Both saturators are handed the address of this same object.
    stk::Stk rates;
    Ossel a (&rates), b (&rates);
    a.setCascadeMode (mode);
    b.setCascadeMode (mode);
    a.prepare (rate);
    b.prepare (rate);
    a.setVolume (0.6f);
    b.setVolume (0.3f);
    auto buffer = programme();

    // The buffer is processed in place and never refilled, so after the first iteration the
    // saturators run on their own earlier output.
    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
        {
            // As the processor runs them: each saturator over the channel's block in turn.
            auto* x = buffer.getWritePointer (c);
            a.renderBlock (x, block, c);
            b.renderBlock (x, block, c);
        }
        // Keeps the optimiser from dropping the processing as unused.
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    perFrame (state, block);
}

void OsselClipCascadePair (benchmark::State& state) { saturator (state, Ossel::clipCascade); }
void OsselStageCascadePair (benchmark::State& state) { saturator (state, Ossel::stageCascade); }

void MIIR2Process (benchmark::State& state)
{
    MIIR2 filter (MIIR2::peak);
    filter.prepare ({ rate, block, 2 }, 0);
    filter.setFilterFreq (60.0f, -1.0f);
    filter.setQGain (1.4f, -1.0f);
    auto buffer = programme();
    for (auto _ : state)
    {
        // The value never changes, so the figure includes the cost of one coefficient update per
        // block on top of the filtering.
        filter.setFilterFreq (60.0f, -1.0f); // a moving filter updates once per block
        filter.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    perFrame (state, block);
}

void DecimatorStereo (benchmark::State& state)
{
    Decimator<double> left, right;
    left.initialize (rate, 0.43 * rate, 2, 80);
    right.initialize (rate, 0.43 * rate, 2, 80);
    // The input is twice the length of the output. Both decimators read the same input and write
    // into one output, which matters only for timing, not for the results.
    std::vector<double> in (2 * block, 0.25), out (block);
    for (auto _ : state)
    {
        left.decimate (in.data(), out.data(), block);
        right.decimate (in.data(), out.data(), block);
        benchmark::DoNotOptimize (out.data());
    }
    perFrame (state, block);
}

void OverSamplingUpAndDown (benchmark::State& state)
{
    OverSampling os;
    juce::dsp::ProcessSpec spec { rate, block, 2 };
    os.prepare (spec);
    auto buffer = programme();
    juce::AudioBuffer<double> oversampled;
    for (auto _ : state)
    {
        // Up then down each iteration, reusing the same oversampled buffer, so the figure is the
        // round trip.
        os.process (buffer, oversampled);
        os.decimator (buffer, oversampled);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    perFrame (state, block);
}

void DelayLinePushPop (benchmark::State& state)
{
    MDelayLine2 line (4096);
    line.prepare ({ rate, block, 2 });
    line.setDelay (40.0);
    auto buffer = programme();
    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
        {
            auto* x = buffer.getWritePointer (c);
            for (int i = 0; i < block; ++i)
            {
                // Push comes before pop for each sample, so each read follows the newest write on
                // that channel.
                line.pushSample (c, x[i]);
                x[i] = line.popSample (c);
            }
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    perFrame (state, block);
}
} // namespace

BENCHMARK (OsselClipCascadePair);
BENCHMARK (OsselStageCascadePair);
BENCHMARK (MIIR2Process);
BENCHMARK (DecimatorStereo);
BENCHMARK (OverSamplingUpAndDown);
BENCHMARK (DelayLinePushPop);

BENCHMARK_MAIN();
