#pragma once

// One bar meter of the meter panel: a segmented strip for the level (instant rise, linear fall
// to -60 dB over 220 steps) and an overlay strip for the peak.

#include "looks/PrescaledImage.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace Gui
{
class GridMeter : public juce::Component,
                  public juce::MultiTimer
{
public:
    GridMeter (std::function<float()>&& barValue, std::function<float()>&& overlayValue);
    ~GridMeter() override { stopTimer (0); }

    void paint (juce::Graphics&) override;
    void timerCallback (int timerID) override;

    static int barFrameFor (float levelDb) noexcept;     // 0..79 for -60..+3 dB
    static int overlayFrameFor (float levelDb) noexcept; // 0..39

    float getDisplayedLevel() const noexcept { return barFall.getCurrentValue(); }
    int getLastBarFrame() const noexcept { return lastBarFrame; }
    int getLastOverlayFrame() const noexcept { return lastOverlayFrame; }

    static constexpr int fallSteps = 220; // floor (44100 * 0.005)

private:
    void drawFrame (juce::Graphics&, const juce::Array<juce::Image>& frames, std::vector<LAFs::PrescaledImage>& looks, int index);

    std::function<float()> barValue, overlayValue;
    float barLevel = -100.0f, overlayLevel = -100.0f;
    juce::Array<juce::Image> barFrames, overlayFrames;
    // Each frame resampled to the meter's size when first shown at it.
    std::vector<LAFs::PrescaledImage> barLooks, overlayLooks;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> barFall;
    const float frameCount = 80.0f;
    int lastBarFrame = -1, lastOverlayFrame = -1;
};
} // namespace Gui
