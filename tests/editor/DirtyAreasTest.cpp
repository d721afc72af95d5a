// The meter panel's repaints: the areas of one tick gathered into few.

#include "editor/DirtyAreas.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <vector>

namespace juce
{
// Rectangles print as the framework writes them.
inline void PrintTo (const Rectangle<int>& r, std::ostream* out) { *out << r.toString(); }
} // namespace juce

namespace
{
using R = juce::Rectangle<int>;

std::vector<R> merged (int allowance, const std::vector<R>& areas)
{
    DirtyAreas dirty (allowance);
    for (const auto& a : areas)
        dirty.add (a);
    dirty.merge();
    return { dirty.begin(), dirty.end() };
}
} // namespace

TEST (DirtyAreas, MergesWhatCostsLessThanARepaintAndKeepsTheRestApart)
{
    struct Case
    {
        const char* what;
        int allowance;
        std::vector<R> areas;
        std::vector<R> expected;
    };
    const std::vector<Case> cases {
        { "nothing", 16000, {}, {} },
        { "empty areas are no repaint", 16000, { R(), R (5, 5, 0, 9) }, {} },
        { "one", 16000, { R (1, 2, 3, 4) }, { R (1, 2, 3, 4) } },
        { "overlapping, even with no allowance", 0, { R (0, 0, 10, 10), R (5, 0, 10, 10) }, { R (0, 0, 15, 10) } },
        { "side by side, even with no allowance", 0, { R (0, 0, 10, 10), R (10, 0, 10, 10) }, { R (0, 0, 20, 10) } },
        { "apart, with no allowance", 0, { R (0, 0, 10, 10), R (11, 0, 10, 10) }, { R (0, 0, 10, 10), R (11, 0, 10, 10) } },
        // The two bars' bands at the same height across the panel: 160 x 10 - 2 x 220 added.
        { "bands level with each other", 16000, { R (15, 100, 22, 10), R (153, 100, 22, 10) }, { R (15, 100, 160, 10) } },
        // One band at the top, one at the bottom: the box would add the whole panel.
        { "bands far apart", 16000, { R (15, 0, 22, 10), R (153, 170, 22, 10) }, { R (15, 0, 22, 10), R (153, 170, 22, 10) } },
        // Merging the two cells makes the box of all three cheap.
        { "a chain", 50, { R (0, 0, 10, 10), R (12, 0, 10, 10), R (0, 12, 22, 10) }, { R (0, 0, 22, 22) } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (merged (c.allowance, c.areas), c.expected);
    }
}

TEST (DirtyAreas, EveryAreaStaysCoveredAndNoTwoLeftWouldMergeCheaply)
{
    std::mt19937 random (7);
    std::uniform_int_distribution<int> at (0, 400), size (1, 60), count (1, 16);
    for (int round = 0; round < 500; ++round)
    {
        const int allowance = round % 2 == 0 ? 2000 : 0;
        DirtyAreas dirty (allowance);
        std::vector<R> added;
        for (int i = count (random); --i >= 0;)
        {
            added.emplace_back (at (random), at (random), size (random), size (random));
            dirty.add (added.back());
        }
        dirty.merge();
        juce::RectangleList<int> repainted;
        for (const auto& r : dirty)
            repainted.add (r);
        for (const auto& a : added)
            EXPECT_TRUE (repainted.containsRectangle (a)) << round << ": " << a.toString();
        for (auto* a = dirty.begin(); a != dirty.end(); ++a)
            for (auto* b = a + 1; b != dirty.end(); ++b)
                EXPECT_GT (DirtyAreas::addedByMerging (*a, *b), allowance) << round;
    }
}
