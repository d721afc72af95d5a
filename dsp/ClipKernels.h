#pragma once

// The clip cascade's curve and blend over a run: the saturator's hottest loop, in a file of its
// own because it is built with its own floating-point flags and, where the processor has them,
// in vector and fused-multiply-add versions chosen at load. Every version gives the bits of the
// saturator's per-sample reference.

namespace clip_kernels
{
// The clip cascade with its blend, sample by sample: samples[i] becomes
// (1 - g) samples[i] + curve (g samples[i]) with g = (float) volumes[i].
void clipRun (double* samples, const double* volumes, int numSamples) noexcept;

// A third of a float's square as clipRun works it out on this processor: always the quotient
// the division gives.
double third (double square) noexcept;
} // namespace clip_kernels
