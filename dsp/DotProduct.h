#pragma once

// The inner products of the FIR filters (the oversamplers' half-band stages and the decimator).

#include <cstddef>
#include <vector>

namespace dot_product
{
// a[0] b[0] + a[1] b[1] + ... + a[n-1] b[n-1], with eight running partial sums so that it
// vectorises.
double plain (const double* a, const double* b, size_t n) noexcept;

// A filter slid along a signal: out[i * outStride] = x[i] c[0] + x[i + 1] c[1] + ... +
// x[i + taps - 1] c[taps - 1] for i < count, each sum taken in that order from zero. Sixteen
// outputs are summed side by side, so that each coefficient is read once for all of them and
// no sum has to be gathered from vector lanes; every processor gives the same bits.
void sliding (const double* x, const double* c, size_t taps, double* out, size_t outStride, size_t count) noexcept;

// The same for a filter whose taps read the same backwards (c[k] == c[taps - 1 - k], as a
// linear-phase FIR's): the two samples that meet one tap are added first, so each output takes
// half the products. The sums are grouped differently from `sliding` and agree with it to
// rounding (a few units in the last place), again the same bits on every processor.
void slidingSymmetric (const double* x, const double* c, size_t taps, double* out, size_t outStride, size_t count) noexcept;

// Whether the taps read the same backwards, bit for bit.
bool isSymmetric (const double* c, size_t taps) noexcept;

// The three routines compiled for one kind of processor. The functions above use the fastest the
// machine has, chosen when the plug-in is loaded; every kind gives the same bits.
struct Routines
{
    const char* name;
    double (*plain) (const double*, const double*, size_t) noexcept;
    void (*sliding) (const double*, const double*, size_t, double*, size_t, size_t) noexcept;
    void (*slidingSymmetric) (const double*, const double*, size_t, double*, size_t, size_t) noexcept;
};

// The portable routines first, then those this machine can also run (for the tests).
std::vector<Routines> availableRoutines();
} // namespace dot_product
