#include "Ossel.h"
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

// The clip cascade with its blend over a run, given each sample's smoothed volume, exactly as
// the per-sample render computes it. Every sample is independent of the others, so the loop
// vectorises. (Its divisions by 3 stay: a product by 1/3 rounds differently for some inputs, and
// checking for those costs more than the divisions on the processors measured.)
BRENMOOR_VECTOR_CLONES
void clipRun (double* samples, const double* volumes, int numSamples) noexcept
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
            a = (float) ((1.0 - (double) squared / 3.0) * (1.5 * (double) a));
        }
        samples[i] = (double) (1.0f - g) * samples[i] + (double) (a * kGainCompensate);
    }
}
} // namespace ossel_loops

template <bool stage>
void Ossel::renderRun (double* samples, int numSamples, int channel) noexcept
{
    // The volume ramp is worked out for a chunk first, then the curve runs over the chunk.
    constexpr int chunk = 64;
    std::array<double, chunk> volumes;
    auto& smoother = volumeSmoothers[(size_t) channel];
    for (int start = 0; start < numSamples; start += chunk)
    {
        const int n = juce::jmin (chunk, numSamples - start);
        auto* x = samples + start;
        for (int i = 0; i < n; ++i)
            volumes[(size_t) i] = smoother.getNextValue();

        if constexpr (stage)
        {
            // The curves of the whole chunk first, then the DC blocker, which runs in order. Each
            // distinct input is curved once (the own oversampler holds every sample twice, and
            // silence repeats), and four curves are worked out side by side, so that the
            // processor overlaps their sines.
            std::array<float, chunk> distinct, shapes;
            std::array<int, chunk> shapeOf;
            int count = 0;
            for (int i = 0; i < n; ++i)
            {
                const auto in = (float) ((double) (float) volumes[(size_t) i] * x[i]);
                if (count == 0 || ! ossel_loops::sameBits (in, distinct[(size_t) count - 1]))
                    distinct[(size_t) count++] = in;
                shapeOf[(size_t) i] = count - 1;
            }
            stageShapes (distinct.data(), shapes.data(), count);
            std::array<float, chunk> curved;
            for (int i = 0; i < n; ++i)
                curved[(size_t) i] = shapes[(size_t) shapeOf[(size_t) i]];

            auto& blocker = dcBlockers[(size_t) channel];
            for (int i = 0; i < n; ++i)
            {
                const float g = (float) volumes[(size_t) i];
                const float e = curved[(size_t) i];
                const auto out = (float) ((double) e - blocker.process ((double) e));
                x[i] = (double) (1.0f - g) * x[i] + (double) (out * kAltGainCompensate);
            }
        }
        else
        {
            ossel_loops::clipRun (x, volumes.data(), n);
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
    // stageShape, four at a time step by step: the same operations on each value.
    int k = 0;
    for (; k + 4 <= count; k += 4)
    {
        std::array<float, 4> b, c1, d;
        for (size_t j = 0; j < 4; ++j)
            b[j] = std::sin (x[k + (int) j]);
        for (size_t j = 0; j < 4; ++j)
        {
            const float b8 = b[j] * b[j] * b[j] * b[j] * b[j] * b[j] * b[j] * b[j];
            c1[j] = std::sin (b[j] + std::abs (b8) - 0.1f);
        }
        for (size_t j = 0; j < 4; ++j)
        {
            const float c4 = c1[j] * c1[j] * c1[j] * c1[j];
            d[j] = std::sin (c1[j] + std::abs (c4) - 0.1f);
        }
        for (size_t j = 0; j < 4; ++j)
            shapes[k + (int) j] = std::abs (d[j] * d[j]) + d[j] - 0.1f;
    }
    for (; k < count; ++k)
        shapes[k] = stageShape (x[k]);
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
