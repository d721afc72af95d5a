#include "LibrarySine.h"
#include "VectorClones.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if BRENMOOR_FMA_DISPATCH
 #include <immintrin.h>
#endif

namespace
{
void libraryPath (const float* in, float* out, int count) noexcept
{
    for (int k = 0; k < count; ++k)
        out[k] = std::sin (in[k]);
}

#if BRENMOOR_FMA_DISPATCH
// The reduction and polynomial constants, as bit patterns: 2/pi scaled by 2^24, pi/2, then the
// cosine (c0..c4) and sine (s1..s3) coefficients. The third and fourth quarter-turns take the
// sine's argument negated and every cosine coefficient negated.
double fromBits (std::uint64_t bits) noexcept
{
    double d = 0.0;
    std::memcpy (&d, &bits, sizeof (d));
    return d;
}

struct Coefficients
{
    double invHalfPi, halfPi, c0, c1, c2, c3, c4, s1, s2, s3;
};

const Coefficients constants { fromBits (0x41645f306dc9c883), fromBits (0x3ff921fb54442d18),
                           fromBits (0x3ff0000000000000), fromBits (0xbfdffffffd0c621c),
                           fromBits (0x3fa55553e1068f19), fromBits (0xbf56c087e89a359d),
                           fromBits (0x3ef99343027bf8c3), fromBits (0xbfc555545995a603),
                           fromBits (0x3f81107605230bc4), fromBits (0xbf2994eb3774cf24) };

// Float exponent-and-top-mantissa fields (bits 20 to 30) that bound the three ways: below
// `tinyTop` the sine is the value itself, up to `quarterTop` no reduction is needed, up to
// `reducedTop` one multiple of pi/2 is taken off, and above it the library does the work.
constexpr int tinyTop = 0x397;
constexpr int quarterTop = 0x3f3;
constexpr int reducedTop = 0x42e;

BRENMOOR_FMA_TARGET
void vectorPath (const float* in, float* out, int count) noexcept
{
    const __m256d invHalfPi = _mm256_set1_pd (constants.invHalfPi), halfPi = _mm256_set1_pd (constants.halfPi);
    const __m256d s1 = _mm256_set1_pd (constants.s1), s2 = _mm256_set1_pd (constants.s2), s3 = _mm256_set1_pd (constants.s3);
    const __m256d c0 = _mm256_set1_pd (constants.c0), c1 = _mm256_set1_pd (constants.c1), c2 = _mm256_set1_pd (constants.c2),
                  c3 = _mm256_set1_pd (constants.c3), c4 = _mm256_set1_pd (constants.c4);
    const __m128i fieldMask = _mm_set1_epi32 (0x7ff), half = _mm_set1_epi32 (0x800000);
    const __m256d signBit = _mm256_set1_pd (-0.0);

    int k = 0;
    for (; k + 4 <= count; k += 4)
    {
        const __m128 y = _mm_loadu_ps (in + k);
        const __m128i top = _mm_and_si128 (_mm_srli_epi32 (_mm_castps_si128 (y), 20), fieldMask);
        const __m128i quarter = _mm_cmpgt_epi32 (_mm_set1_epi32 (quarterTop + 1), top); // top <= quarterTop
        const __m128i tiny = _mm_cmpgt_epi32 (_mm_set1_epi32 (tinyTop + 1), top);
        const __m128i beyond = _mm_cmpgt_epi32 (top, _mm_set1_epi32 (reducedTop));

        const __m256d x = _mm256_cvtps_pd (y);

        // Quarter turns: n = (trunc (x * 2^24 * 2/pi) + 2^23) >> 24, none below pi/4.
        __m128i n = _mm256_cvttpd_epi32 (_mm256_mul_pd (x, invHalfPi));
        n = _mm_srai_epi32 (_mm_add_epi32 (n, half), 24);
        n = _mm_andnot_si128 (quarter, n);
        const __m256d r = _mm256_fnmadd_pd (_mm256_cvtepi32_pd (n), halfPi, x); // x - n pi/2, one rounding

        const __m256d x2 = _mm256_mul_pd (r, r);

        // Even quadrants take the sine polynomial, odd ones the cosine's. The third and fourth
        // quadrants negate the argument or the coefficients, and so exactly the result: the
        // sign goes on at the end.
        const __m256d x3 = _mm256_mul_pd (x2, r);
        const __m256d x5 = _mm256_mul_pd (x3, x2);
        const __m256d sineTail = _mm256_fmadd_pd (x2, s3, s2);
        const __m256d sineHead = _mm256_fmadd_pd (x3, s1, r);
        const __m256d sine = _mm256_fmadd_pd (sineTail, x5, sineHead);

        const __m256d x4 = _mm256_mul_pd (x2, x2);
        const __m256d x6 = _mm256_mul_pd (x2, x4);
        const __m256d cosineHead = _mm256_fmadd_pd (x4, c2, _mm256_fmadd_pd (x2, c1, c0));
        const __m256d cosineTail = _mm256_fmadd_pd (x2, c4, c3);
        const __m256d cosine = _mm256_fmadd_pd (cosineTail, x6, cosineHead);

        // Bit 0 of n to the sign bit chooses the polynomial, bit 1 there negates.
        const __m256i quadrant = _mm256_cvtepi32_epi64 (n);
        const __m256d odd = _mm256_castsi256_pd (_mm256_slli_epi64 (quadrant, 63));
        const __m256d negate = _mm256_and_pd (_mm256_castsi256_pd (_mm256_slli_epi64 (quadrant, 62)), signBit);
        const __m256d withSign = _mm256_xor_pd (_mm256_blendv_pd (sine, cosine, odd), negate);
        __m128 result = _mm256_cvtpd_ps (withSign);
        result = _mm_blendv_ps (result, y, _mm_castsi128_ps (tiny));
        _mm_storeu_ps (out + k, result);

        if (_mm_movemask_ps (_mm_castsi128_ps (beyond)) != 0)
        {
            // Far from zero, infinite or not a number: the library's own long reduction, from
            // the values as they came in (the run may be worked in place).
            alignas (16) float values[4];
            _mm_store_ps (values, y);
            const int far = _mm_movemask_ps (_mm_castsi128_ps (beyond));
            for (int j = 0; j < 4; ++j)
                if ((far & (1 << j)) != 0)
                    out[k + j] = std::sin (values[j]);
        }
    }
    libraryPath (in + k, out + k, count - k);
}

#if BRENMOOR_AVX512_DISPATCH
// The same steps eight values at a time, the lane choices in mask registers; the last values
// that do not fill eight go the four-at-a-time way. (GCC 12 takes the intrinsics' deliberately
// undefined start values for uninitialised variables.)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
BRENMOOR_AVX512_TARGET
void widePath (const float* in, float* out, int count) noexcept
{
    const __m512d invHalfPi = _mm512_set1_pd (constants.invHalfPi), halfPi = _mm512_set1_pd (constants.halfPi);
    const __m512d s1 = _mm512_set1_pd (constants.s1), s2 = _mm512_set1_pd (constants.s2), s3 = _mm512_set1_pd (constants.s3);
    const __m512d c0 = _mm512_set1_pd (constants.c0), c1 = _mm512_set1_pd (constants.c1), c2 = _mm512_set1_pd (constants.c2),
                  c3 = _mm512_set1_pd (constants.c3), c4 = _mm512_set1_pd (constants.c4);
    const __m256i fieldMask = _mm256_set1_epi32 (0x7ff), half = _mm256_set1_epi32 (0x800000);
    const __m512d signBit = _mm512_set1_pd (-0.0);
    const __m512i lowBit = _mm512_set1_epi64 (1);

    int k = 0;
    for (; k + 8 <= count; k += 8)
    {
        const __m256 y = _mm256_loadu_ps (in + k);
        const __m256i top = _mm256_and_si256 (_mm256_srli_epi32 (_mm256_castps_si256 (y), 20), fieldMask);
        const __mmask8 quarter = _mm256_cmple_epi32_mask (top, _mm256_set1_epi32 (quarterTop));
        const __mmask8 tiny = _mm256_cmple_epi32_mask (top, _mm256_set1_epi32 (tinyTop));
        const __mmask8 beyond = _mm256_cmpgt_epi32_mask (top, _mm256_set1_epi32 (reducedTop));

        const __m512d x = _mm512_cvtps_pd (y);

        __m256i n = _mm512_cvttpd_epi32 (_mm512_mul_pd (x, invHalfPi));
        n = _mm256_srai_epi32 (_mm256_add_epi32 (n, half), 24);
        n = _mm256_maskz_mov_epi32 ((__mmask8) ~quarter, n);
        const __m512d r = _mm512_fnmadd_pd (_mm512_cvtepi32_pd (n), halfPi, x);

        const __m512d x2 = _mm512_mul_pd (r, r);
        const __m512d x3 = _mm512_mul_pd (x2, r);
        const __m512d x5 = _mm512_mul_pd (x3, x2);
        const __m512d sineTail = _mm512_fmadd_pd (x2, s3, s2);
        const __m512d sineHead = _mm512_fmadd_pd (x3, s1, r);
        const __m512d sine = _mm512_fmadd_pd (sineTail, x5, sineHead);

        const __m512d x4 = _mm512_mul_pd (x2, x2);
        const __m512d x6 = _mm512_mul_pd (x2, x4);
        const __m512d cosineHead = _mm512_fmadd_pd (x4, c2, _mm512_fmadd_pd (x2, c1, c0));
        const __m512d cosineTail = _mm512_fmadd_pd (x2, c4, c3);
        const __m512d cosine = _mm512_fmadd_pd (cosineTail, x6, cosineHead);

        const __m512i quadrant = _mm512_cvtepi32_epi64 (n);
        const __mmask8 odd = _mm512_test_epi64_mask (quadrant, lowBit);
        const __m512d negate = _mm512_and_pd (_mm512_castsi512_pd (_mm512_slli_epi64 (quadrant, 62)), signBit);
        const __m512d withSign = _mm512_xor_pd (_mm512_mask_blend_pd (odd, sine, cosine), negate);
        __m256 result = _mm512_cvtpd_ps (withSign);
        result = _mm256_mask_blend_ps (tiny, result, y);
        _mm256_storeu_ps (out + k, result);

        if (beyond != 0)
        {
            alignas (32) float values[8];
            _mm256_store_ps (values, y);
            for (int j = 0; j < 8; ++j)
                if ((beyond & (1 << j)) != 0)
                    out[k + j] = std::sin (values[j]);
        }
    }
    vectorPath (in + k, out + k, count - k);
}
 #pragma GCC diagnostic pop
#endif

bool agreesWithLibrary (void (*path) (const float*, float*, int) noexcept) noexcept
{
    // Every branch and quadrant and the edges between them: a sweep to beyond the reduction's
    // reach, the neighbours of each multiple of pi/4, of the branch limits and of zero.
    std::vector<float> values;
    for (int i = 0; i < 6000; ++i)
        values.push_back (-130.0f + 260.0f * (float) i / 5999.0f);
    for (int m = -32; m < 32; ++m)
    {
        float v = (float) m * 0.785398163f;
        for (int step = 0; step < 4; ++step)
            v = std::nextafter (v, 1000.0f);
        for (int step = 0; step < 9; ++step)
        {
            values.push_back (v);
            v = std::nextafter (v, -1000.0f);
        }
    }
    for (float v : { 0.0f, -0.0f, 1.0e-30f, 2.4e-4f, 2.45e-4f, 0.785f, 0.786f, 119.9f, 120.0f, 121.0f, 1.0e-40f,
                     -2.44140625e-4f, 3.0e38f, 1.0f, -1.0f, 1.9f })
        values.push_back (v);

    const auto count = (int) values.size();
    std::vector<float> fast ((size_t) count), slow ((size_t) count);
    path (values.data(), fast.data(), count);
    libraryPath (values.data(), slow.data(), count);
    return std::memcmp (fast.data(), slow.data(), sizeof (float) * (size_t) count) == 0;
}

const bool vectorised = vector_clones::hasFusedMultiplyAdd && agreesWithLibrary (vectorPath);
 #if BRENMOOR_AVX512_DISPATCH
const bool wide = vectorised && vector_clones::hasAvx512 && agreesWithLibrary (widePath);
 #endif
#endif
} // namespace

void LibrarySine::apply (const float* in, float* out, int count) noexcept
{
#if BRENMOOR_AVX512_DISPATCH
    if (wide)
    {
        widePath (in, out, count);
        return;
    }
#endif
#if BRENMOOR_FMA_DISPATCH
    if (vectorised)
    {
        vectorPath (in, out, count);
        return;
    }
#endif
    libraryPath (in, out, count);
}

bool LibrarySine::isVectorised() noexcept
{
#if BRENMOOR_FMA_DISPATCH
    return vectorised;
#else
    return false;
#endif
}

void LibrarySine::applyVectorPath (const float* in, float* out, int count, bool eightAtATime) noexcept
{
#if BRENMOOR_AVX512_DISPATCH
    if (eightAtATime && vector_clones::hasAvx512)
    {
        widePath (in, out, count);
        return;
    }
#endif
#if BRENMOOR_FMA_DISPATCH
    if (vector_clones::hasFusedMultiplyAdd)
    {
        vectorPath (in, out, count);
        return;
    }
#endif
    libraryPath (in, out, count);
}
