/*
 * Collects up to twelve rectangles, folding any beyond that into the last one. It then unites the
 * pair whose bounding box adds the fewest pixels, repeating until no pair stays within the
 * allowance.
 */
#include "DirtyAreas.h"

namespace
{
// Computed in long long, so a large width times height does not overflow int.
long long areaOf (juce::Rectangle<int> r) noexcept { return (long long) r.getWidth() * (long long) r.getHeight(); }
} // namespace

void DirtyAreas::add (juce::Rectangle<int> area) noexcept
{
    if (area.isEmpty())
        return;
    // Once the array is full, a new area grows the last slot instead of being dropped.
    if (count == capacity)
    {
        areas[count - 1] = areas[count - 1].getUnion (area); // never reached by the panel's few areas
        return;
    }
    areas[count++] = area;
}

long long DirtyAreas::addedByMerging (juce::Rectangle<int> a, juce::Rectangle<int> b) noexcept
{
    // For two 10×10 areas at x = 0 and x = 20, the union is 30×10 = 300, less 100 + 100 - 0, so a
    // merge adds 100.
    return areaOf (a.getUnion (b)) - (areaOf (a) + areaOf (b) - areaOf (a.getIntersection (b)));
}

void DirtyAreas::merge() noexcept
{
    while (count > 1)
    {
        std::size_t first = 0, second = 0;
        // Starting above the allowance means only pairs within it get picked.
        auto cheapest = allowance + 1;
        for (std::size_t i = 0; i < count; ++i)
            for (std::size_t j = i + 1; j < count; ++j)
                if (const auto added = addedByMerging (areas[i], areas[j]); added < cheapest)
                {
                    cheapest = added;
                    first = i;
                    second = j;
                }
        if (cheapest > allowance)
            return;
        areas[first] = areas[first].getUnion (areas[second]);
        // The last area fills the freed slot, keeping the first count entries packed; the order is
        // not kept.
        areas[second] = areas[--count];
    }
}
