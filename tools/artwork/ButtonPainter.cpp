/*
 * Paints switch frames as images. Each frame layers a dark hole, a shadowed gradient cap with rim
 * lights, an optional lamp that narrows the area left for the legend, the light a lit lamp spills,
 * and the legend path the style supplies. lettering and twoLines build such legend paths, and
 * strip stacks separately styled frames into one film strip.
 */
#include "ButtonPainter.h"
#include "FilmStrip.h"
#include "Materials.h"
#include "Palette.h"
#include "Typography.h"

namespace buttonpainter
{
namespace
{
    const juce::Colour dimInk { 0xff8e9299 };
    const juce::Colour brightInk { 0xfff5f0e4 };

    juce::Path shape (juce::Rectangle<float> r, float corner, bool round)
    {
        juce::Path p;
        if (round)
            p.addEllipse (r);
        else
            p.addRoundedRectangle (r, corner);
        return p;
    }
}

juce::Path lettering (const juce::String& text, juce::Rectangle<float> area, float em)
{
    return typography::line (text, typography::bold (em), 0.6f, area.getCentre(), area.getWidth());
}

juce::Path twoLines (const juce::String& upper, const juce::String& lower,
                     juce::Rectangle<float> area, float em)
{
    const auto font = typography::bold (em);
    // The two lines' centres are capHeight + 3 px apart, evenly above and below the area's centre.
    const float step = typography::capHeight (font) * 0.5f + 1.5f;
    auto out = typography::line (upper, font, 0.6f, area.getCentre().translated (0, -step), area.getWidth());
    out.addPath (typography::line (lower, font, 0.6f, area.getCentre().translated (0, step), area.getWidth()));
    return out;
}

juce::Image frame (const ButtonStyle& s, bool lit)
{
    auto image = filmstrip::blank (s.width, s.frameHeight);
    const auto bounds = image.getBounds().toFloat();
    const auto capArea = bounds.reduced (s.inset);

    // The hole in the faceplate the cap sits in.
    const auto hole = shape (bounds.reduced (std::max (0.5f, s.inset - 2.0f)), s.corner + 1.5f, s.round);
    {
        // The hole is reduced 2 px less than the cap, so it shows as a dark ring round it, but
        // never comes closer than 0.5 px to the frame edge: inset 2 reduces it by 0.5, inset 6 by
        // 4. Its corner is 1.5 px larger so that it follows the cap's curve.
        juce::Graphics g (image);
        g.setColour (juce::Colour (0xe00b0c0e));
        g.fillPath (hole);
    }

    const auto cap = shape (capArea, s.corner, s.round);
    materials::dropShadow (image, cap, palette::shade.withAlpha (0.7f), 1.5f, { 0, 1 });
    {
        juce::Graphics g (image);
        // A pressed cap sits a little deeper and catches less light.
        materials::fillVertical (g, cap, lit ? juce::Colour (0xff3d4147) : juce::Colour (0xff484c53),
                                 lit ? juce::Colour (0xff25282c) : juce::Colour (0xff2a2d32));
    }
    // The upper catch light is fainter on a lit, pressed cap; the dark rim below is the same in
    // both states.
    materials::rimLight (image, cap, juce::Colour (lit ? 0x30ffffff : 0x48ffffff), { 0, -2 }, 1.2f);
    materials::rimLight (image, cap, juce::Colour (0x70060708), { 0, 2 }, 1.2f);

    // Lamp at the top of the cap, lettering in what remains.
    auto legendArea = capArea.reduced (4.0f, 2.0f);
    if (s.lamp == ButtonStyle::Lamp::top)
    {
        // Lamp size follows the cap within limits: a cap 40 high and 60 wide gets a 24 x 5.6 lens
        // whose top is 4.8 px below the cap's top; the 3 px floor only matters for caps under 25
        // px high.
        const float lampH = juce::jlimit (4.0f, 6.0f, capArea.getHeight() * 0.14f);
        const float lampW = juce::jlimit (9.0f, 24.0f, capArea.getWidth() * 0.4f);
        const float top = capArea.getY() + juce::jmax (3.0f, capArea.getHeight() * 0.12f);
        juce::Path lens;
        lens.addRoundedRectangle (capArea.getCentreX() - lampW * 0.5f, top, lampW, lampH, lampH * 0.5f);
        materials::led (image, lens, s.light, lit);
        // The legend area starts right below the lamp, so the lettering never overlaps it.
        legendArea = legendArea.withTop (top + lampH);
    }
    else if (s.lamp == ButtonStyle::Lamp::left)
    {
        const float lampW = 4.0f;
        const float lampH = juce::jmin (14.0f, capArea.getHeight() * 0.45f);
        const float left = capArea.getX() + 4.0f;
        juce::Path lens;
        lens.addRoundedRectangle (left, capArea.getCentreY() - lampH * 0.5f, lampW, lampH, lampW * 0.5f);
        materials::led (image, lens, s.light, lit);
        // The lens sits 4 px in from the cap's left edge, and the legend starts 2 px to its right.
        legendArea = legendArea.withLeft (left + lampW + 2.0f);
    }

    // A radial gradient from the lamp's edge of the cap fades from 16 % to nothing over 0.9 of the
    // cap's height, clipped to the cap.
    if (lit && s.lamp != ButtonStyle::Lamp::none)
    {
        // A lit lamp spills a little light across the cap.
        juce::Graphics g (image);
        g.reduceClipRegion (cap);
        const auto from = s.lamp == ButtonStyle::Lamp::top ? juce::Point<float> (capArea.getCentreX(), capArea.getY())
                                                           : juce::Point<float> (capArea.getX(), capArea.getCentreY());
        g.setGradientFill (juce::ColourGradient (s.light.withAlpha (0.16f), from, s.light.withAlpha (0.0f),
                                                 from + juce::Point<float> (0.0f, capArea.getHeight() * 0.9f), true));
        g.fillPath (cap);
    }

    if (s.legend)
    {
        const auto ink = s.legend (legendArea);
        // Without a lamp the symbol itself is the light: when lit it gets a stronger, wider glow,
        // and its ink is tinted toward the lamp colour instead of plain bright ink.
        const bool symbolIsLamp = s.lamp == ButtonStyle::Lamp::none;
        if (lit)
            materials::glow (image, ink, s.light.withAlpha (symbolIsLamp ? 0.8f : 0.35f), symbolIsLamp ? 4.0f : 3.0f);
        juce::Graphics g (image);
        // Printed lettering sits on the cap with a hair of shadow under it.
        g.setColour (juce::Colour (0x80060708));
        // The shadow is filled first, 1 px lower, so the ink covers all of it but a thin lower
        // edge.
        g.fillPath (ink, juce::AffineTransform::translation (0.0f, 1.0f));
        g.setColour (! lit ? dimInk : symbolIsLamp ? s.light.interpolatedWith (brightInk, 0.35f) : brightInk);
        g.fillPath (ink);
    }
    return image;
}

juce::Image strip (const std::vector<std::pair<ButtonStyle, bool>>& states)
{
    // Every frame takes its size from the first state, so states must not be empty; a style of
    // another size is still drawn at 0,0 into a frame of that size.
    const auto& first = states.front().first;
    return filmstrip::build (first.width, first.frameHeight, (int) states.size(), [&] (int index, juce::Image& f)
    {
        juce::Graphics g (f);
        g.drawImageAt (frame (states[(size_t) index].first, states[(size_t) index].second), 0, 0);
    });
}
}
