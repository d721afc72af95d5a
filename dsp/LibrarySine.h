#pragma once

// The single-precision sine of the system's maths library, for runs of values. The saturators'
// sound is defined by std::sin (float), so any faster sine must give the very same floats. On
// x86-64 Linux with AVX2 and FMA, glibc works a float's sine out in double precision: a
// reduction by multiples of pi/2 and a short polynomial, each step one rounding. This class
// repeats those steps four values at a time. At load it compares itself with the library on a
// few thousand values (every branch, every quadrant, the edges between them); where they differ
// in a single bit, or the processor lacks FMA, it calls the library for every value instead.
// Where the processor has AVX-512 the same steps run eight values at a time, checked the same way.

class LibrarySine
{
public:
    // out[k] = std::sin (in[k]) for k < count; in and out may be the same array.
    static void apply (const float* in, float* out, int count) noexcept;

    // Whether the four-at-a-time path is in use in this process.
    static bool isVectorised() noexcept;

    // The four-at-a-time path itself, or the eight-at-a-time one (AVX-512), where it can run (for
    // the tests); std::sin elsewhere.
    static void applyVectorPath (const float* in, float* out, int count, bool eightAtATime = false) noexcept;
};
