#include "ClipKernels.h"
#include "Ossel.h"
#include "VectorClones.h"

#include <cmath>

namespace clip_kernels
{
namespace
{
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

// Exactly as the per-sample render computes it. Every sample is independent of the others, so
// the loop vectorises.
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

BRENMOOR_AVX512_TARGET
void clipRunFusedWide (double* samples, const double* volumes, int numSamples) noexcept
{
    clipLoop<true> (samples, volumes, numSamples);
}
#endif
} // namespace

void clipRun (double* samples, const double* volumes, int numSamples) noexcept
{
#if BRENMOOR_FMA_DISPATCH
    if (vector_clones::hasAvx512)
    {
        clipRunFusedWide (samples, volumes, numSamples);
        return;
    }
    if (vector_clones::hasFusedMultiplyAdd)
    {
        clipRunFused (samples, volumes, numSamples);
        return;
    }
#endif
    clipRunDividing (samples, volumes, numSamples);
}

double third (double square) noexcept
{
#if BRENMOOR_FMA_DISPATCH
    if (vector_clones::hasFusedMultiplyAdd)
        return thirdFused (square);
#endif
    return thirdOf<false> (square);
}
} // namespace clip_kernels
