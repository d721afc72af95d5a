#pragma once

// The editor's layout as data, in its 514 x 552 design space: where each control sits and how its
// picture lands in its rectangle, the meter panel with its bars and readouts, and the preset bar's
// pieces. The editor places its components from this, and the artwork generator lays out the
// background's legends and its window mock from it: a control is moved in one row. The pictures
// themselves, with their sizes and frames, are in the image table (resources/Images.inc).

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace panel_layout
{
constexpr float designWidth = 514.0f, designHeight = 552.0f;

enum class Placement
{
    knob,        // width of the rectangle, centred at 50 % across and 39 % down (a value text below)
    knobCentred, // the same, centred at 50 % / 50 % (the saturation knob, the value boxes)
    fader,       // centred at 50 % / 45 %
    button,      // fills the rectangle
    halfButton   // half the rectangle's size, centred (the route switch)
};

// How far down its rectangle a knob's or fader's picture is centred (a fraction of its height).
float centreDown (Placement) noexcept;

// What a control is: the panel builds a knob or fader (a film strip turned by dragging, its
// value shown on hover), a value box (an LCD-style box, edited by double-click), a selector
// (stepped by clicks) or a switch from it; the readout and the menu button are drawn by others.
enum class Kind
{
    knob,
    valueBox,
    selector,
    button,
    readout,
    menu
};

// The few behaviours beyond editing a parameter.
enum Behaviour : unsigned
{
    plain = 0,
    momentary = 1u << 0,       // a button that switches itself off shortly after its release
    reversedFrames = 1u << 1,  // a value box whose strip runs from its top value down
    altClickDefault = 1u << 2, // Alt-click (Option-click) puts the parameter back to its default
    linkedGain = 1u << 3       // Shift-dragging one linked knob moves the other the other way
};

// Where a control's value text sits, as fractions of its rectangle.
struct TextArea
{
    float left, top, right, bottom;
};
inline constexpr TextArea belowTheControl { 0.0f, 0.75f, 1.0f, 1.0f };

struct Control
{
    const char* id;
    const char* title; // what the control is called in its tooltip and to screen readers
    Kind kind;
    const char* parameter; // the parameter the control is attached to (nullptr: none)
    const char* image;     // its picture in the image table
    Placement placement;
    juce::Rectangle<float> design;
    TextArea text;         // where its value shows (knobs, faders and value boxes)
    unsigned behaviour;    // Behaviour flags
    const char* stage;     // the ID the processor's momentary stage bypass takes (nullptr: none)
    float keyStep;         // what an arrow key moves a knob or box by, in the parameter's units (Ctrl: a tenth)
};

// Every control with a picture, the gain-reduction readout and the menu button included.
const std::vector<Control>& controls();
const Control& control (const juce::String& id);

// A design rectangle in whole pixels of a window of the given size (each edge truncated).
juce::Rectangle<int> pixels (juce::Rectangle<float> design, float width, float height);

// Where a control's frame (of the given size) is drawn in a window of the given size.
juce::Rectangle<float> imageArea (const Control& c, juce::Point<int> frameSize, float width, float height);

// The meter panel in the window, and what it draws in its own rectangle `panel` (its bars and its
// picture, in a 450 x 570 design of their own).
inline const juce::Rectangle<float> meterPanelDesign { 148.0f, 82.5f, 225.0f, 285.0f };
juce::Rectangle<int> meterPanel (float width, float height);
juce::Rectangle<int> meterBar (juce::Rectangle<int> panel, bool output);
juce::Rectangle<int> meterPicture (juce::Rectangle<int> panel);

// The nine readouts: cells of 70 x 20 at points of a 514 x 552 grid laid over the meter panel.
struct Readout { const char* name; juce::Point<float> grid; };
const std::vector<Readout>& readouts(); // loudness, peak in and out, RMS in L, R, max, out L, R, max
juce::Rectangle<int> readoutArea (juce::Point<float> grid, juce::Rectangle<int> panel);
// The readouts' text height in a panel of the given height.
float readoutTextHeight (int panelHeight);

// The preset bar: its rectangle in the window, and its pieces (save, previous, list, next,
// save as) in a bar of the given size, in the bar's own coordinates.
inline const juce::Rectangle<float> presetBarDesign { 132.0f, 2.5f, 250.0f, 19.0f };
struct Piece { const char* image; juce::Rectangle<int> area; };
std::vector<Piece> presetBarPieces (float barWidth, float barHeight);
// The same pieces in a window of the given size.
std::vector<Piece> presetBar (float width, float height);
} // namespace panel_layout
