#pragma once

// The symbols printed on switches, as filled outlines centred on a point. `size` is the height
// of the symbol in pixels.

#include <juce_graphics/juce_graphics.h>

namespace glyphs
{
    juce::Path power (juce::Point<float> centre, float size, float stroke);
    juce::Path polarity (juce::Point<float> centre, float size, float stroke);       // Ø
    juce::Path delta (juce::Point<float> centre, float size, float stroke);          // Δ
    juce::Path menu (juce::Point<float> centre, float width, float stroke);          // ≡
    juce::Path chevron (juce::Point<float> centre, float size, float stroke, bool pointsRight);
    juce::Path arrowRight (juce::Point<float> centre, float length, float stroke);
    juce::Path storeSize (juce::Point<float> centre, float size, float stroke);      // window with a corner arrow
    juce::Path stroked (const juce::Path& centreLine, float stroke);
}
