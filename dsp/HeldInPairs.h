#pragma once

// Whether a run is held in pairs: every even sample and its odd neighbour the same bits, as the
// hold oversampler gives a signal (each sample twice). Bits, not values: -0 and +0 differ, and a
// NaN pairs with its own copy, so work done once for a pair is exactly the work done for each.
// A run of odd length is not held in pairs.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

template <typename Sample>
bool heldInPairs (const Sample* x, size_t count) noexcept
{
    static_assert (sizeof (Sample) == 4 || sizeof (Sample) == 8);
    using Bits = std::conditional_t<sizeof (Sample) == 8, std::uint64_t, std::uint32_t>;
    if (count % 2 != 0)
        return false;
    Bits differences = 0;
    for (size_t k = 0; k < count; k += 2)
    {
        Bits a = 0, b = 0;
        std::memcpy (&a, x + k, sizeof (a));
        std::memcpy (&b, x + k + 1, sizeof (b));
        differences |= a ^ b;
    }
    return differences == 0;
}
