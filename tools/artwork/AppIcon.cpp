/*
 * Draws the application icon at any pixel size in three layers on a transparent square: a
 * shadowed, gradient-filled rounded plate, grain clipped to that plate, then one frame of a
 * rendered knob strip laid over the whole icon. Each Graphics context lives in its own block, so
 * it is gone before the next materials call works on the same image.
 */
#include "AppIcon.h"

#include "KnobRenderer.h"
#include "Materials.h"
#include "Palette.h"

namespace appicon
{
juce::Image draw (int size)
{
    const float s = (float) size;
    juce::Image icon (juce::Image::ARGB, size, size, true);

    // The plate: a rounded square with a margin for its shadow, brushed like the editor's panel.
    const auto plateArea = juce::Rectangle<float> (s, s).reduced (s * 0.06f);
    juce::Path plate;
    plate.addRoundedRectangle (plateArea, s * 0.16f);
    materials::dropShadow (icon, plate, palette::shade.withAlpha (0.6f), s * 0.03f, { 0, juce::roundToInt (s * 0.015f) });
    {
        juce::Graphics g (icon);
        materials::fillVertical (g, plate, palette::plateTop, palette::plateBottom);
    }
    juce::Image grain (juce::Image::ARGB, size, size, true);
    // The grain goes into its own image first, so that drawing it through the plate clip below
    // keeps it off the shadow and the transparent margin.
    materials::brushedGrain (grain, icon.getBounds(), 17u, 3.0f, 1.5f);
    {
        juce::Graphics g (icon);
        g.saveState();
        g.reduceClipRegion (plate);
        g.drawImageAt (grain, 0, 0);
        g.restoreState();
    }
    materials::rimLight (icon, plate, palette::gleam.withAlpha (0.25f), { -1, -1 }, juce::jmax (1.0f, s / 128.0f));

    // The knob, scaled from the editor's saturation knob, a little past the middle of its travel.
    const float k = s / 256.0f;
    KnobDesign d;
    d.width = size;
    d.height = size;
    d.frames = 5;
    d.centre = { 0.5f * s, 0.5f * s };
    d.skirtRadius = 70.0f * k;
    d.topRadius = 54.0f * k;
    d.chamferWidth = 4.5f * k;
    d.knurls = size >= 128 ? 72 : 36;
    d.pointerInner = 20.0f * k;
    d.pointerOuter = 50.0f * k;
    d.pointerWidth = juce::jmax (2.0f, 7.0f * k);
    d.ringRadius = 88.0f * k;
    d.ringWidth = juce::jmax (2.5f, 11.0f * k);
    const auto strip = KnobRenderer (d).strip();
    {
        juce::Graphics g (icon);
        // The source square starts 3 * size rows down, which is frame index 3 of 0 to 4 when the
        // strip stacks its frames size pixels apart.
        g.drawImage (strip, 0, 0, size, size, 0, 3 * size, size, size);
    }
    return icon;
}
}
