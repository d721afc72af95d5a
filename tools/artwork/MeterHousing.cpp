/*
 * Paints the meter housing onto the background: a darkened recess, slots for the input and output
 * level bars with their dB scales, and LCD windows for the numeric readouts with their labels. All
 * placement comes from panel_layout, computed for the full artwork size. Scale labels use
 * meterart::levelY, the same mapping the bar frames use, so each printed dB mark matches the
 * segments. The recess is painted first, then the slots and scales, then the windows and text over
 * them.
 */
#include "MeterHousing.h"
#include "Materials.h"
#include "MeterArt.h"
#include "looks/PanelLayout.h"
#include "Print.h"
#include "Sections.h"
#include "ValueBoxArt.h"

namespace meterhousing
{
namespace
{
    juce::Rectangle<float> readout (const char* name, juce::Rectangle<int> panel)
    {
        // A linear search by name through panel_layout::readouts. An unknown name returns an empty
        // rectangle.
        for (auto& r : panel_layout::readouts())
            if (juce::String (name) == r.name)
                return panel_layout::readoutArea (r.grid, panel).toFloat();
        return {};
    }

    juce::String decibels (int db)
    {
        // Negative values are built from a separate sign character followed by the magnitude, not
        // from the integer's own hyphen.
        return db < 0 ? juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")) + juce::String (-db) : juce::String (db);
    }
}

void paint (juce::Image& image)
{
    const auto housing = sections::meterHousing();
    juce::Path recess;
    recess.addRoundedRectangle (housing, 10.0f);
    {
        juce::Graphics g (image);
        // 42% black darkens the plate inside the housing's rounded outline.
        g.setColour (juce::Colour (0xff000000).withAlpha (0.42f));
        g.fillPath (recess);
    }
    materials::innerShadow (image, recess, juce::Colour (0xff000000), 5.0f, { 2, 3 });
    // Pointing towards {2, 2} gives a faint light lip along the recess's lower right inner edge.
    materials::rimLight (image, recess, juce::Colour (0x1affffff), { 2, 2 }, 2.0f);

    // The panel is laid out for the whole artwork size, so its rectangles are already in
    // background pixels.
    const auto panel = panel_layout::meterPanel ((float) sections::width, (float) sections::height);
    const auto picture = panel_layout::meterPicture (panel).toFloat();

    for (bool output : { false, true })
    {
        const auto bar = panel_layout::meterBar (panel, output).toFloat();
        juce::Path slot;
        // Each slot is 4 px larger than its bar on every side.
        slot.addRoundedRectangle (bar.expanded (4.0f, 4.0f), 5.0f);
        {
            juce::Graphics g (image);
            g.setColour (juce::Colour (0xff090a0b));
            g.fillPath (slot);
        }
        materials::innerShadow (image, slot, juce::Colour (0xff000000), 3.0f, { 1, 2 });
        materials::rimLight (image, slot, juce::Colour (0x14ffffff), { 1, 2 }, 1.5f);

        // The dB scale between the bar and the window, with a short tick towards the bar.
        const float bezel = 10.0f * picture.getWidth() / 260.0f;   // the window's frame starts 10 px in
        // Labels are centred midway between the slot's edge and the window's frame, on whichever
        // side of the picture that bar lies.
        const float labelX = output ? (picture.getRight() - bezel + bar.getX() - 4.0f) * 0.5f
                                    : (bar.getRight() + 4.0f + picture.getX() + bezel) * 0.5f;
        for (int db : { 0, -6, -12, -18, -24, -30, -40, -50, -60 })
        {
            // levelY measures from the top of a bar frame, so it is added to the bar's top.
            const float y = bar.getY() + meterart::levelY ((float) db);
            // Each label is nudged 1 px towards its own bar.
            print::centred (image, decibels (db), { labelX + (output ? 1.0f : -1.0f), y }, print::Style::scale);
        }
    }

    // LCD windows for the readouts, and what they read.
    auto window = [&] (juce::Rectangle<float> area) { valueboxart::lcdWindow (image, area.expanded (5.0f, 4.0f), 4.0f); return area.expanded (5.0f, 4.0f); };
    // Each window is drawn 5 px wider and 4 px taller per side than its readout. The returned
    // frame rectangle is what the labels are placed against.
    const auto loud = window (readout ("loudness", panel));
    const auto peakIn = window (readout ("peakIn", panel));
    const auto peakOut = window (readout ("peakOut", panel));
    // The left and right RMS readouts share one window spanning both.
    const auto rmsIn = window (readout ("rmsInL", panel).getUnion (readout ("rmsInR", panel)));
    const auto rmsOut = window (readout ("rmsOutL", panel).getUnion (readout ("rmsOutR", panel)));
    const auto maxIn = window (readout ("rmsInMax", panel));
    const auto maxOut = window (readout ("rmsOutMax", panel));

    // LUFS sits 7 px right of the loudness window; the peak names sit 15 px below their windows.
    print::from (image, "LUFS", { loud.getRight() + 7.0f, loud.getCentreY() }, print::Style::name);
    print::centred (image, "IN PEAK", { peakIn.getCentreX(), peakIn.getBottom() + 15.0f }, print::Style::name);
    print::centred (image, "OUT PEAK", { peakOut.getCentreX(), peakOut.getBottom() + 15.0f }, print::Style::name);

    // Row labels in the middle, with leaders out to the input and output columns.
    const float middle = (rmsIn.getRight() + rmsOut.getX()) * 0.5f;
    auto row = [&] (const juce::String& text, float y)
    {
        // print::centred returns the printed text's bounds, which set where each leader stops.
        const auto ink = print::centred (image, text, { middle, y }, print::Style::name);
        juce::Graphics g (image);
        g.setColour (juce::Colour (0xff8a8f96).withAlpha (0.35f));
        // The left leader runs from 6 px right of the input window to 10 px before the text. It is
        // 2 px tall, centred on the row.
        g.fillRect (rmsIn.getRight() + 6.0f, y - 1.0f, ink.getX() - 10.0f - rmsIn.getRight() - 6.0f, 2.0f);
        g.fillRect (ink.getRight() + 10.0f, y - 1.0f, rmsOut.getX() - 6.0f - ink.getRight() - 10.0f, 2.0f);
    };
    // Rows are placed at the centres of the input readouts.
    row ("RMS L", readout ("rmsInL", panel).getCentreY());
    row ("RMS R", readout ("rmsInR", panel).getCentreY());
    row ("RMS MAX", readout ("rmsInMax", panel).getCentreY());
    // maxIn and maxOut are drawn by window but not otherwise read; this keeps the compiler quiet
    // about them.
    juce::ignoreUnused (maxIn, maxOut);
}
}
