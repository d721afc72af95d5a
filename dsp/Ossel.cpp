#include "Ossel.h"
#include "ClipKernels.h"
#include "HeldInPairs.h"
#include "LibrarySine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

const float kGainCompensate = 0.6309573650360107f;    // -4 dB
const float kAltGainCompensate = 1.5848932266235352f; // +4 dB

Ossel::Ossel (stk::Stk* rateHolder)
    : dcBlockers { OnePoleLP (rateHolder, silentStageOutput), OnePoleLP (rateHolder, silentStageOutput) }
{
    for (auto& s : volumeSmoothers)
        s.setCurrentAndTargetValue (0.0);
}

void Ossel::setCascadeMode (int mode)
{
    if (cascadeMode == mode)
        return;
    if (mode == clipCascade)
        cascadeFunction = &Ossel::satClipCascade;
    else if (mode == stageCascade)
        cascadeFunction = &Ossel::satStageCascade;
    cascadeMode = mode;
}

void Ossel::prepare (double rate)
{
    sampleRate = (int) rate;
    for (auto& blocker : dcBlockers)
        blocker.setCutoff ((double) kDCBlockerFc);
    for (auto& s : volumeSmoothers)
    {
        s.reset ((int) std::floor (0.05 * rate));
        s.setCurrentAndTargetValue (0.0);
    }
}

void Ossel::setVolume (float v)
{
    const float clamped = v > 0.0001f ? juce::jmin (v, 1.0f) : 0.0f;
    volume = clamped;
    renderFunction = &Ossel::satRender;
    for (auto& s : volumeSmoothers)
        s.setTargetValue ((double) clamped);
}

void Ossel::forgetSignal() noexcept
{
    for (auto& blocker : dcBlockers)
        blocker.setState (silentStageOutput);
    for (auto& s : volumeSmoothers)
        s.setCurrentAndTargetValue ((double) volume);
}

void Ossel::satRender (double& sample, int channel) noexcept
{
    if (channel < 0 || channel > 1)
        return;

    const float g = (float) volumeSmoothers[(size_t) channel].getNextValue();
    const float x = (float) ((double) g * sample);
    const double y = (this->*cascadeFunction) ((double) x, channel);
    sample = (double) (1.0f - g) * sample + y;
}

namespace
{
bool sameBits (float a, float b) noexcept
{
    std::uint32_t x = 0, y = 0;
    std::memcpy (&x, &a, sizeof (x));
    std::memcpy (&y, &b, sizeof (y));
    return x == y;
}

// The smoother's next values: while it stands still, its target every time, as it would give them
// one by one.
void nextVolumes (juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear>& smoother, double* volumes, int n) noexcept
{
    if (smoother.isSmoothing())
        for (int i = 0; i < n; ++i)
            volumes[i] = smoother.getNextValue();
    else
        std::fill (volumes, volumes + n, smoother.getTargetValue());
}

// The clip cascade over a chunk of at most 64 samples. The curve depends on nothing but the
// sample and its volume, so a chunk held in pairs (a held signal at a steady volume, as the hold
// oversampler gives the saturators) is curved once per pair and copied.
void clipChunk (double* samples, const double* volumes, int numSamples, bool steadyVolume) noexcept
{
    std::array<double, 32> once {}, onceVolumes {};
    if (numSamples > (int) (2 * once.size()) || ! heldInPairs (samples, (size_t) numSamples)
        || (! steadyVolume && ! heldInPairs (volumes, (size_t) numSamples)))
    {
        clip_kernels::clipRun (samples, volumes, numSamples);
        return;
    }
    const int pairs = numSamples / 2;
    for (int k = 0; k < pairs; ++k)
    {
        once[(size_t) k] = samples[2 * k];
        onceVolumes[(size_t) k] = volumes[2 * k];
    }
    clip_kernels::clipRun (once.data(), onceVolumes.data(), pairs);
    for (int k = 0; k < pairs; ++k)
        samples[2 * k] = samples[2 * k + 1] = once[(size_t) k];
}
} // namespace

double Ossel::clipCascadeThird (double square) noexcept
{
    return clip_kernels::third (square);
}

void Ossel::stageChunk (const double* x, int n, int channel, double* volumes, float* curved) noexcept
{
    // The curves of the whole chunk come first; the DC blocker, which runs in order, follows.
    // Each distinct input is curved once: the hold oversampler holds every sample twice, and
    // silence repeats.
    nextVolumes (volumeSmoothers[(size_t) channel], volumes, n);

    std::array<float, chunkLength> inputs;
    for (int i = 0; i < n; ++i)
        inputs[(size_t) i] = (float) ((double) (float) volumes[i] * x[i]);

    // Held in pairs (the hold oversampler's signal at a steady volume): each pair curved once.
    if (heldInPairs (inputs.data(), (size_t) n))
    {
        std::array<float, chunkLength / 2> once {}, shapes;
        const int pairs = n / 2;
        for (int k = 0; k < pairs; ++k)
            once[(size_t) k] = inputs[(size_t) (2 * k)];
        stageShapes (once.data(), shapes.data(), pairs);
        for (int k = 0; k < pairs; ++k)
            curved[2 * k] = curved[2 * k + 1] = shapes[(size_t) k];
        return;
    }

    // Without a repeat (a free signal at the base rate) the chunk is curved as it stands.
    int repeats = 0;
    for (int i = 1; i < n; ++i)
        repeats += sameBits (inputs[(size_t) i], inputs[(size_t) i - 1]) ? 1 : 0;
    if (repeats == 0)
    {
        stageShapes (inputs.data(), curved, n);
        return;
    }

    std::array<float, chunkLength> distinct, shapes;
    std::array<int, chunkLength> shapeOf;
    distinct[0] = inputs[0];
    shapeOf[0] = 0;
    int count = 1;
    for (int i = 1; i < n; ++i)
    {
        if (! sameBits (inputs[(size_t) i], distinct[(size_t) count - 1]))
            distinct[(size_t) count++] = inputs[(size_t) i];
        shapeOf[(size_t) i] = count - 1;
    }
    stageShapes (distinct.data(), shapes.data(), count);
    for (int i = 0; i < n; ++i)
        curved[i] = shapes[(size_t) shapeOf[(size_t) i]];
}

inline double Ossel::blockAndBlend (double x, double volume, float curved, OnePoleLP::Running& blocker) noexcept
{
    const float g = (float) volume;
    const auto out = (float) ((double) curved - blocker.process ((double) curved));
    return (double) (1.0f - g) * x + (double) (out * kAltGainCompensate);
}

// One channel of one saturator in the stage cascade.
struct Ossel::StageLane
{
    Ossel* ossel;
    double* x;
    int channel;
};

template <size_t count>
void Ossel::runStageLanes (const std::array<StageLane, count>& lanes, int numSamples) noexcept
{
    // A chunk's curves come first; the DC blockers, which run in order, follow. The lanes'
    // blockers step together: each is a chain of dependent operations, and chains side by side
    // keep the processor busy while any one of them waits. The blockers' states are local, so
    // that they stay in registers while the samples are written.
    std::array<OnePoleLP::Running, count> blockers;
    std::array<std::array<double, chunkLength>, count> volumes;
    std::array<std::array<float, chunkLength>, count> curved;
    for (size_t k = 0; k < count; ++k)
        blockers[k] = lanes[k].ossel->dcBlockers[(size_t) lanes[k].channel].start();
    for (int start = 0; start < numSamples; start += chunkLength)
    {
        const int n = juce::jmin (chunkLength, numSamples - start);
        for (size_t k = 0; k < count; ++k)
            lanes[k].ossel->stageChunk (lanes[k].x + start, n, lanes[k].channel, volumes[k].data(), curved[k].data());
        for (int i = 0; i < n; ++i)
            for (size_t k = 0; k < count; ++k)
                lanes[k].x[start + i] = blockAndBlend (lanes[k].x[start + i], volumes[k][(size_t) i], curved[k][(size_t) i], blockers[k]);
    }
    for (size_t k = 0; k < count; ++k)
        lanes[k].ossel->dcBlockers[(size_t) lanes[k].channel].finish (blockers[k]);
}

void Ossel::renderClip (double* samples, int numSamples, int channel) noexcept
{
    // The volume ramp is worked out for a chunk first, then the curve runs over the chunk.
    std::array<double, chunkLength> volumes;
    auto& smoother = volumeSmoothers[(size_t) channel];
    for (int start = 0; start < numSamples; start += chunkLength)
    {
        const int n = juce::jmin (chunkLength, numSamples - start);
        auto* x = samples + start;
        const bool steady = ! smoother.isSmoothing();
        if (steady && smoother.getCurrentValue() == 0.0)
        {
            // At a steady volume of zero the clip cascade's blend is the sample plus a zero of
            // its sign (NaN for an infinite one): the same bits, without the curve.
            for (int i = 0; i < n; ++i)
                x[i] += 0.0 * x[i];
            continue;
        }
        nextVolumes (smoother, volumes.data(), n);
        clipChunk (x, volumes.data(), n, steady);
    }
}

void Ossel::renderBlock (double* samples, int numSamples, int channel) noexcept
{
    if (renderFunction == &Ossel::cleanRender || channel < 0 || channel > 1)
        return;
    if (cascadeFunction == &Ossel::satStageCascade)
    {
        runStageLanes (std::array<StageLane, 1> { { { this, samples, channel } } }, numSamples);
    }
    else
    {
        renderClip (samples, numSamples, channel);
    }
}

void Ossel::renderChannels (double* const* channels, int numChannels, int numSamples) noexcept
{
    if (numChannels >= 2)
        renderStereo (channels[0], channels[1], numSamples);
    else if (numChannels == 1)
        renderBlock (channels[0], numSamples, 0);
}

void Ossel::renderStereo (double* left, double* right, int numSamples) noexcept
{
    if (renderFunction == &Ossel::cleanRender)
        return;
    if (cascadeFunction != &Ossel::satStageCascade)
    {
        renderClip (left, numSamples, 0);
        renderClip (right, numSamples, 1);
        return;
    }
    runStageLanes (std::array<StageLane, 2> { { { this, left, 0 }, { this, right, 1 } } }, numSamples);
}

void Ossel::renderTwo (Ossel& first, double* const* firstChannels, Ossel& second, double* const* secondChannels,
                       int numChannels, int numSamples) noexcept
{
    const auto stageRunning = [] (const Ossel& o)
    { return o.renderFunction != &Ossel::cleanRender && o.cascadeFunction == &Ossel::satStageCascade; };
    if (numChannels < 2 || ! stageRunning (first) || ! stageRunning (second))
    {
        first.renderChannels (firstChannels, numChannels, numSamples);
        second.renderChannels (secondChannels, numChannels, numSamples);
        return;
    }
    runStageLanes (std::array<StageLane, 4> { { { &first, firstChannels[0], 0 }, { &first, firstChannels[1], 1 },
                                                { &second, secondChannels[0], 0 }, { &second, secondChannels[1], 1 } } },
                   numSamples);
}

double Ossel::satClipCascade (double x, int) noexcept
{
    return clipCurve ((float) x);
}

double Ossel::satStageCascade (double x, int channel) noexcept
{
    return stageCurve ((float) x, channel);
}

inline double Ossel::clipCurve (float x) const noexcept
{
    float a = juce::jlimit (-1.0f, 1.0f, x);
    for (int pass = 0; pass < 3; ++pass)
    {
        const float squared = a * a;
        a = (float) ((1.0 - (double) squared / 3.0) * (1.5 * (double) a));
    }
    return (double) (a * kGainCompensate);
}

float Ossel::stageShape (float x) noexcept
{
    const float b = std::sin (x);
    const float b8 = b * b * b * b * b * b * b * b;
    const float c1 = std::sin (b + std::abs (b8) - 0.1f);
    const float c4 = c1 * c1 * c1 * c1;
    const float d = std::sin (c1 + std::abs (c4) - 0.1f);
    return std::abs (d * d) + d - 0.1f;
}

void Ossel::stageShapes (const float* x, float* shapes, int count) noexcept
{
    // stageShape over a run, one step at a time for every value: the same operations on each,
    // with the library's sine worked out for the whole run at once.
    std::array<float, chunkLength> b, c1, d;
    for (int start = 0; start < count; start += chunkLength)
    {
        const int n = juce::jmin (chunkLength, count - start);
        const float* in = x + start;
        float* out = shapes + start;
        LibrarySine::apply (in, b.data(), n);
        for (size_t j = 0; j < (size_t) n; ++j)
        {
            const float b8 = b[j] * b[j] * b[j] * b[j] * b[j] * b[j] * b[j] * b[j];
            c1[j] = b[j] + std::abs (b8) - 0.1f;
        }
        LibrarySine::apply (c1.data(), c1.data(), n);
        for (size_t j = 0; j < (size_t) n; ++j)
        {
            const float c4 = c1[j] * c1[j] * c1[j] * c1[j];
            d[j] = c1[j] + std::abs (c4) - 0.1f;
        }
        LibrarySine::apply (d.data(), d.data(), n);
        for (size_t j = 0; j < (size_t) n; ++j)
            out[j] = std::abs (d[j] * d[j]) + d[j] - 0.1f;
    }
}

inline double Ossel::stageCurve (float x, int channel) noexcept
{
    const float e = stageShape (x);
    float out = e;
    if (channel == 0 || channel == 1)
    {
        const double s = dcBlockers[(size_t) channel].process ((double) e);
        out = (float) ((double) e - s);
    }
    return (double) (out * kAltGainCompensate);
}
