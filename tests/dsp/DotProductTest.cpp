// The filters' inner products: the symmetric slide against the plain one it replaces for
// linear-phase taps.

#include "dsp/DotProduct.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <vector>

TEST (DotProduct, TheSymmetricSlideAgreesWithThePlainOneToRounding)
{
    // Odd and even lengths (with and without a centre tap), a count with a tail after the blocks
    // of sixteen, and a stride as the way up writes every other output.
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
            dot_product::sliding (x.data(), c.data(), taps, plain.data(), stride, count);
            dot_product::slidingSymmetric (x.data(), c.data(), taps, folded.data(), stride, count);
            double worst = 0.0;
            for (size_t i = 0; i < count * stride; ++i)
                worst = std::max (worst, std::abs (plain[i] - folded[i]));
            EXPECT_LT (worst, 1.0e-12);
            if (stride == 2)
            {
                EXPECT_EQ (folded[1], 7.0) << "the outputs between are left alone";
            }
        }

    const double lopsided[] = { 1.0, 2.0, 1.0000000000000002 };
    EXPECT_FALSE (dot_product::isSymmetric (lopsided, 3));
}
