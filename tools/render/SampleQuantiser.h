#pragma once

// Turns double-precision samples into what a file holds: the nearest step of an 8, 16 or 24-bit
// integer (with TPDF dither of one step either way where asked, on every sample that falls between
// two steps), clipped at the format's ends and counted; or 32-bit float. A sample already on a
// step is written unchanged, so what an integer file held comes back out bit for bit.

#include <juce_core/juce_core.h>

#include <random>

class SampleQuantiser
{
public:
    // `bits` 8, 16 or 24 for integers, 32 for float.
    SampleQuantiser (int bits, bool dither, juce::uint64 seed);

    // n samples into the 32-bit words the framework's writers take: integers left-justified,
    // floats in their own bits.
    void convert (const double* in, int* out, int n) noexcept;

    // The sample a word written by convert() holds, as a reader of the file gets it.
    double valueOf (int word) const noexcept;

    bool isFloat() const noexcept { return bits == 32; }
    juce::int64 clippedSamples() const noexcept { return clipped; }
    // NaN and infinite samples, written as 0.
    juce::int64 nonFiniteSamples() const noexcept { return nonFinite; }

private:
    const int bits;
    const bool dither;
    std::mt19937_64 random;
    juce::int64 clipped = 0, nonFinite = 0;
};
