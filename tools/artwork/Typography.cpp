/*
 * Makes DejaVu Sans Condensed fonts sized by point height and turns lines of text into outlines.
 * outline lays the glyphs on a baseline at the origin and spreads them by the tracking. line and
 * lineFrom then move that outline so its ink, not its advance box, lands on the given point. They
 * also lower it by half the cap height, so the capitals are centred vertically on the point's y.
 */
#include "Typography.h"

namespace typography
{
namespace
{
    juce::Font make (const char* style, float emSize)
    {
        // The initial height of 10 is replaced at once by withPointHeight, which sizes the font by
        // its em.
        return juce::Font ("DejaVu Sans", style, 10.0f).withPointHeight (emSize);
    }

    // The outline of a line of text with its baseline at y = 0, starting at x = 0.
    juce::Path outline (const juce::String& text, const juce::Font& font, float tracking)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text, 0.0f, 0.0f);
        for (int i = 1; i < glyphs.getNumGlyphs(); ++i)
            glyphs.moveRangeOfGlyphs (i, 1, tracking * (float) i, 0.0f);
        juce::Path path;
        glyphs.createPath (path);
        return path;
    }
}

juce::Font regular (float emSize) { return make ("Condensed", emSize); }
juce::Font bold (float emSize)    { return make ("Condensed Bold", emSize); }

float capHeight (const juce::Font& font)
{
    // Measured from the outline of an H, so it is the actual ink height rather than a font metric.
    return outline ("H", font, 0.0f).getBounds().getHeight();
}

juce::Path line (const juce::String& text, const juce::Font& font, float tracking,
                 juce::Point<float> centre, float maxWidth)
{
    auto path = outline (text, font, tracking);
    const auto ink = path.getBounds();
    float squeeze = 1.0f;
    if (maxWidth > 0.0f && ink.getWidth() > maxWidth)
        squeeze = maxWidth / ink.getWidth();

    // The ink centre is scaled along with the path, so after the translation it lands exactly on
    // centre.x.
    const float inkCentreX = ink.getCentreX() * squeeze;
    path.applyTransform (juce::AffineTransform::scale (squeeze, 1.0f)
                             .translated (centre.x - inkCentreX, centre.y + capHeight (font) * 0.5f));
    return path;
}

juce::Path lineFrom (const juce::String& text, const juce::Font& font, float tracking,
                     juce::Point<float> edge, bool alignRight)
{
    auto path = outline (text, font, tracking);
    const auto ink = path.getBounds();
    // The ink's left edge, or its right edge when alignRight is set, lands on edge.x, whatever
    // side bearing the first or last glyph has.
    const float x = alignRight ? edge.x - ink.getRight() : edge.x - ink.getX();
    path.applyTransform (juce::AffineTransform::translation (x, edge.y + capHeight (font) * 0.5f));
    return path;
}
}
