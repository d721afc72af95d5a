#include "DotProduct.h"
#include "VectorClones.h"

#include <array>
#include <cstring>
#include <vector>

namespace dot_product
{
namespace
{
#define BRENMOOR_BODY __attribute__ ((always_inline)) inline
BRENMOOR_BODY double plainBody (const double* a, const double* b, size_t n) noexcept
{
    std::array<double, 8> s {};
    size_t k = 0;
    for (; k + 8 <= n; k += 8)
        for (size_t j = 0; j < 8; ++j)
            s[j] += a[k + j] * b[k + j];
    for (; k < n; ++k)
        s[0] += a[k] * b[k];
    return ((s[0] + s[4]) + (s[1] + s[5])) + ((s[2] + s[6]) + (s[3] + s[7]));
}

// Four doubles; the compiler maps it to one AVX register or two SSE ones.
using Four = double __attribute__ ((vector_size (32)));

// Adds coefficient times the four values at p to sum (written so that no vector crosses a call).
BRENMOOR_BODY void addProducts (Four& sum, const Four& coefficient, const double* p) noexcept
{
    Four v;
    std::memcpy (&v, p, sizeof (v));
    sum += coefficient * v;
}

// Adds coefficient times the sums of the four values at p and the four at q to sum.
BRENMOOR_BODY void addPairProducts (Four& sum, const Four& coefficient, const double* p, const double* q) noexcept
{
    Four a, b;
    std::memcpy (&a, p, sizeof (a));
    std::memcpy (&b, q, sizeof (b));
    sum += coefficient * (a + b);
}

// Sixteen sums, four to a vector, to every outStride-th place from out.
BRENMOOR_BODY void storeSixteen (const Four& s0, const Four& s1, const Four& s2, const Four& s3, double* out, size_t outStride) noexcept
{
    double sums[16];
    std::memcpy (sums, &s0, sizeof (s0));
    std::memcpy (sums + 4, &s1, sizeof (s1));
    std::memcpy (sums + 8, &s2, sizeof (s2));
    std::memcpy (sums + 12, &s3, sizeof (s3));
    for (size_t j = 0; j < 16; ++j)
        out[j * outStride] = sums[j];
}
BRENMOOR_BODY void slidingBody (const double* x, const double* c, size_t taps, double* out, size_t outStride, size_t count) noexcept
{
    constexpr size_t width = 16;
    size_t i = 0;
    for (; i + width <= count; i += width)
    {
        Four s0 {}, s1 {}, s2 {}, s3 {};
        const double* window = x + i;
        for (size_t k = 0; k < taps; ++k, ++window)
        {
            const Four coefficient = Four {} + c[k];
            addProducts (s0, coefficient, window);
            addProducts (s1, coefficient, window + 4);
            addProducts (s2, coefficient, window + 8);
            addProducts (s3, coefficient, window + 12);
        }
        storeSixteen (s0, s1, s2, s3, out + i * outStride, outStride);
    }
    for (; i < count; ++i)
    {
        double sum = 0.0;
        for (size_t k = 0; k < taps; ++k)
            sum += c[k] * x[i + k];
        out[i * outStride] = sum;
    }
}
BRENMOOR_BODY void slidingSymmetricBody (const double* x, const double* c, size_t taps, double* out, size_t outStride, size_t count) noexcept
{
    constexpr size_t width = 16;
    const size_t half = taps / 2;
    const bool centre = taps % 2 != 0;
    size_t i = 0;
    for (; i + width <= count; i += width)
    {
        Four s0 {}, s1 {}, s2 {}, s3 {};
        const double* front = x + i;
        const double* back = x + i + taps - 1;
        for (size_t k = 0; k < half; ++k, ++front, --back)
        {
            const Four coefficient = Four {} + c[k];
            addPairProducts (s0, coefficient, front, back);
            addPairProducts (s1, coefficient, front + 4, back + 4);
            addPairProducts (s2, coefficient, front + 8, back + 8);
            addPairProducts (s3, coefficient, front + 12, back + 12);
        }
        if (centre)
        {
            const Four coefficient = Four {} + c[half];
            addProducts (s0, coefficient, front);
            addProducts (s1, coefficient, front + 4);
            addProducts (s2, coefficient, front + 8);
            addProducts (s3, coefficient, front + 12);
        }
        storeSixteen (s0, s1, s2, s3, out + i * outStride, outStride);
    }
    for (; i < count; ++i)
    {
        double sum = 0.0;
        for (size_t k = 0; k < half; ++k)
            sum += c[k] * (x[i + k] + x[i + taps - 1 - k]);
        if (centre)
            sum += c[half] * x[i + half];
        out[i * outStride] = sum;
    }
}

#undef BRENMOOR_BODY

// Each routine twice: for the baseline processor, and with AVX2 where the machine has it. No
// fused multiply-add in either (this file is compiled with -ffp-contract=off), so every sum and
// product rounds alike and both give the same bits; a test runs both.

double plainPortable (const double* a, const double* b, size_t n) noexcept { return plainBody (a, b, n); }
void slidingPortable (const double* x, const double* c, size_t taps, double* out, size_t outStride, size_t count) noexcept
{
    slidingBody (x, c, taps, out, outStride, count);
}
void slidingSymmetricPortable (const double* x, const double* c, size_t taps, double* out, size_t outStride, size_t count) noexcept
{
    slidingSymmetricBody (x, c, taps, out, outStride, count);
}

#if BRENMOOR_AVX2_DISPATCH
__attribute__ ((target ("avx2"))) double plainAvx2 (const double* a, const double* b, size_t n) noexcept { return plainBody (a, b, n); }
__attribute__ ((target ("avx2"))) void slidingAvx2 (const double* x, const double* c, size_t taps, double* out, size_t outStride,
                                                    size_t count) noexcept
{
    slidingBody (x, c, taps, out, outStride, count);
}
__attribute__ ((target ("avx2"))) void slidingSymmetricAvx2 (const double* x, const double* c, size_t taps, double* out,
                                                             size_t outStride, size_t count) noexcept
{
    slidingSymmetricBody (x, c, taps, out, outStride, count);
}
#endif
} // namespace

namespace
{
const Routines portable { "portable", plainPortable, slidingPortable, slidingSymmetricPortable };
#if BRENMOOR_AVX2_DISPATCH
const Routines avx2 { "AVX2", plainAvx2, slidingAvx2, slidingSymmetricAvx2 };
#endif

// Chosen once, when the plug-in is loaded.
const Routines chosen = []
{
#if BRENMOOR_AVX2_DISPATCH
    if (vector_clones::hasAvx2)
        return avx2;
#endif
    return portable;
}();
} // namespace

std::vector<Routines> availableRoutines()
{
    std::vector<Routines> all { portable };
#if BRENMOOR_AVX2_DISPATCH
    if (vector_clones::hasAvx2)
        all.push_back (avx2);
#endif
    return all;
}

double plain (const double* a, const double* b, size_t n) noexcept { return chosen.plain (a, b, n); }
void sliding (const double* x, const double* c, size_t taps, double* out, size_t outStride, size_t count) noexcept
{
    chosen.sliding (x, c, taps, out, outStride, count);
}
void slidingSymmetric (const double* x, const double* c, size_t taps, double* out, size_t outStride, size_t count) noexcept
{
    chosen.slidingSymmetric (x, c, taps, out, outStride, count);
}

bool isSymmetric (const double* c, size_t taps) noexcept
{
    for (size_t k = 0; k < taps / 2; ++k)
        if (std::memcmp (c + k, c + taps - 1 - k, sizeof (double)) != 0)
            return false;
    return true;
}
} // namespace dot_product
