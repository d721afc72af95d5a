#pragma once

// BrickwallLimiterGRMeter: the clipper's gain-reduction readout (a clipper, not a limiter).
// The clipper's gain reduction as a number over a small readout picture (lettered GR and dB).

#include "looks/PrescaledImage.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Meters
{
class BrickwallLimiterGRMeter : public juce::Component
{
public:
    explicit BrickwallLimiterGRMeter (std::function<float()>&& grValue);

    void paint (juce::Graphics&) override;
    void resized() override;
    // Reads the gain reduction; the main panel's 30 ms tick calls it while the box shows. It
    // repaints when the number shown changes.
    void timerCallback (int timerID);

    // The number the box shows: the gain reduction with one decimal place.
    juce::String shownText() const { return juce::String (grSmoother.getCurrentValue(), 1); }

private:
    std::function<float()> grValue;
    const int frameCount = 1;
    juce::Array<juce::Image> frames;
    LAFs::PrescaledImage frameLook;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> grSmoother;
    float grRead = -100.0f, grPrevious = -99.0f;
    juce::String painted; // the number last asked to be painted
    juce::Font font { 17.0f };
    juce::Rectangle<float> textArea, imageArea;
};
} // namespace Meters
