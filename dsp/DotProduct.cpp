#include "DotProduct.h"
#include "VectorClones.h"

#include <array>
#include <cstring>

namespace dot_product
{
BRENMOOR_VECTOR_CLONES
double plain (const double* a, const double* b, size_t n) noexcept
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

namespace
{
// Four doubles; the compiler maps it to one AVX register or two SSE ones.
using Four = double __attribute__ ((vector_size (32)));

// Adds coefficient times the four values at p to sum (written so that no vector crosses a call).
inline void addProducts (Four& sum, const Four& coefficient, const double* p) noexcept
{
    Four v;
    std::memcpy (&v, p, sizeof (v));
    sum += coefficient * v;
}
} // namespace

BRENMOOR_VECTOR_CLONES
void sliding (const double* x, const double* c, size_t taps, double* out, size_t outStride, size_t count) noexcept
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
        double sums[width];
        std::memcpy (sums, &s0, sizeof (s0));
        std::memcpy (sums + 4, &s1, sizeof (s1));
        std::memcpy (sums + 8, &s2, sizeof (s2));
        std::memcpy (sums + 12, &s3, sizeof (s3));
        for (size_t j = 0; j < width; ++j)
            out[(i + j) * outStride] = sums[j];
    }
    for (; i < count; ++i)
    {
        double sum = 0.0;
        for (size_t k = 0; k < taps; ++k)
            sum += c[k] * x[i + k];
        out[i * outStride] = sum;
    }
}
BRENMOOR_VECTOR_CLONES
void slidingSymmetric (const double* x, const double* c, size_t taps, double* out, size_t outStride, size_t count) noexcept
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
            Four a0, a1, a2, a3, b0, b1, b2, b3;
            std::memcpy (&a0, front, sizeof (a0));
            std::memcpy (&a1, front + 4, sizeof (a1));
            std::memcpy (&a2, front + 8, sizeof (a2));
            std::memcpy (&a3, front + 12, sizeof (a3));
            std::memcpy (&b0, back, sizeof (b0));
            std::memcpy (&b1, back + 4, sizeof (b1));
            std::memcpy (&b2, back + 8, sizeof (b2));
            std::memcpy (&b3, back + 12, sizeof (b3));
            s0 += coefficient * (a0 + b0);
            s1 += coefficient * (a1 + b1);
            s2 += coefficient * (a2 + b2);
            s3 += coefficient * (a3 + b3);
        }
        if (centre)
        {
            const Four coefficient = Four {} + c[half];
            addProducts (s0, coefficient, front);
            addProducts (s1, coefficient, front + 4);
            addProducts (s2, coefficient, front + 8);
            addProducts (s3, coefficient, front + 12);
        }
        double sums[width];
        std::memcpy (sums, &s0, sizeof (s0));
        std::memcpy (sums + 4, &s1, sizeof (s1));
        std::memcpy (sums + 8, &s2, sizeof (s2));
        std::memcpy (sums + 12, &s3, sizeof (s3));
        for (size_t j = 0; j < width; ++j)
            out[(i + j) * outStride] = sums[j];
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

bool isSymmetric (const double* c, size_t taps) noexcept
{
    for (size_t k = 0; k < taps / 2; ++k)
        if (std::memcmp (c + k, c + taps - 1 - k, sizeof (double)) != 0)
            return false;
    return true;
}
} // namespace dot_product
