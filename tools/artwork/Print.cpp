/*
 * Prints legends onto an image in three styles, each fixing a bold size, a letter spacing and a
 * palette colour. centred and from turn the text into an outline through typography, ink it over a
 * dark shadow one pixel lower, and return the outline's bounds so callers can place more legends
 * against it.
 */
#include "Print.h"
#include "Palette.h"
#include "Typography.h"

namespace print
{
juce::Font fontFor (Style style)
{
    switch (style)
    {
        case Style::title: return typography::bold (24.0f);
        case Style::name:  return typography::bold (18.0f);
        case Style::scale: return typography::bold (16.5f);
    }
    // Reached only when style holds a value outside the enum; it falls back to the name size.
    return typography::bold (18.0f);
}

float trackingFor (Style style)
{
    return style == Style::title ? 3.5f : style == Style::name ? 1.6f : 0.4f;
}

juce::Colour colourFor (Style style)
{
    return style == Style::title ? palette::title : style == Style::name ? palette::legend : palette::scale;
}

void ink (juce::Image& image, const juce::Path& text, juce::Colour colour)
{
    juce::Graphics g (image);
    // The shade colour at alpha 0x90, about 56 %. It is filled one pixel lower first, so the
    // legend filled over it leaves only a hairline of shadow along its lower edge.
    g.setColour (juce::Colour (0x90060708));
    g.fillPath (text, juce::AffineTransform::translation (0.0f, 1.0f));
    g.setColour (colour);
    g.fillPath (text);
}

juce::Rectangle<float> centred (juce::Image& image, const juce::String& text, juce::Point<float> centre, Style style)
{
    const auto path = typography::line (text, fontFor (style), trackingFor (style), centre);
    ink (image, path, colourFor (style));
    // These are the bounds of the lettering alone; the shadow's extra pixel below is not counted.
    return path.getBounds();
}

juce::Rectangle<float> from (juce::Image& image, const juce::String& text, juce::Point<float> edge, Style style, bool alignRight)
{
    const auto path = typography::lineFrom (text, fontFor (style), trackingFor (style), edge, alignRight);
    ink (image, path, colourFor (style));
    return path.getBounds();
}
}
