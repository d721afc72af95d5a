#include "LogoArt.h"
#include "FilmStrip.h"
#include "Materials.h"
#include "Palette.h"
#include "SoftMask.h"

#include <cmath>

namespace logoart
{
namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;

    // A monoline S made of two arcs that meet in the middle.
    juce::Path monogram (juce::Point<float> c, float loop, float stroke)
    {
        juce::Path spine;
        // Upper loop: from its upper right, anticlockwise over the top and down to the middle.
        spine.addCentredArc (c.x, c.y - loop, loop, loop, 0, pi * 0.42f, -pi, true);
        // Lower loop: from the middle, clockwise round the right and the bottom to its lower left.
        spine.addCentredArc (c.x, c.y + loop, loop, loop, 0, 0, pi * 1.42f, false);
        juce::Path out;
        juce::PathStrokeType (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::butt).createStrokedPath (out, spine);
        return out;
    }
}

juce::Image makersMark()
{
    constexpr int size = 512;
    auto image = filmstrip::blank (size, size);
    const juce::Point<float> c (256.0f, 256.0f);

    juce::Path disc, ring, ringGroove;
    disc.addEllipse (c.x - 236, c.y - 236, 472, 472);

    // Graphite disc with a turned finish: fine rings and a soft top-left light.
    {
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3b3f45), c.x - 150, c.y - 170,
                                                 juce::Colour (0xff17191c), c.x + 170, c.y + 200, false));
        g.fillPath (disc);
    }
    {
        juce::Random random (0x53746176);
        juce::Graphics g (image);
        g.reduceClipRegion (disc);
        for (float r = 4.0f; r < 236.0f; r += 2.0f)
        {
            const float v = random.nextFloat();
            g.setColour ((v > 0.5f ? juce::Colour (0xffffffff) : juce::Colour (0xff000000)).withAlpha (0.025f * std::abs (v - 0.5f) * 2.0f + 0.005f));
            g.drawEllipse (c.x - r, c.y - r, 2 * r, 2 * r, 1.5f);
        }
    }
    materials::rimLight (image, disc, juce::Colour (0x40ffffff), { -3, -4 }, 4.0f);
    materials::rimLight (image, disc, juce::Colour (0x80060708), { 3, 4 }, 5.0f);

    // The amber ring, inlaid in a groove.
    ringGroove.addEllipse (c.x - 206, c.y - 206, 412, 412);
    juce::Path groovePath;
    juce::PathStrokeType (22.0f).createStrokedPath (groovePath, ringGroove);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colour (0xff0d0e10));
        g.fillPath (groovePath);
    }
    materials::innerShadow (image, groovePath, juce::Colour (0xff000000), 3.0f, { 2, 3 });
    juce::PathStrokeType (12.0f).createStrokedPath (ring, ringGroove);

    const auto s = monogram (c, 62.0f, 44.0f);
    materials::glow (image, ring, palette::amber.withAlpha (0.4f), 8.0f);
    materials::glow (image, s, palette::amber.withAlpha (0.35f), 14.0f);
    {
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (palette::amberHot, c.x - 120, c.y - 140,
                                                 palette::amber.darker (0.25f), c.x + 120, c.y + 150, false));
        g.fillPath (ring);
        g.fillPath (s);
    }
    materials::rimLight (image, s, juce::Colour (0x60fff4e0), { -2, -3 }, 2.0f);
    materials::rimLight (image, s, juce::Colour (0x70402008), { 2, 3 }, 2.5f);
    return image;
}
}
