// The saturators' run sine against the maths library's own, float for float.

#include "dsp/LibrarySine.h"
#include "dsp/VectorClones.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace
{
std::vector<float> librarySines (const std::vector<float>& in)
{
    std::vector<float> out (in.size());
    for (size_t k = 0; k < in.size(); ++k)
        out[k] = std::sin (in[k]);
    return out;
}
} // namespace

TEST (LibrarySine, EqualsTheLibraryOnEveryFloatBelow130)
{
    // Every float of magnitude below 130 (about 2.2 billion, past the reach of the one-step
    // reduction), both signs, through the four-at-a-time path where this processor has it, and
    // through the eight-at-a-time one where it has AVX-512.
#if ! BRENMOOR_FMA_DISPATCH
    GTEST_SKIP() << "no four-at-a-time path in this build";
#else
    if (! vector_clones::hasFusedMultiplyAdd)
        GTEST_SKIP() << "no FMA on this processor";
    constexpr std::uint32_t run = 1u << 16;
    const std::uint32_t limit = 0x43020000u; // 130.0f
    std::vector<float> in (run), fast (run), slow (run);
    for (std::uint32_t sign : { 0u, 0x80000000u })
        for (std::uint32_t base = 0; base < limit; base += run)
        {
            for (std::uint32_t j = 0; j < run; ++j)
            {
                const std::uint32_t bits = (base + j) | sign;
                std::memcpy (&in[j], &bits, sizeof (float));
            }
            for (std::uint32_t j = 0; j < run; ++j)
                slow[j] = std::sin (in[j]);
            for (bool eightAtATime : { false, true })
            {
                LibrarySine::applyVectorPath (in.data(), fast.data(), (int) run, eightAtATime);
                ASSERT_EQ (std::memcmp (fast.data(), slow.data(), run * sizeof (float)), 0)
                    << "in the run from " << in[0] << (eightAtATime ? ", eight at a time" : "");
            }
        }
#endif
}

TEST (LibrarySine, FarValuesInfinitiesNansAndShortRunsGoThroughTheLibrary)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> in { 1.0e6f, -3.0e38f, inf, -inf, nan, 130.5f, 0.5f, -2.0f, 1.0e-40f, -0.0f, 7.0f };
    const auto expected = librarySines (in);
    auto expectLibrary = [&] (const std::vector<float>& out, int count)
    {
        for (size_t k = 0; k < (size_t) count; ++k)
        {
            if (std::isnan (expected[k]))
            {
                EXPECT_TRUE (std::isnan (out[k])) << in[k];
            }
            else
            {
                EXPECT_EQ (out[k], expected[k]) << in[k];
            }
        }
    };
    for (int count : { 11, 8, 3, 0 })
    {
        std::vector<float> out (in.size(), 42.0f);
        LibrarySine::apply (in.data(), out.data(), count);
        expectLibrary (out, count);
        for (size_t k = (size_t) count; k < in.size(); ++k)
            EXPECT_EQ (out[k], 42.0f) << "nothing written past the run";
    }

    // In place, as the saturator calls it.
    auto same = in;
    LibrarySine::apply (same.data(), same.data(), (int) same.size());
    expectLibrary (same, (int) same.size());
}

#if BRENMOOR_FMA_DISPATCH && defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 28))
TEST (LibrarySine, TheFastPathIsInUseWithThisLibrary)
{
    // glibc's sine has been the reduction and polynomial this class repeats since 2.28: where
    // the processor has FMA, the check at load must have found them equal.
    if (vector_clones::hasFusedMultiplyAdd)
    {
        EXPECT_TRUE (LibrarySine::isVectorised());
    }
}
#endif
