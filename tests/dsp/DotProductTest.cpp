// The filters' inner products: every processor's version against the portable one, and the
// symmetric slide against the plain one it replaces for linear-phase taps.

#include "dsp/DotProduct.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <cstring>
#include <vector>

TEST (DotProduct, EveryVersionGivesThePortableBitsAndTheSymmetricSlideAgreesToRounding)
{
    // Odd and even lengths (with and without a centre tap), a count with a tail after the blocks
    // of sixteen, and a stride as the way up writes every other output.
    const auto routines = dot_product::availableRoutines();
    ASSERT_FALSE (routines.empty());
    const auto& portable = routines.front();
    juce::Random random (11);
    for (const size_t taps : { (size_t) 1, (size_t) 2, (size_t) 40, (size_t) 41, (size_t) 64 })
        for (const size_t stride : { (size_t) 1, (size_t) 2 })
        {
            SCOPED_TRACE (juce::String ((int) taps) + " taps, stride " + juce::String ((int) stride));
            std::vector<double> c (taps);
            for (size_t k = 0; k < (taps + 1) / 2; ++k)
                c[k] = c[taps - 1 - k] = random.nextDouble() - 0.5;
            ASSERT_TRUE (dot_product::isSymmetric (c.data(), taps));
            const size_t count = 16 * 3 + 5;
            std::vector<double> x (count + taps);
            for (auto& v : x)
                v = 2.0 * random.nextDouble() - 1.0;

            std::vector<double> plain (count * stride, 7.0), folded (count * stride, 7.0);
            portable.sliding (x.data(), c.data(), taps, plain.data(), stride, count);
            portable.slidingSymmetric (x.data(), c.data(), taps, folded.data(), stride, count);
            double worst = 0.0;
            for (size_t i = 0; i < count * stride; ++i)
                worst = std::max (worst, std::abs (plain[i] - folded[i]));
            EXPECT_LT (worst, 1.0e-12);
            if (stride == 2)
            {
                EXPECT_EQ (folded[1], 7.0) << "the outputs between are left alone";
            }

            for (const auto& version : routines)
            {
                SCOPED_TRACE (version.name);
                std::vector<double> a (count * stride, 7.0), b (count * stride, 7.0);
                version.sliding (x.data(), c.data(), taps, a.data(), stride, count);
                version.slidingSymmetric (x.data(), c.data(), taps, b.data(), stride, count);
                EXPECT_EQ (0, std::memcmp (a.data(), plain.data(), a.size() * sizeof (double)));
                EXPECT_EQ (0, std::memcmp (b.data(), folded.data(), b.size() * sizeof (double)));
                const auto p = version.plain (x.data(), c.data(), taps), q = portable.plain (x.data(), c.data(), taps);
                EXPECT_EQ (0, std::memcmp (&p, &q, sizeof (double)));
            }
        }

    const double lopsided[] = { 1.0, 2.0, 1.0000000000000002 };
    EXPECT_FALSE (dot_product::isSymmetric (lopsided, 3));
}
