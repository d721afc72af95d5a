/*
 * Gives the faceplate's regions in background pixels. The rails and the meter housing are fixed
 * rectangles, and the engraved panels are rounded paths. A control's area comes from its layout
 * rectangle, placed as in a window the size of the whole background.
 */
#include "Sections.h"
#include "Catalogue.h"
#include "looks/PanelLayout.h"

namespace sections
{
juce::Rectangle<float> topRail()      { return { 0.0f, 0.0f, (float) width, 50.0f }; }
// 1054 + 50 = 1104, so the bottom rail ends at the background's lower edge.
juce::Rectangle<float> bottomRail()   { return { 0.0f, 1054.0f, (float) width, 50.0f }; }
juce::Rectangle<float> meterHousing() { return { 294.0f, 161.0f, 454.0f, 576.0f }; }

std::vector<juce::Path> panels()
{
    auto rounded = [] (juce::Rectangle<float> r)
    {
        juce::Path p;
        p.addRoundedRectangle (r, 8.0f);
        return p;
    };

    // O2 and Mix share an L-shaped panel: O2's column runs up beside the gap above Mix.
    juce::Path l;
    // Traced clockwise from the top left of O2's column, which spans x 924 to 1010; at y 446 the
    // outline steps out to x 760, where Mix's part begins.
    l.startNewSubPath (924.0f, 352.0f);
    l.lineTo (1010.0f, 352.0f);
    l.lineTo (1010.0f, 732.0f);
    l.lineTo (760.0f, 732.0f);
    l.lineTo (760.0f, 446.0f);
    l.lineTo (924.0f, 446.0f);
    l.closeSubPath();

    return {
        rounded ({ 30.0f, 76.0f, 252.0f, 264.0f }),     // Oomph
        rounded ({ 30.0f, 446.0f, 252.0f, 286.0f }),    // Poomph
        rounded ({ 760.0f, 76.0f, 250.0f, 264.0f }),    // Sweet
        l.createPathWithRoundedCorners (8.0f),          // O2 and Mix
        rounded ({ 30.0f, 745.0f, 968.0f, 283.0f }),    // In, saturation, out
    };
}

std::vector<juce::Point<float>> screws()
{
    return { { 14.0f, 63.0f }, { 1014.0f, 63.0f }, { 14.0f, 1041.0f }, { 1014.0f, 1041.0f } };
}

juce::Rectangle<float> areaOf (const juce::String& controlId)
{
    const auto& c = panel_layout::control (controlId);
    const auto& entry = catalogue::entry (c.image);
    // The frame size is the picture's height divided by its frame count, one frame of the strip.
    // Passing the background's size places the control as in a 1028 x 1104 window, twice the
    // design space.
    return panel_layout::imageArea (c, { entry.width, entry.height / entry.frames }, (float) width, (float) height);
}

juce::Point<float> centreOf (const juce::String& controlId)
{
    return areaOf (controlId).getCentre();
}
}
