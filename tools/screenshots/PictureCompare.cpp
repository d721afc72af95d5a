/*
 * Counts, per picture pair, the pixels of a rendered editor picture whose channels differ from the
 * reference by more than 2, ignoring pixels inside the live areas. comparePictures loads each
 * named pair and rejects a pair that is missing or of different sizes. It then asks
 * differingPixels for a count; differingPixels scales the layout's design rectangles to the
 * picture's size through liveAreas. Every outcome goes to the report, and one failing picture
 * makes the answer false.
 */
#include "PictureCompare.h"

#include "looks/PanelLayout.h"

#include <ostream>

namespace screenshots
{
namespace
{
// The live parts of the editor, in design units (the layout's): the meter panel and the gain
// reduction box, widened by the About window's blur; in the About window, its lines about the
// build and the system (the date, the kernel's version), which differ from machine to machine.
juce::Array<juce::Rectangle<float>> liveAreas (int width, int height, bool about)
{
    // The x and y scales are separate, so each design rectangle follows the picture's width and
    // height; at 2x both double.
    const float sx = (float) width / panel_layout::designWidth, sy = (float) height / panel_layout::designHeight;
    juce::Array<juce::Rectangle<float>> areas;
    juce::Array<juce::Rectangle<float>> live { panel_layout::meterPanelDesign, panel_layout::control ("gr").design };
    if (about)
        live.add (juce::Rectangle<float> (205.0f, 258.0f, 260.0f, 60.0f));
    for (const auto r : live)
        areas.add (juce::Rectangle<float> (r.getX() * sx, r.getY() * sy, r.getWidth() * sx, r.getHeight() * sy).expanded (4.0f * sx));
    return areas;
}

int differingPixels (const juce::Image& a, const juce::Image& b, bool about, juce::Point<int>& first)
{
    const auto areas = liveAreas (a.getWidth(), a.getHeight(), about);
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            bool live = false;
            for (const auto& r : areas)
                live = live || r.contains ((float) x, (float) y);
            if (live)
                continue;
            const auto p = da.getPixelColour (x, y), q = db.getPixelColour (x, y);
            // Example: 200 against 203 differs by 3 and counts; 200 against 202 does not.
            const auto far = [] (juce::uint8 u, juce::uint8 v) { return std::abs ((int) u - (int) v) > 2; };
            if (far (p.getRed(), q.getRed()) || far (p.getGreen(), q.getGreen()) || far (p.getBlue(), q.getBlue())
                || far (p.getAlpha(), q.getAlpha()))
            {
                // The reported pixel is the first one counted in row order, top to bottom and left
                // to right.
                if (count++ == 0)
                    first = { x, y };
            }
        }
    return count;
}
} // namespace

bool comparePictures (const juce::File& rendered, const juce::File& reference, std::ostream& report)
{
    bool same = true;
    for (const auto* name : { "editor-1x.png", "editor-2x.png", "editor-about.png", "editor-preset-menu.png" })
    {
        const auto a = juce::ImageFileFormat::loadFrom (rendered.getChildFile (name));
        const auto b = juce::ImageFileFormat::loadFrom (reference.getChildFile (name));
        // Bounds compare size as well as position, so differingPixels may read both pictures over
        // a's width and height.
        if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        {
            report << name << ": missing, or of another size" << std::endl;
            same = false;
            continue;
        }
        juce::Point<int> first;
        if (const int n = differingPixels (a, b, juce::String (name).contains ("about"), first); n > 0)
        {
            report << name << ": " << n << " pixels differ by more than 2/255, the first at " << first.x << ", " << first.y << std::endl;
            same = false;
        }
        else
        {
            report << name << ": the same" << std::endl;
        }
    }
    return same;
}
} // namespace screenshots
