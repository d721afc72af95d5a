#include "SampleQuantiser.h"

#include <cmath>
#include <cstring>

SampleQuantiser::SampleQuantiser (int bitsPerSample, bool withDither, juce::uint64 seed)
    : bits (bitsPerSample), dither (withDither && bitsPerSample < 32), random (seed)
{
    jassert (bits == 8 || bits == 16 || bits == 24 || bits == 32);
}

void SampleQuantiser::convert (const double* in, int* out, int n) noexcept
{
    if (isFloat())
    {
        for (int i = 0; i < n; ++i)
        {
            auto f = (float) in[i];
            if (! std::isfinite (in[i]))
            {
                f = 0.0f; // never a NaN or an infinity in a file
                ++nonFinite;
            }
            std::memcpy (out + i, &f, sizeof (f));
        }
        return;
    }

    const double steps = std::ldexp (1.0, bits - 1); // 2^(bits-1): a step is 1 / steps
    const double top = steps - 1.0, bottom = -steps;
    const int shift = 32 - bits;
    constexpr double unit = 1.0 / 18446744073709551616.0; // 2^-64

    for (int i = 0; i < n; ++i)
    {
        if (! std::isfinite (in[i]))
        {
            out[i] = 0;
            ++nonFinite;
            continue;
        }
        double x = in[i] * steps;
        // A sample already on a step (a bypassed render, digital silence) is written as it is;
        // every other one is requantised, with dither.
        if (dither && x != std::nearbyint (x))
            x += (double) random() * unit - (double) random() * unit; // triangular, one step either way

        double q = std::nearbyint (x);
        if (q > top)
        {
            q = top;
            ++clipped;
        }
        else if (q < bottom)
        {
            q = bottom;
            ++clipped;
        }
        out[i] = (int) ((juce::int64) q * ((juce::int64) 1 << shift));
    }
}

double SampleQuantiser::valueOf (int word) const noexcept
{
    if (isFloat())
    {
        float f = 0.0f;
        std::memcpy (&f, &word, sizeof (f));
        return (double) f;
    }
    return (double) word / 2147483648.0; // left-justified: a step of 2^(32 - bits) in 2^31
}
