/*
 * Builds the switch symbols as closed outlines that can be filled. Each glyph places its centre
 * lines or shapes around point c, scaled by size, and turns the lines into fillable outlines with
 * stroked. The pieces are joined with addPath, so a caller fills a single path for the whole
 * symbol.
 */
#include "Glyphs.h"

namespace glyphs
{
namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;
}

juce::Path stroked (const juce::Path& centreLine, float stroke)
{
    juce::Path out;
    // Curved joins and rounded caps give the soft ends shared by all glyphs except delta.
    juce::PathStrokeType (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (out, centreLine);
    return out;
}

juce::Path power (juce::Point<float> c, float size, float stroke)
{
    // Sets the radius so that the stroke's outer edge reaches size / 2.
    const float r = size * 0.5f - stroke * 0.5f;
    juce::Path ring;
    // In JUCE the arc angles run clockwise from 12 o'clock. A sweep from 0.22 pi to 1.78 pi (about
    // 40 to 320 degrees) leaves a gap at the top for the bar, and the ring is lowered by 4% of
    // size.
    ring.addCentredArc (c.x, c.y + size * 0.04f, r, r, 0, pi * 0.22f, pi * 1.78f, true);
    juce::Path bar;
    // The bar runs from just inside the top of the symbol to slightly below the centre.
    bar.startNewSubPath (c.x, c.y - size * 0.5f + stroke * 0.3f);
    bar.lineTo (c.x, c.y + size * 0.02f);
    auto out = stroked (ring, stroke);
    out.addPath (stroked (bar, stroke));
    return out;
}

juce::Path polarity (juce::Point<float> c, float size, float stroke)
{
    const float r = size * 0.36f;
    juce::Path ring;
    ring.addEllipse (c.x - r, c.y - r, 2 * r, 2 * r);
    juce::Path slash;
    // The slash runs from bottom left to top right over the full height, so it passes beyond the
    // ring, whose radius is 0.36 of size.
    slash.startNewSubPath (c.x - size * 0.34f, c.y + size * 0.5f);
    slash.lineTo (c.x + size * 0.34f, c.y - size * 0.5f);
    auto out = stroked (ring, stroke);
    out.addPath (stroked (slash, stroke));
    return out;
}

juce::Path delta (juce::Point<float> c, float size, float stroke)
{
    const float h = size, w = size * 1.1f;
    juce::Path tri;
    tri.startNewSubPath (c.x, c.y - h * 0.5f);
    tri.lineTo (c.x + w * 0.5f, c.y + h * 0.5f);
    tri.lineTo (c.x - w * 0.5f, c.y + h * 0.5f);
    tri.closeSubPath();
    juce::Path out;
    // Mitred joins and square caps keep the triangle's corners sharp. The triangle is 1.1 times as
    // wide as it is tall.
    juce::PathStrokeType (stroke, juce::PathStrokeType::mitered, juce::PathStrokeType::square)
        .createStrokedPath (out, tri);
    return out;
}

juce::Path menu (juce::Point<float> c, float width, float stroke)
{
    juce::Path out;
    // Three bars 2.2 strokes apart from centre to centre; the middle one (i = 0) lies on c.
    const float gap = stroke * 2.2f;
    for (int i = -1; i <= 1; ++i)
        out.addRoundedRectangle (c.x - width * 0.5f, c.y + (float) i * gap - stroke * 0.5f, width, stroke, stroke * 0.5f);
    return out;
}

juce::Path chevron (juce::Point<float> c, float size, float stroke, bool pointsRight)
{
    // The sign of dx sets which way the tip points; the tip sits at c.x + dx.
    const float dx = size * 0.3f * (pointsRight ? 1.0f : -1.0f);
    juce::Path v;
    v.startNewSubPath (c.x - dx, c.y - size * 0.5f);
    v.lineTo (c.x + dx, c.y);
    v.lineTo (c.x - dx, c.y + size * 0.5f);
    return stroked (v, stroke);
}

juce::Path arrowRight (juce::Point<float> c, float length, float stroke)
{
    juce::Path shaft;
    shaft.startNewSubPath (c.x - length * 0.5f, c.y);
    // The shaft stops one stroke short of the tip so that its round cap is hidden under the filled
    // head. The head is 2.2 strokes tall on each side of the axis and 1.3 times that long.
    shaft.lineTo (c.x + length * 0.5f - stroke, c.y);
    auto out = stroked (shaft, stroke);
    juce::Path head;
    const float hs = stroke * 2.2f;
    head.addTriangle (c.x + length * 0.5f, c.y, c.x + length * 0.5f - hs * 1.3f, c.y - hs, c.x + length * 0.5f - hs * 1.3f, c.y + hs);
    out.addPath (head);
    return out;
}

juce::Path storeSize (juce::Point<float> c, float size, float stroke)
{
    // A window outline with an arrow pulling its corner out.
    const float w = size * 1.45f, h = size;
    juce::Path frame;
    frame.addRoundedRectangle (c.x - w * 0.5f, c.y - h * 0.5f, w, h, stroke);
    auto out = stroked (frame, stroke);
    juce::Path diag;
    // The diagonal runs from just above left of centre towards the lower right. Two strokes leave
    // its end going left and going up, forming the arrowhead corner.
    const juce::Point<float> from (c.x - w * 0.12f, c.y - h * 0.12f), to (c.x + w * 0.24f, c.y + h * 0.22f);
    diag.startNewSubPath (from);
    diag.lineTo (to);
    out.addPath (stroked (diag, stroke));
    juce::Path head;
    head.startNewSubPath (to.x - size * 0.32f, to.y);
    head.lineTo (to);
    head.lineTo (to.x, to.y - size * 0.32f);
    out.addPath (stroked (head, stroke));
    return out;
}
}
