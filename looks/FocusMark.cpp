#include "FocusMark.h"

namespace LAFs
{
void drawFocusMark (juce::Graphics& g, juce::Rectangle<float> area)
{
    const juce::Colour amber (0xfff0a040);
    // The line and the glow grow with the window, so the mark reads the same at 1x and 2x.
    const float unit = juce::jlimit (1.0f, 4.0f, juce::jmin (area.getWidth(), area.getHeight()) / 18.0f);
    const auto outline = area.reduced (1.5f * unit);
    const float corner = 2.0f * unit;
    g.setColour (amber.withAlpha (0.25f));
    g.drawRoundedRectangle (outline.expanded (0.5f * unit), corner + unit, 2.0f * unit);
    g.setColour (amber.withAlpha (0.95f));
    g.drawRoundedRectangle (outline, corner, unit);
}
} // namespace LAFs
