#pragma once

// The areas one tick of the meter panel changes, handed to the window as few repaints. Each
// repaint is a trip to the display server (a copy request and its completion) and a pass of the
// renderer's set-up, which together cost as much as copying some thousands of pixels: two areas
// are repainted as one when the pixels their bounding box adds cost less than that.

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstddef>

class DirtyAreas
{
public:
    // `allowance`: the pixels a merge may add, in the areas' units.
    explicit DirtyAreas (int allowedPixels) noexcept : allowance (allowedPixels) {}

    void add (juce::Rectangle<int>) noexcept;
    // Merges while some two areas' bounding box adds at most the allowance (the cheapest first);
    // what is left is the areas to repaint.
    void merge() noexcept;

    std::size_t size() const noexcept { return count; }
    const juce::Rectangle<int>* begin() const noexcept { return areas.data(); }
    const juce::Rectangle<int>* end() const noexcept { return areas.data() + count; }

    // The pixels a merge of `a` and `b` adds: their bounding box's less theirs (an overlap
    // counted once).
    static long long addedByMerging (juce::Rectangle<int> a, juce::Rectangle<int> b) noexcept;

private:
    static constexpr std::size_t capacity = 12;
    std::array<juce::Rectangle<int>, capacity> areas {};
    std::size_t count = 0;
    long long allowance;
};
