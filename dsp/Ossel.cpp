#include "Ossel.h"
#include "LibrarySine.h"
#include "VectorClones.h"

#include <cmath>
#include <cstdint>
#include <cstring>

const float kGainCompensate = 0.6309573650360107f;    // -4 dB
const float kAltGainCompensate = 1.5848932266235352f; // +4 dB
float kDCBlockerFc = 3.0f;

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

void Ossel::satRender (double& sample, int channel) noexcept
{
    if (channel < 0 || channel > 1)
        return;

    const float g = (float) volumeSmoothers[(size_t) channel].getNextValue();
    const float x = (float) ((double) g * sample);
    const double y = (this->*cascadeFunction) ((double) x, channel);
    sample = (double) (1.0f - g) * sample + y;
}

namespace ossel_loops
{
bool sameBits (float a, float b) noexcept
{
    std::uint32_t x = 0, y = 0;
    std::memcpy (&x, &a, sizeof (x));
    std::memcpy (&y, &b, sizeof (y));
    return x == y;
}

// A third of a float's square, rounded as the division rounds. With a fused multiply-add the
// division becomes a product by the rounded reciprocal and one correction step: the remainder
// s - 3q is exact in a fused operation, and q + r/3 then rounds to the quotient itself for every
// float s (each of the 2^24 significands is checked by a test).
template <bool fused>
inline double thirdOf (double s) noexcept
{
    if constexpr (fused)
    {
        constexpr double reciprocal = 1.0 / 3.0;
        const double q = s * reciprocal;
        const double r = std::fma (-3.0, q, s);
        return std::fma (r, reciprocal, q);
    }
    else
    {
        return s / 3.0;
    }
}

// The clip cascade with its blend over a run, given each sample's smoothed volume, exactly as
// the per-sample render computes it. Every sample is independent of the others, so the loop
// vectorises.
template <bool fused>
inline void clipLoop (double* samples, const double* volumes, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const float g = (float) volumes[i];
        const float x = (float) ((double) g * samples[i]);
        const float raised = x < -1.0f ? -1.0f : x; // as jlimit (-1, 1, x), NaN passing through
        float a = 1.0f < raised ? 1.0f : raised;
        for (int pass = 0; pass < 3; ++pass)
        {
            const float squared = a * a;
            a = (float) ((1.0 - thirdOf<fused> ((double) squared)) * (1.5 * (double) a));
        }
        samples[i] = (double) (1.0f - g) * samples[i] + (double) (a * kGainCompensate);
    }
}

BRENMOOR_VECTOR_CLONES
void clipRunDividing (double* samples, const double* volumes, int numSamples) noexcept
{
    clipLoop<false> (samples, volumes, numSamples);
}

#if BRENMOOR_FMA_DISPATCH
BRENMOOR_FMA_TARGET
double thirdFused (double s) noexcept
{
    return thirdOf<true> (s);
}

BRENMOOR_FMA_TARGET
void clipRunFused (double* samples, const double* volumes, int numSamples) noexcept
{
    clipLoop<true> (samples, volumes, numSamples);
}
#endif

void clipRun (double* samples, const double* volumes, int numSamples) noexcept
{
#if BRENMOOR_FMA_DISPATCH
    if (vector_clones::hasFusedMultiplyAdd)
    {
        clipRunFused (samples, volumes, numSamples);
        return;
    }
#endif
    clipRunDividing (samples, volumes, numSamples);
}

// True when every even sample and its odd neighbour, and their volumes, are the same bits: a
// held signal at a steady volume, as the hold oversampler gives the saturators.
bool heldInPairs (const double* samples, const double* volumes, int numSamples) noexcept
{
    if (numSamples % 2 != 0)
        return false;
    std::uint64_t differences = 0;
    for (int i = 0; i < numSamples; i += 2)
    {
        std::uint64_t s0 = 0, s1 = 0, v0 = 0, v1 = 0;
        std::memcpy (&s0, samples + i, sizeof (s0));
        std::memcpy (&s1, samples + i + 1, sizeof (s1));
        std::memcpy (&v0, volumes + i, sizeof (v0));
        std::memcpy (&v1, volumes + i + 1, sizeof (v1));
        differences |= (s0 ^ s1) | (v0 ^ v1);
    }
    return differences == 0;
}

// The clip cascade over a chunk of at most 64 samples. The curve depends on nothing but the
// sample and its volume, so a chunk held in pairs is curved once per pair and copied.
void clipChunk (double* samples, const double* volumes, int numSamples) noexcept
{
    std::array<double, 32> once {}, onceVolumes {};
    if (numSamples > (int) (2 * once.size()) || ! heldInPairs (samples, volumes, numSamples))
    {
        clipRun (samples, volumes, numSamples);
        return;
    }
    const int pairs = numSamples / 2;
    for (int k = 0; k < pairs; ++k)
    {
        once[(size_t) k] = samples[2 * k];
        onceVolumes[(size_t) k] = volumes[2 * k];
    }
    clipRun (once.data(), onceVolumes.data(), pairs);
    for (int k = 0; k < pairs; ++k)
        samples[2 * k] = samples[2 * k + 1] = once[(size_t) k];
}
} // namespace ossel_loops

double Ossel::clipCascadeThird (double square) noexcept
{
#if BRENMOOR_FMA_DISPATCH
    if (vector_clones::hasFusedMultiplyAdd)
        return ossel_loops::thirdFused (square);
#endif
    return ossel_loops::thirdOf<false> (square);
}

void Ossel::stageChunk (const double* x, int n, int channel, double* volumes, float* curved) noexcept
{
    // The curves of the whole chunk come first; the DC blocker, which runs in order, follows.
    // Each distinct input is curved once: the hold oversampler holds every sample twice, and
    // silence repeats.
    auto& smoother = volumeSmoothers[(size_t) channel];
    for (int i = 0; i < n; ++i)
        volumes[i] = smoother.getNextValue();

    std::array<float, chunkLength> inputs;
    for (int i = 0; i < n; ++i)
        inputs[(size_t) i] = (float) ((double) (float) volumes[i] * x[i]);

    // Without a repeat (a free signal at the base rate) the chunk is curved as it stands.
    int repeats = 0;
    for (int i = 1; i < n; ++i)
        repeats += ossel_loops::sameBits (inputs[(size_t) i], inputs[(size_t) i - 1]) ? 1 : 0;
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
        if (! ossel_loops::sameBits (inputs[(size_t) i], distinct[(size_t) count - 1]))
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

template <bool stage>
void Ossel::renderRun (double* samples, int numSamples, int channel) noexcept
{
    // The volume ramp is worked out for a chunk first, then the curve runs over the chunk.
    std::array<double, chunkLength> volumes;
    for (int start = 0; start < numSamples; start += chunkLength)
    {
        const int n = juce::jmin (chunkLength, numSamples - start);
        auto* x = samples + start;
        if constexpr (stage)
        {
            std::array<float, chunkLength> curved;
            stageChunk (x, n, channel, volumes.data(), curved.data());
            auto blocker = dcBlockers[(size_t) channel].start();
            for (int i = 0; i < n; ++i)
                x[i] = blockAndBlend (x[i], volumes[(size_t) i], curved[(size_t) i], blocker);
            dcBlockers[(size_t) channel].finish (blocker);
        }
        else
        {
            auto& smoother = volumeSmoothers[(size_t) channel];
            if (! smoother.isSmoothing() && smoother.getCurrentValue() == 0.0)
            {
                // At a steady volume of zero the clip cascade's blend is the sample plus a zero
                // of its sign (NaN for an infinite one): the same bits, without the curve.
                for (int i = 0; i < n; ++i)
                    x[i] += 0.0 * x[i];
                continue;
            }
            for (int i = 0; i < n; ++i)
                volumes[(size_t) i] = smoother.getNextValue();
            ossel_loops::clipChunk (x, volumes.data(), n);
        }
    }
}

void Ossel::renderBlock (double* samples, int numSamples, int channel) noexcept
{
    if (renderFunction == &Ossel::cleanRender || channel < 0 || channel > 1)
        return;
    if (cascadeFunction == &Ossel::satStageCascade)
        renderRun<true> (samples, numSamples, channel);
    else
        renderRun<false> (samples, numSamples, channel);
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
        renderRun<false> (left, numSamples, 0);
        renderRun<false> (right, numSamples, 1);
        return;
    }

    // The two channels' DC blockers step together: each is a chain of dependent operations, and
    // two chains side by side keep the processor busy while either one waits.
    std::array<double, chunkLength> volumesL, volumesR;
    std::array<float, chunkLength> curvedL, curvedR;
    auto blockerL = dcBlockers[0].start();
    auto blockerR = dcBlockers[1].start();
    for (int start = 0; start < numSamples; start += chunkLength)
    {
        const int n = juce::jmin (chunkLength, numSamples - start);
        auto* l = left + start;
        auto* r = right + start;
        stageChunk (l, n, 0, volumesL.data(), curvedL.data());
        stageChunk (r, n, 1, volumesR.data(), curvedR.data());
        for (int i = 0; i < n; ++i)
        {
            l[i] = blockAndBlend (l[i], volumesL[(size_t) i], curvedL[(size_t) i], blockerL);
            r[i] = blockAndBlend (r[i], volumesR[(size_t) i], curvedR[(size_t) i], blockerR);
        }
    }
    dcBlockers[0].finish (blockerL);
    dcBlockers[1].finish (blockerR);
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

    // Four DC blockers (two saturators, two channels each) step together.
    struct Lane
    {
        Ossel& ossel;
        double* x;
        int channel;
        OnePoleLP::Running blocker;
        std::array<double, chunkLength> volumes;
        std::array<float, chunkLength> curved;
    };
    std::array<Lane, 4> lanes { Lane { first, firstChannels[0], 0, first.dcBlockers[0].start(), {}, {} },
                                Lane { first, firstChannels[1], 1, first.dcBlockers[1].start(), {}, {} },
                                Lane { second, secondChannels[0], 0, second.dcBlockers[0].start(), {}, {} },
                                Lane { second, secondChannels[1], 1, second.dcBlockers[1].start(), {}, {} } };
    for (int start = 0; start < numSamples; start += chunkLength)
    {
        const int n = juce::jmin (chunkLength, numSamples - start);
        for (auto& lane : lanes)
            lane.ossel.stageChunk (lane.x + start, n, lane.channel, lane.volumes.data(), lane.curved.data());
        for (int i = 0; i < n; ++i)
            for (auto& lane : lanes)
                lane.x[start + i] = blockAndBlend (lane.x[start + i], lane.volumes[(size_t) i], lane.curved[(size_t) i], lane.blocker);
    }
    for (auto& lane : lanes)
        lane.ossel.dcBlockers[(size_t) lane.channel].finish (lane.blocker);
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
