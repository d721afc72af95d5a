#pragma once

// The inner products of the FIR filters (the oversamplers' half-band stages and the decimator),
// with four running partial sums so that they vectorise.

#include <cstddef>

namespace dot_product
{
// a[0] b[0] + a[1] b[1] + ... + a[n-1] b[n-1]
double plain (const double* a, const double* b, size_t n) noexcept;

// (a[0] + c[0]) b[0] + ... + (a[n-1] + c[n-1]) b[n-1]: a symmetric filter's two halves at once.
double folded (const double* a, const double* c, const double* b, size_t n) noexcept;
} // namespace dot_product
