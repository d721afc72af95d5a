#include "MeterArt.h"
#include "FilmStrip.h"
#include "Materials.h"
#include "Palette.h"
#include "SoftMask.h"

#include <cmath>

namespace meterart
{
namespace
{
    constexpr float pitch = 9.0f, segmentHeight = 6.0f, bottom = 365.0f;
    constexpr float segmentLeft = 9.0f, segmentWidth = 28.0f;

    juce::Rectangle<float> segment (int i)
    {
        return { segmentLeft, bottom - pitch * (float) i - segmentHeight, segmentWidth, segmentHeight };
    }

    // Green up to -12 dB, amber to -3 dB, red above, judged by the level at the segment's top.
    juce::Colour colourOf (int i)
    {
        const float top = -60.0f + 63.0f * (float) (i + 1) / (float) segments;
        return top <= -12.0f ? palette::green : top <= -3.0f ? palette::amber : palette::red;
    }

    juce::Path segmentPath (int i)
    {
        juce::Path p;
        p.addRoundedRectangle (segment (i), 1.5f);
        return p;
    }

    juce::Colour darkOf (juce::Colour c)  { return c.withMultipliedSaturation (0.55f).withMultipliedBrightness (0.2f); }

    // brightness 0: unlit; 1: fully lit; in between for the segment that is partly reached.
    void paintSegment (juce::Image& f, int i, float brightness, bool peak = false)
    {
        const auto light = colourOf (i);
        const auto p = segmentPath (i);
        const auto r = segment (i);
        if (brightness > 0.0f)
        {
            auto halo = SoftMask::ofPath (p, f.getWidth(), f.getHeight());
            halo.blur (4.0f);
            halo.scale (peak ? 1.6f : 1.1f);
            halo.addLight (f, light.withAlpha (0.55f * brightness));
        }
        juce::Graphics g (f);
        const auto body = darkOf (light).interpolatedWith (light, brightness);
        const auto hot = light.interpolatedWith (peak ? palette::gleam : juce::Colour (0xfffffbe8), peak ? 0.55f : 0.35f);
        g.setGradientFill (juce::ColourGradient::vertical (darkOf (light).brighter (0.3f).interpolatedWith (hot, brightness), r.getY(),
                                                            body, r.getBottom()));
        g.fillPath (p);
        // A hairline of light along the top of every lens, lit or not.
        g.setColour (juce::Colour (0xffffffff).withAlpha (0.06f + 0.2f * brightness));
        g.fillRect (r.getX() + 1.5f, r.getY() + 0.5f, r.getWidth() - 3.0f, 1.0f);
    }
}

float levelY (float decibels)
{
    const float lit = (float) segments * (decibels + 60.0f) / 63.0f;
    return bottom + 1.5f - pitch * lit;
}

juce::Image levelBar()
{
    return filmstrip::build (barWidth, barHeight, 80, [] (int k, juce::Image& f)
    {
        const float lit = (float) segments * (float) k / 79.0f;
        for (int i = 0; i < segments; ++i)
            paintSegment (f, i, juce::jlimit (0.0f, 1.0f, lit - (float) i));
    });
}

juce::Image peakOverlay()
{
    return filmstrip::build (barWidth, barHeight, 40, [] (int k, juce::Image& f)
    {
        if (k == 0)
            return;
        const int i = juce::jlimit (0, segments - 1, juce::roundToInt ((float) k * (float) segments / 39.0f) - 1);
        paintSegment (f, i, 1.0f, true);
    });
}

juce::Image window (int glow)
{
    constexpr int w = 260, h = 412;
    auto image = filmstrip::blank (w, h);
    const auto outer = juce::Rectangle<float> (10.0f, 3.0f, 240.0f, 406.0f);
    const auto glass = outer.reduced (7.0f);

    juce::Path bezel, face;
    bezel.addRoundedRectangle (outer, 14.0f);
    face.addRoundedRectangle (glass, 8.0f);

    // Green light spilling out of the window onto the plate around it.
    if (glow > 0)
    {
        auto spill = SoftMask::ofPath (bezel, w, h);
        spill.blur (6.0f);
        spill.addLight (image, palette::green.withAlpha (glow == 1 ? 0.10f : 0.22f));
    }

    // Only the unlit picture carries the shadow on the plate: the glowing ones are always faded in
    // over it, and would darken it twice.
    if (glow == 0)
        materials::dropShadow (image, bezel, palette::shade.withAlpha (0.6f), 4.0f, { 1, 3 });
    {
        juce::Graphics g (image);
        // Bezel: a dark machined frame, lit at its top edge.
        materials::fillVertical (g, bezel, juce::Colour (0xff3a3e44), juce::Colour (0xff1d1f22));
    }
    materials::rimLight (image, bezel, juce::Colour (0x50ffffff), { -1, -2 }, 1.5f);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colour (0xff0a0b0c));
        g.fillRoundedRectangle (glass.expanded (1.5f), 9.5f);
        materials::fillVertical (g, face, juce::Colour (0xff0c110f), juce::Colour (0xff080b0a));
    }

    // Phosphor: a wash of green light, strongest low in the middle.
    if (glow > 0)
    {
        SoftMask wash (w, h);
        const auto c = juce::Point<float> (glass.getCentreX(), glass.getY() + glass.getHeight() * 0.62f);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const float dx = ((float) x - c.x) / (glass.getWidth() * 0.62f);
                const float dy = ((float) y - c.y) / (glass.getHeight() * 0.55f);
                const float d2 = dx * dx + dy * dy;
                wash.set (x, y, std::exp (-d2 * 1.6f));
            }
        wash.multiply (SoftMask::ofPath (face, w, h));
        wash.addLight (image, palette::green.withAlpha (glow == 1 ? 0.16f : 0.34f));
    }

    // The graticule: major lines at the bar scale's marks, finer ticks on the centre axis.
    const float offsetToBar = 35.0f;   // the bars start 35 px below the window's top edge
    juce::Path major, minor;
    for (float db : { 0.0f, -6.0f, -12.0f, -18.0f, -24.0f, -30.0f, -40.0f, -50.0f })
    {
        const float y = std::round (offsetToBar + levelY (db)) - 1.0f;
        major.addRectangle (glass.getX() + 8.0f, y, glass.getWidth() - 16.0f, 2.0f);
    }
    for (int i = 1; i < 4; ++i)
    {
        const float x = std::round (glass.getX() + glass.getWidth() * (float) i / 4.0f) - 1.0f;
        (i == 2 ? major : minor).addRectangle (x, glass.getY() + 10.0f, 2.0f, glass.getHeight() - 20.0f);
    }
    for (float y = glass.getY() + 14.0f; y < glass.getBottom() - 12.0f; y += 11.0f)
        minor.addRectangle (glass.getCentreX() - 6.0f, std::round (y), 12.0f, 2.0f);

    const juce::Colour lineDark (0xff1f2a24), lineLit (0xff6ee596);
    if (glow > 0)
    {
        auto bloom = SoftMask::ofPath (major, w, h);
        bloom.blur (3.0f);
        bloom.addLight (image, palette::green.withAlpha (glow == 1 ? 0.30f : 0.55f));
    }
    {
        juce::Graphics g (image);
        const float lit = glow == 0 ? 0.0f : glow == 1 ? 0.45f : 0.8f;
        g.setColour (lineDark.interpolatedWith (lineLit, lit).withAlpha (0.9f));
        g.fillPath (major);
        g.setColour (lineDark.interpolatedWith (lineLit, lit * 0.8f).withAlpha (0.7f));
        g.fillPath (minor);
    }

    // Glass: recessed at its top left, with a soft reflection across the upper part.
    materials::innerShadow (image, face, juce::Colour (0xff000000).withAlpha (0.8f), 6.0f, { 2, 4 });
    {
        juce::Graphics g (image);
        juce::Path sheen;
        sheen.startNewSubPath (glass.getX(), glass.getY());
        sheen.lineTo (glass.getRight(), glass.getY());
        sheen.lineTo (glass.getRight(), glass.getY() + 70.0f);
        sheen.quadraticTo (glass.getCentreX(), glass.getY() + 120.0f, glass.getX(), glass.getY() + 150.0f);
        sheen.closeSubPath();
        g.reduceClipRegion (face);
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0x12ffffff), glass.getY(),
                                                            juce::Colour (0x03ffffff), glass.getY() + 140.0f));
        g.fillPath (sheen);
        g.setColour (juce::Colour (0x1effffff));
        g.fillRect (glass.getX() + 10.0f, glass.getY() + 2.0f, glass.getWidth() - 20.0f, 1.0f);
    }
    return image;
}
}
