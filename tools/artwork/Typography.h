#pragma once

// The lettering: DejaVu Sans Condensed, sized by its em (the size a designer means by "16 px"),
// turned into outlines so that it can be filled, engraved or made to glow.

#include <juce_graphics/juce_graphics.h>

namespace typography
{
    juce::Font regular (float emSize);
    juce::Font bold (float emSize);

    // Height of the capital letters of a font, in pixels.
    float capHeight (const juce::Font& font);

    // One line of text as an outline, with `tracking` extra pixels between letters. Its capital
    // letters are centred on `centre`; when maxWidth > 0 the line is narrowed to fit that width.
    juce::Path line (const juce::String& text, const juce::Font& font, float tracking,
                     juce::Point<float> centre, float maxWidth = 0.0f);

    // The same, aligned by its left or right edge instead of its centre.
    juce::Path lineFrom (const juce::String& text, const juce::Font& font, float tracking,
                         juce::Point<float> edge, bool alignRight = false);
}
