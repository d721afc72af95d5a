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

// Four doubles; the compiler maps it to one AVX register or two SSE ones. Eight fill one AVX-512
// register.
using Four = double __attribute__ ((vector_size (32)));
using Eight = double __attribute__ ((vector_size (64)));

// Adds coefficient times the values at p to sum (written so that no vector crosses a call).
template <typename V>
BRENMOOR_BODY void addProducts (V& sum, const V& coefficient, const double* p) noexcept
{
    V v;
    std::memcpy (&v, p, sizeof (v));
    sum += coefficient * v;
}

// Adds coefficient times the sums of the values at p and those at q to sum.
template <typename V>
BRENMOOR_BODY void addPairProducts (V& sum, const V& coefficient, const double* p, const double* q) noexcept
{
    V a, b;
    std::memcpy (&a, p, sizeof (a));
    std::memcpy (&b, q, sizeof (b));
    sum += coefficient * (a + b);
}

// Four vectors of sums, side by side, to every outStride-th place from out.
template <typename V>
BRENMOOR_BODY void storeSums (const V& s0, const V& s1, const V& s2, const V& s3, double* out, size_t outStride) noexcept
{
    constexpr size_t lanes = sizeof (V) / sizeof (double);
    double sums[4 * lanes];
    std::memcpy (sums, &s0, sizeof (s0));
    std::memcpy (sums + lanes, &s1, sizeof (s1));
    std::memcpy (sums + 2 * lanes, &s2, sizeof (s2));
    std::memcpy (sums + 3 * lanes, &s3, sizeof (s3));
    for (size_t j = 0; j < 4 * lanes; ++j)
        out[j * outStride] = sums[j];
}

// The outputs from `i` on, four vectors of them at a time, while whole groups remain; returns
// where it stopped. Every lane sums its own output in tap order, whatever the vector's width.
template <typename V>
BRENMOOR_BODY size_t slidingGroups (const double* x, const double* c, size_t taps, double* out, size_t outStride, size_t count,
                                    size_t i) noexcept
{
    constexpr size_t lanes = sizeof (V) / sizeof (double);
    constexpr size_t width = 4 * lanes;
    for (; i + width <= count; i += width)
    {
        V s0 {}, s1 {}, s2 {}, s3 {};
        const double* window = x + i;
        for (size_t k = 0; k < taps; ++k, ++window)
        {
            const V coefficient = V {} + c[k];
            addProducts (s0, coefficient, window);
            addProducts (s1, coefficient, window + lanes);
            addProducts (s2, coefficient, window + 2 * lanes);
            addProducts (s3, coefficient, window + 3 * lanes);
        }
        storeSums (s0, s1, s2, s3, out + i * outStride, outStride);
    }
    return i;
}

template <typename V>
BRENMOOR_BODY size_t slidingSymmetricGroups (const double* x, const double* c, size_t taps, double* out, size_t outStride,
                                             size_t count, size_t i) noexcept
{
    constexpr size_t lanes = sizeof (V) / sizeof (double);
    constexpr size_t width = 4 * lanes;
    const size_t half = taps / 2;
    const bool centre = taps % 2 != 0;
    for (; i + width <= count; i += width)
    {
        V s0 {}, s1 {}, s2 {}, s3 {};
        const double* front = x + i;
        const double* back = x + i + taps - 1;
        for (size_t k = 0; k < half; ++k, ++front, --back)
        {
            const V coefficient = V {} + c[k];
            addPairProducts (s0, coefficient, front, back);
            addPairProducts (s1, coefficient, front + lanes, back + lanes);
            addPairProducts (s2, coefficient, front + 2 * lanes, back + 2 * lanes);
            addPairProducts (s3, coefficient, front + 3 * lanes, back + 3 * lanes);
        }
        if (centre)
        {
            const V coefficient = V {} + c[half];
            addProducts (s0, coefficient, front);
            addProducts (s1, coefficient, front + lanes);
            addProducts (s2, coefficient, front + 2 * lanes);
            addProducts (s3, coefficient, front + 3 * lanes);
        }
        storeSums (s0, s1, s2, s3, out + i * outStride, outStride);
    }
    return i;
}

// The wide groups first where the routine is built for them, then groups of sixteen, then one
// output at a time.
template <bool wide>
BRENMOOR_BODY void slidingBody (const double* x, const double* c, size_t taps, double* out, size_t outStride, size_t count) noexcept
{
    size_t i = 0;
    if constexpr (wide)
        i = slidingGroups<Eight> (x, c, taps, out, outStride, count, i);
    i = slidingGroups<Four> (x, c, taps, out, outStride, count, i);
    for (; i < count; ++i)
    {
        double sum = 0.0;
        for (size_t k = 0; k < taps; ++k)
            sum += c[k] * x[i + k];
        out[i * outStride] = sum;
    }
}

template <bool wide>
BRENMOOR_BODY void slidingSymmetricBody (const double* x, const double* c, size_t taps, double* out, size_t outStride,
                                         size_t count) noexcept
{
    const size_t half = taps / 2;
    const bool centre = taps % 2 != 0;
    size_t i = 0;
    if constexpr (wide)
        i = slidingSymmetricGroups<Eight> (x, c, taps, out, outStride, count, i);
    i = slidingSymmetricGroups<Four> (x, c, taps, out, outStride, count, i);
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
    slidingBody<false> (x, c, taps, out, outStride, count);
}
void slidingSymmetricPortable (const double* x, const double* c, size_t taps, double* out, size_t outStride, size_t count) noexcept
{
    slidingSymmetricBody<false> (x, c, taps, out, outStride, count);
}

#if BRENMOOR_AVX2_DISPATCH
__attribute__ ((target ("avx2"))) double plainAvx2 (const double* a, const double* b, size_t n) noexcept { return plainBody (a, b, n); }
__attribute__ ((target ("avx2"))) void slidingAvx2 (const double* x, const double* c, size_t taps, double* out, size_t outStride,
                                                    size_t count) noexcept
{
    slidingBody<false> (x, c, taps, out, outStride, count);
}
__attribute__ ((target ("avx2"))) void slidingSymmetricAvx2 (const double* x, const double* c, size_t taps, double* out,
                                                             size_t outStride, size_t count) noexcept
{
    slidingSymmetricBody<false> (x, c, taps, out, outStride, count);
}
#endif

#if BRENMOOR_AVX512_DISPATCH
BRENMOOR_AVX512_TARGET double plainAvx512 (const double* a, const double* b, size_t n) noexcept { return plainBody (a, b, n); }
BRENMOOR_AVX512_TARGET void slidingAvx512 (const double* x, const double* c, size_t taps, double* out, size_t outStride,
                                           size_t count) noexcept
{
    slidingBody<true> (x, c, taps, out, outStride, count);
}
BRENMOOR_AVX512_TARGET void slidingSymmetricAvx512 (const double* x, const double* c, size_t taps, double* out, size_t outStride,
                                                    size_t count) noexcept
{
    slidingSymmetricBody<true> (x, c, taps, out, outStride, count);
}
#endif
} // namespace

namespace
{
const Routines portable { "portable", plainPortable, slidingPortable, slidingSymmetricPortable };
#if BRENMOOR_AVX2_DISPATCH
const Routines avx2 { "AVX2", plainAvx2, slidingAvx2, slidingSymmetricAvx2 };
#endif
#if BRENMOOR_AVX512_DISPATCH
const Routines avx512 { "AVX-512", plainAvx512, slidingAvx512, slidingSymmetricAvx512 };
#endif

// Chosen once, when the plug-in is loaded.
const Routines chosen = []
{
#if BRENMOOR_AVX512_DISPATCH
    if (vector_clones::hasAvx512)
        return avx512;
#endif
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
#if BRENMOOR_AVX512_DISPATCH
    if (vector_clones::hasAvx512)
        all.push_back (avx512);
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
