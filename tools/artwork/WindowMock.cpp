/*
 * Builds a still picture of the editor at the given size, one layer over another. The background
 * is stretched to fill the image first, then the meter panel (unlit can, glow at 0.75 opacity,
 * bars, readouts), then each control's film-strip frame with value-box numbers over it, then the
 * preset bar. Pictures are fetched by name from the caller's ImageSource, and drawFrame skips any
 * that come back invalid. All geometry comes from panel_layout, in pixels for the requested width
 * and height, and a control's frame comes from its slot in the `positions` table.
 */
#include "WindowMock.h"
#include "Catalogue.h"
#include "FilmStrip.h"
#include "looks/PanelLayout.h"

#include <map>

namespace windowmock
{
namespace
{
    // A plausible moment: some stages on, values spread over their travel.
    const std::map<juce::String, float> positions {
        { "phase", 1 }, { "oomphAttn", 0.35f }, { "oomph", 0.4f }, { "oomphSwitch", 1 },
        { "poomphAttn", 0.0f }, { "poomph", 0.7f }, { "sweetFine", 0.5f }, { "sweet", 0.55f },
        { "sweetSwitch", 1 }, { "o2Switch", 1 }, { "o2", 0.7f }, { "mix", 0.0f }, { "route", 1 },
        { "saturation", 0.45f }, { "satOutput", 1 }, { "gainIn", 0.62f }, { "mainOut", 0.5f },
        { "os", 1 }, { "osType", 0.5f }, { "clipper", 1 }, { "clipperBox", 0.2f }, { "knee", 0.27f },
        { "clipOut", 0.6667f },
    };

    // Maps a control's 0..1 position to a frame index by rounding. For example, 101 frames at 0.2
    // gives round(100 × 0.2) = 20. An id missing from the table takes position 0, so frame 0, and
    // jlimit keeps the result within 0..frames-1.
    int frameFor (const panel_layout::Control& c, int frames)
    {
        const auto found = positions.find (c.id);
        const float p = found == positions.end() ? 0.0f : found->second;
        return juce::jlimit (0, frames - 1, juce::roundToInt ((float) (frames - 1) * p));
    }

    // Scales the cut-out frame separately in x and y so it fills `area` exactly, then moves it to
    // the area's corner.
    void drawFrame (juce::Graphics& g, const juce::Image& strip, int frames, int index, juce::Rectangle<float> area, float opacity = 1.0f)
    {
        if (! strip.isValid())
            return;
        const auto f = filmstrip::frame (strip, frames, index);
        g.setOpacity (opacity);
        g.drawImageTransformed (f, juce::AffineTransform::scale (area.getWidth() / (float) f.getWidth(), area.getHeight() / (float) f.getHeight())
                                       .translated (area.getX(), area.getY()));
        // Restores full opacity so the glow's 0.75 does not carry over to later drawing.
        g.setOpacity (1.0f);
    }

    // One line of text, centred in `area` rounded to whole pixels.
    void number (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Colour colour, juce::Font font)
    {
        g.setColour (colour);
        g.setFont (font);
        g.drawFittedText (text, area.toNearestInt(), juce::Justification::centred, 1, 0.0f);
    }
}

juce::Image render (const ImageSource& images, int width, int height)
{
    auto image = filmstrip::blank (width, height);
    juce::Graphics g (image);
    const float W = (float) width, H = (float) height;

    const auto background = images ("editorBackground");
    // Drawn first and stretched to the full size, so everything after covers it.
    g.drawImageTransformed (background, juce::AffineTransform::scale (W / (float) background.getWidth(), H / (float) background.getHeight()));

    // The meter panel: window, glow, bars, readouts.
    const auto panel = panel_layout::meterPanel (W, H);
    const auto picture = panel_layout::meterPicture (panel).toFloat();
    drawFrame (g, images ("meterCanUnlit"), 1, 0, picture);
    drawFrame (g, images ("meterCanGlow"), 1, 0, picture, 0.75f);
    // Row 0 is the input bar and row 1 the output bar, because the bool indexes the array. Column
    // 0 is the frame for the 80-frame long strip, column 1 the frame for the 40-frame short one.
    const int barFrames[2][2] = { { 52, 30 }, { 58, 33 } };
    for (bool output : { false, true })
    {
        const auto bar = panel_layout::meterBar (panel, output).toFloat();
        // Keeps the strips' 46 : 370 proportions: a bar 46 wide gets an area 370 high, centred on
        // the bar.
        const float h = bar.getWidth() * 370.0f / 46.0f;
        const auto area = bar.withSizeKeepingCentre (bar.getWidth(), h);
        drawFrame (g, images ("meterBarLong"), 80, barFrames[output][0], area);
        drawFrame (g, images ("meterBarShort"), 40, barFrames[output][1], area);
    }
    // One string per readout, taken in the order readouts() returns them.
    const char* values[] = { "-14.2", "-3.1", "-1.0", "-17.9", "-18.4", "-17.9", "-12.5", "-12.8", "-12.5" };
    int v = 0;
    for (auto& r : panel_layout::readouts())
    {
        const auto a = panel_layout::readoutArea (r.grid, panel).toFloat();
        number (g, values[v++], a, juce::Colours::yellow.withBrightness (0.96f),
                juce::Font (panel_layout::readoutTextHeight (panel.getHeight())));
    }

    // Controls.
    for (auto& c : panel_layout::controls())
    {
        const auto& entry = catalogue::entry (c.image);
        const auto strip = images (c.image);
        // The frame height is the strip's height divided by its frame count.
        const auto area = panel_layout::imageArea (c, { entry.width, entry.height / entry.frames }, W, H);
        drawFrame (g, strip, entry.frames, frameFor (c, entry.frames), area);

        // The numbers are placed relative to the control's design rectangle, not the picture's
        // area.
        const auto b = panel_layout::pixels (c.design, W, H).toFloat();
        const auto valueFont = juce::Font (17.0f).withHorizontalScale (0.7f);
        const auto yellow = juce::Colours::yellow;
        // The clipper box prints in its left 60% because its unit is on the right. Knee and output
        // start at 40% because their units are on the left. The GR readout is green with a font
        // 78% of the box height.
        if (juce::String (c.id) == "clipperBox")
            number (g, "-3.6", { b.getX(), b.getY(), b.getWidth() * 0.6f, b.getHeight() }, yellow, valueFont);
        else if (juce::String (c.id) == "knee")
            number (g, "2.3", { b.getX() + b.getWidth() * 0.4f, b.getY(), b.getWidth() * 0.7f, b.getHeight() }, yellow, valueFont);
        else if (juce::String (c.id) == "clipOut")
            number (g, "0.0", { b.getX() + b.getWidth() * 0.4f, b.getY(), b.getWidth() * 0.7f, b.getHeight() }, yellow, valueFont);
        else if (juce::String (c.id) == "gr")
            number (g, "2.5", { b.getX() + b.getWidth() * 0.05f, b.getY(), b.getWidth(), b.getHeight() }, juce::Colours::limegreen,
                    juce::Font (0.78f * b.getHeight()).withHorizontalScale (0.7f));
    }

    // The preset bar: its buttons, and the list the framework draws in light grey.
    for (auto& piece : panel_layout::presetBar (W, H))
    {
        // A piece with a picture is a button, shown in frame 0 of its two. A piece without one is
        // the preset list, drawn here by hand.
        if (juce::String (piece.image).isNotEmpty())
        {
            drawFrame (g, images (piece.image), 2, 0, piece.area.toFloat());
            continue;
        }
        const auto list = piece.area.toFloat();
        g.setColour (juce::Colour (0xffc9c9c9));
        g.fillRoundedRectangle (list, 3.0f);
        g.setColour (juce::Colours::black);
        g.setFont (juce::Font (list.getHeight() * 0.7f));
        // The leading spaces and the 4-pixel inset keep the text off the list's rounded edge.
        g.drawText ("  Default", list.reduced (4.0f, 0.0f), juce::Justification::centredLeft);
    }
    return image;
}
}
