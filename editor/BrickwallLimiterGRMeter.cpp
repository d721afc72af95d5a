/*
 * Shows the clipper's gain reduction as a number over a readout picture. Each tick reads the value
 * through the supplied function and steps a linear smoother, and repaints only when the
 * one-decimal text changes. The paint method picks the frame and draws the text from the
 * smoother's current value.
 */
#include "BrickwallLimiterGRMeter.h"

#include "resources/ImageCatalogue.h"

namespace Meters
{
BrickwallLimiterGRMeter::BrickwallLimiterGRMeter (std::function<float()>&& value)
    : grValue (std::move (value)), frames (ImageCatalogue::frames ("grReadout_png", 1))
{
    // A ramp of 44 steps ends within one tick, because each tick advances 102 steps (one
    // getNextValue plus skip (101)).
    grSmoother.reset (44); // floor (44100 * 0.001)
    grSmoother.setCurrentAndTargetValue (0.0f);
    setInterceptsMouseClicks (false, false);
}

void BrickwallLimiterGRMeter::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    textArea = { 0.05f * w, 0.0f, w, h };
    imageArea = { 0.0f, 0.0f, w, h };
}

void BrickwallLimiterGRMeter::timerCallback (int)
{
    grRead = grValue();
    if (grRead != grPrevious)
        grSmoother.setTargetValue (grRead);
    // A value under 0.005 after the first step triggers no repaint here.
    const bool shows = grSmoother.getNextValue() >= 0.005f;
    grSmoother.skip (101);
    grPrevious = grRead;
    // Painted again only when the number it shows changes (the picture behind it never does).
    if (shows && shownText() != painted)
    {
        painted = shownText();
        repaint();
    }
}

void BrickwallLimiterGRMeter::paint (juce::Graphics& g)
{
    const float value = grSmoother.getCurrentValue();
    const juce::NormalisableRange<float> range (0.0f, 12.0f, 0.0f, 0.9f);
    // The value is clamped to 0..12 dB, mapped through the 0.9 skew to 0..1, then scaled to a
    // frame index. With frameCount at 1 the index is always 0, the single frame.
    const float p = range.convertTo0to1 (juce::jlimit (0.0f, 12.0f, value));
    const int index = juce::roundToInt ((float) (frameCount - 1) * p);
    // An empty frame list or an invalid image skips only the background, and the number is still
    // drawn.
    if (juce::isPositiveAndBelow (index, frames.size()) && frames.getReference (index).isValid())
        frameLook.draw (g, frames.getReference (index), imageArea);

    auto f = font;
    f.setHeight (0.78f * (float) getHeight());
    f.setHorizontalScale (0.7f);
    g.setFont (f);
    g.setColour (juce::Colours::limegreen);
    // The same formatting as shownText, so what is drawn matches the text stored in painted.
    g.drawText (juce::String (value, 1), textArea, juce::Justification::centred, true);
}
} // namespace Meters
