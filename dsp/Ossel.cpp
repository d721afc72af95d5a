#include "Ossel.h"

#include <cmath>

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

template <bool stage>
void Ossel::renderRun (double* samples, int numSamples, int channel) noexcept
{
    auto& smoother = volumeSmoothers[(size_t) channel];
    for (int i = 0; i < numSamples; ++i)
    {
        const float g = (float) smoother.getNextValue();
        const float x = (float) ((double) g * samples[i]);
        const double y = stage ? stageCurve (x, channel) : clipCurve (x);
        samples[i] = (double) (1.0f - g) * samples[i] + y;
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

inline double Ossel::stageCurve (float x, int channel) noexcept
{
    const float b = std::sin (x);
    const float b8 = b * b * b * b * b * b * b * b;
    const float c1 = std::sin (b + std::abs (b8) - 0.1f);
    const float c4 = c1 * c1 * c1 * c1;
    const float d = std::sin (c1 + std::abs (c4) - 0.1f);
    const float e = std::abs (d * d) + d - 0.1f;

    float out = e;
    if (channel == 0 || channel == 1)
    {
        const double s = dcBlockers[(size_t) channel].process ((double) e);
        out = (float) ((double) e - s);
    }
    return (double) (out * kAltGainCompensate);
}
