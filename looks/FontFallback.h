#pragma once

// The framework draws a string in one typeface and, on Linux, does not look for another one per
// glyph (nor does it read font collections, ".ttc", where most East Asian fonts live): Japanese,
// Chinese and Korean names would show as empty boxes. For text in those scripts this picks a
// typeface the system has for them (asking fontconfig on Linux), loaded the first time such a
// name is drawn; other text keeps its font.

#include <juce_graphics/juce_graphics.h>

class FontFallback
{
public:
    // The font to draw `text` in: `base`, or `base`'s size in a typeface with East Asian glyphs
    // when the text needs one and the system has one.
    static juce::Font fontFor (const juce::String& text, const juce::Font& base);

    // Whether the text holds characters of the East Asian scripts (ideographs, kana, Hangul,
    // full-width forms).
    static bool needsEastAsianGlyphs (const juce::String& text) noexcept;

    // The typeface used for those scripts (loaded on first use), or null when the system has none.
    static juce::Typeface::Ptr eastAsianTypeface();
    // Its family name, or empty.
    static juce::String eastAsianFamily();
};
