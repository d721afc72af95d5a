/*
 * Implements the block high-pass filter. prepare sizes the per-channel state for the spec's
 * channel count, clears it and recomputes the coefficients, and each setter recomputes them at
 * once. process runs the recursion over pairs of channels, then any odd one left, and writes the
 * state back after the block.
 */
#include "TptHighpass.h"

void TptHighpass::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    s1.resize (spec.numChannels);
    s2.resize (spec.numChannels);
    reset();
    update();
}

void TptHighpass::reset()
{
    std::fill (s1.begin(), s1.end(), 0.0);
    std::fill (s2.begin(), s2.end(), 0.0);
}

void TptHighpass::setCutoffFrequency (double hz)
{
    // The cutoff must lie from 0 up to just below half the sample rate, where tan(pi * fc / fs)
    // grows without bound.
    jassert (juce::isPositiveAndBelow (hz, sampleRate * 0.5));
    cutoff = hz;
    update();
}

void TptHighpass::setResonance (double newResonance)
{
    jassert (newResonance > 0.0);
    resonance = newResonance;
    update();
}

void TptHighpass::update()
{
    // For example fc = fs / 4 gives g = tan(pi / 4) = 1, and the default resonance 1/sqrt(2) gives
    // R2 = sqrt(2), so h = 1 / (2 + sqrt(2)).
    g = std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate);
    R2 = 1.0 / resonance;
    h = 1.0 / (1.0 + R2 * g + g * g);
}

namespace
{
struct Recursion
{
    // gR2 holds g + R2, as filled in by process, so the high-pass step needs one multiply for the
    // s1 term.
    double g, gR2, h, s1, s2;

    // The high-pass output; the band- and low-pass parts only move the state.
    double next (double x) noexcept
    {
        const double yHP = h * (x - s1 * gR2 - s2);
        const double yBP = yHP * g + s1;
        s1 = yHP * g + yBP;
        const double yLP = yBP * g + s2;
        s2 = yBP * g + yLP;
        return yHP;
    }
};
} // namespace

void TptHighpass::process (juce::dsp::AudioBlock<double> block) noexcept
{
    // Channels past the prepared count are left untouched, and prepared channels missing from the
    // block keep their state.
    const auto channels = juce::jmin (block.getNumChannels(), s1.size());
    const auto n = block.getNumSamples();
    // The state is copied into local structs so the inner loops work on locals, and keep writes it
    // back once per block.
    auto recursion = [this] (size_t c) { return Recursion { g, g + R2, h, s1[c], s2[c] }; };
    auto keep = [this] (size_t c, const Recursion& r)
    {
        s1[c] = r.s1;
        s2[c] = r.s2;
    };

    size_t c = 0;
    for (; c + 2 <= channels; c += 2)
    {
        auto left = recursion (c), right = recursion (c + 1);
        auto* l = block.getChannelPointer (c);
        auto* r = block.getChannelPointer (c + 1);
        for (size_t i = 0; i < n; ++i)
        {
            l[i] = left.next (l[i]);
            r[i] = right.next (r[i]);
        }
        keep (c, left);
        keep (c + 1, right);
    }
    for (; c < channels; ++c)
    {
        auto one = recursion (c);
        auto* x = block.getChannelPointer (c);
        for (size_t i = 0; i < n; ++i)
            x[i] = one.next (x[i]);
        keep (c, one);
    }

    // As the framework's filter does after each block.
    for (auto* state : { &s1, &s2 })
        for (auto& v : *state)
            juce::dsp::util::snapToZero (v);
}
