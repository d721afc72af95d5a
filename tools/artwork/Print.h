#pragma once

// Printing legends on the faceplate: silk-screened lettering with a hair of shadow under it.

#include <juce_graphics/juce_graphics.h>

namespace print
{
    enum class Style { title, name, scale };

    juce::Font fontFor (Style style);
    float trackingFor (Style style);
    juce::Colour colourFor (Style style);

    // Centred on a point (capital letters centred vertically).
    juce::Rectangle<float> centred (juce::Image& image, const juce::String& text, juce::Point<float> centre, Style style);
    // Starting at (or, alignRight, ending at) x, centred vertically on y.
    juce::Rectangle<float> from (juce::Image& image, const juce::String& text, juce::Point<float> edge, Style style, bool alignRight = false);

    void ink (juce::Image& image, const juce::Path& text, juce::Colour colour);
}
