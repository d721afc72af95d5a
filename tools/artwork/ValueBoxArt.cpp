#include "ValueBoxArt.h"
#include "FilmStrip.h"
#include "Materials.h"
#include "Palette.h"
#include "Typography.h"

namespace valueboxart
{
void lcdWindow (juce::Image& image, juce::Rectangle<float> area, float corner)
{
    juce::Path bezel, face;
    bezel.addRoundedRectangle (area, corner + 1.5f);
    face.addRoundedRectangle (area.reduced (1.5f), corner);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colour (0xff08090a));
        g.fillPath (bezel);
        // Near-black glass with a faint green-grey tint, a touch lighter low down where the
        // backlight pools.
        materials::fillVertical (g, face, palette::lcdFace.darker (0.25f), palette::lcdFace.brighter (0.12f));
    }
    materials::innerShadow (image, face, juce::Colour (0xff000000).withAlpha (0.85f), 3.0f, { 1, 2 });
    // The lower lip of the recess faces the lamp.
    materials::rimLight (image, bezel, juce::Colour (0x22ffffff), { 0, 2 }, 1.2f);

    // A soft reflection on the upper half of the glass.
    juce::Graphics g (image);
    const auto glass = area.reduced (3.0f);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0x0cffffff), glass.getY(),
                                                        juce::Colour (0x00ffffff), glass.getCentreY()));
    g.fillRoundedRectangle (glass.withHeight (glass.getHeight() * 0.5f), corner - 1.0f);
}

namespace
{
    // Unit lettering, printed small on the glass.
    void unit (juce::Image& image, const juce::String& text, juce::Point<float> centre, float maxWidth = 0.0f)
    {
        juce::Graphics g (image);
        g.setColour (palette::lcdText);
        g.fillPath (typography::line (text, typography::bold (16.0f), 0.5f, centre, maxWidth));
    }

    // A fine bar along the bottom edge of the glass; `from` and `to` are proportions of its length.
    void levelBar (juce::Image& image, juce::Rectangle<float> glass, float from, float to, float mark = -1.0f)
    {
        const auto track = juce::Rectangle<float> (glass.getX() + 6.0f, glass.getBottom() - 5.0f, glass.getWidth() - 12.0f, 2.0f);
        juce::Graphics g (image);
        g.setColour (juce::Colour (0xff1c2420));
        g.fillRect (track);
        if (mark >= 0.0f)
        {
            g.setColour (palette::lcdText.withAlpha (0.7f));
            g.fillRect (track.getX() + track.getWidth() * mark - 1.0f, track.getY() - 2.0f, 2.0f, 4.0f);
        }
        const float a = juce::jmin (from, to), b = juce::jmax (from, to);
        if (b - a <= 0.0f)
            return;
        g.setColour (palette::amber.withAlpha (0.75f));
        g.fillRect (track.getX() + track.getWidth() * a, track.getY(), track.getWidth() * (b - a), 2.0f);
    }

    juce::Image box (int width, int frames, const juce::String& unitText, bool unitOnRight,
                     const std::function<void (juce::Image&, juce::Rectangle<float>, int)>& indicator)
    {
        auto blankFrame = filmstrip::blank (width, 34);
        const auto area = juce::Rectangle<float> (0.0f, 0.0f, (float) width, 34.0f).reduced (1.0f);
        lcdWindow (blankFrame, area, 4.0f);
        // The code prints the number in the left 60 % (unit on the right) or from 40 % on.
        const float unitCentre = unitOnRight ? (float) width * 0.795f : (float) width * 0.2f;
        unit (blankFrame, unitText, { unitCentre, 16.0f }, (float) width * 0.34f);

        return filmstrip::build (width, 34, frames, [&] (int index, juce::Image& f)
        {
            { juce::Graphics g (f); g.drawImageAt (blankFrame, 0, 0); }
            indicator (f, area.reduced (1.5f), index);
        });
    }
}

juce::Image clipperBox()
{
    // Frame k is a threshold of -18 k / 100 dBFS: the bar grows as the threshold goes down.
    return box (104, 101, "dBFS", true, [] (juce::Image& f, juce::Rectangle<float> glass, int k)
    {
        levelBar (f, glass, 0.0f, (float) k / 100.0f);
    });
}

juce::Image clipperOutBox()
{
    // -18 .. +9 dB: the bar runs from the 0 dB mark to the value.
    return box (116, 113, "dB", false, [] (juce::Image& f, juce::Rectangle<float> glass, int k)
    {
        const float zero = 18.0f / 27.0f;
        levelBar (f, glass, zero, (float) k / 112.0f, zero);
    });
}

juce::Image kneeBox()
{
    return box (116, 113, "dB", false, [] (juce::Image& f, juce::Rectangle<float> glass, int k)
    {
        levelBar (f, glass, 0.0f, (float) k / 112.0f);
    });
}

juce::Image osTypeBox()
{
    const char* names[] = { "VINTG", "INTEL", "HD" };
    return filmstrip::build (77, 38, 3, [&] (int index, juce::Image& f)
    {
        const auto area = juce::Rectangle<float> (0.0f, 0.0f, 77.0f, 38.0f).reduced (1.0f);
        lcdWindow (f, area, 4.0f);
        // The type in the same yellow as the numbers of the other boxes, with a little bloom.
        const auto text = typography::line (names[index], typography::bold (17.0f), 1.0f, { 38.5f, 17.0f }, 62.0f);
        const juce::Colour ink (0xfff2e640);
        materials::glow (f, text, ink.withAlpha (0.35f), 3.0f);
        juce::Graphics g (f);
        g.setColour (ink);
        g.fillPath (text);
        // Three position dots under the name.
        for (int i = 0; i < 3; ++i)
        {
            g.setColour (i == index ? ink.withAlpha (0.9f) : juce::Colour (0xff26302b));
            g.fillEllipse (30.5f + (float) i * 7.0f, 29.0f, 3.0f, 3.0f);
        }
    });
}

juce::Image gainReduction()
{
    auto f = filmstrip::blank (104, 34);
    const auto area = juce::Rectangle<float> (0.0f, 0.0f, 104.0f, 34.0f).reduced (1.0f);
    lcdWindow (f, area, 4.0f);
    unit (f, "GR", { 17.0f, 16.0f });
    unit (f, "dB", { 91.0f, 16.0f });
    return f;
}
}
