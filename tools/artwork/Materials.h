#pragma once

// Surfaces and light shared by every image: brushed grain, baked shadows, inner shadows of
// recesses, glows, and the LED lenses of the switches. The light always comes from the top left.

#include <juce_graphics/juce_graphics.h>

namespace materials
{
    // Fine horizontal brushing: low-contrast streaks plus a little fine noise (which also dithers
    // gradients). Amounts are in 8-bit levels; the seed makes every run identical.
    void brushedGrain (juce::Image& image, juce::Rectangle<int> area, juce::uint32 seed,
                       float streakLevels, float fineLevels);

    // A blurred, offset copy of the shape's silhouette painted under whatever is drawn next.
    void dropShadow (juce::Image& image, const juce::Path& shape, juce::Colour colour,
                     float blurRadius, juce::Point<int> offset);

    // The shadow a recess's rim casts into it: dark along the edges facing away from `offset`.
    void innerShadow (juce::Image& image, const juce::Path& shape, juce::Colour colour,
                      float blurRadius, juce::Point<int> offset);

    // Light spilling around a shape (added, so it brightens what is under it).
    void glow (juce::Image& image, const juce::Path& shape, juce::Colour colour, float blurRadius);

    // A thin lit or shaded lip along one side of a shape's outline: the catch light of a bevel.
    void rimLight (juce::Image& image, const juce::Path& shape, juce::Colour colour,
                   juce::Point<int> towards, float width);

    // The lens of an indicator lamp: dark tinted glass when off, a hot core with a halo when lit.
    void led (juce::Image& image, const juce::Path& lens, juce::Colour light, bool lit);

    // Fills a shape with a vertical gradient.
    void fillVertical (juce::Graphics& g, const juce::Path& shape, juce::Colour top, juce::Colour bottom);
}
