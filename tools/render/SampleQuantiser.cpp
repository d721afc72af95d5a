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
            const auto f = (float) in[i];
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
        double x = in[i] * steps;
        if (dither)
            x += (double) random() * unit - (double) random() * unit; // triangular, one step either way

        double q = std::nearbyint (x);
        if (! (q <= top)) // also NaN
        {
            q = std::isnan (q) ? 0.0 : top;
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
