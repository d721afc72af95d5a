#pragma once

// Where the editor puts each control, in its 514 x 552 design space, and how each control's
// picture lands in its rectangle at a given window size. The legends of the background are laid
// out from this, and so is the window mock of the contact sheet.

#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace layout
{
    constexpr float designWidth = 514.0f, designHeight = 552.0f;

    enum class Placement
    {
        knob,           // width of the rectangle, centred at 50 % across and 39 % down
        knobCentred,    // the same, centred at 50 % / 50 % (the saturation knob, the value boxes)
        fader,          // centred at 50 % / 45 %
        button,         // fills the rectangle
        halfButton      // half the rectangle's size, centred (the route switch)
    };

    struct Control
    {
        const char* id;
        const char* image;          // catalogue name of its picture
        Placement placement;
        juce::Rectangle<float> design;
    };

    // Every control with a picture, the gain-reduction readout and the menu button included.
    const std::vector<Control>& controls();
    const Control& control (const juce::String& id);

    // A design rectangle in whole pixels of a window of the given size (truncated, like the editor).
    juce::Rectangle<int> pixels (juce::Rectangle<float> design, float width, float height);

    // Where a control's frame (of the given size) is drawn in a window of the given size.
    juce::Rectangle<float> imageArea (const Control& c, juce::Point<int> frameSize, float width, float height);

    // The meter panel and what it draws, in window pixels.
    juce::Rectangle<int> meterPanel (float width, float height);
    juce::Rectangle<int> meterBar (juce::Rectangle<int> panel, bool output);
    juce::Rectangle<int> meterPicture (juce::Rectangle<int> panel);

    // The nine readouts, positions in the 514 x 552 grid laid over the meter panel.
    struct Readout { const char* name; juce::Point<float> grid; };
    const std::vector<Readout>& readouts();
    juce::Rectangle<int> readoutArea (juce::Point<float> grid, juce::Rectangle<int> panel);

    // The preset bar's pieces: save, previous, list, next, save as.
    struct Piece { const char* image; juce::Rectangle<int> area; };
    std::vector<Piece> presetBar (float width, float height);
}
