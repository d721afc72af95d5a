#include "DotProduct.h"
#include "VectorClones.h"

#include <array>

// Eight partial sums: two vectors of four in flight with AVX2, four pairs without.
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

BRENMOOR_VECTOR_CLONES
double folded (const double* a, const double* c, const double* b, size_t n) noexcept
{
    std::array<double, 8> s {};
    size_t k = 0;
    for (; k + 8 <= n; k += 8)
        for (size_t j = 0; j < 8; ++j)
            s[j] += (a[k + j] + c[k + j]) * b[k + j];
    for (; k < n; ++k)
        s[0] += (a[k] + c[k]) * b[k];
    return ((s[0] + s[4]) + (s[1] + s[5])) + ((s[2] + s[6]) + (s[3] + s[7]));
}
} // namespace dot_product
