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
} // namespace dot_product
