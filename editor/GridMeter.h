#pragma once

// One bar meter of the meter panel: a segmented strip for the level (instant rise, linear fall
// to -60 dB over 220 steps, 100 steps a second) and an overlay strip for the peak. The panel's
// tick reads the levels; when a strip shows another frame, the panel repaints only the band of
// rows in which the two frames differ.

#include "looks/PrescaledImage.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace Gui
{
class GridMeter : public juce::Component
{
public:
    GridMeter (std::function<float()>&& barValue, std::function<float()>&& overlayValue);

    void paint (juce::Graphics&) override;

    // Reads both levels and moves the fall on to `nowMs` (any steady millisecond clock); returns
    // the band of the meter that now looks different (empty if none), for the caller to repaint.
    juce::Rectangle<int> update (double nowMs);

    static int barFrameFor (float levelDb) noexcept;     // 0..79 for -60..+3 dB
    static int overlayFrameFor (float levelDb) noexcept; // 0..39

    float getDisplayedLevel() const noexcept { return barFall.getCurrentValue(); }
    int getLastBarFrame() const noexcept { return lastBarFrame; }
    int getLastOverlayFrame() const noexcept { return lastOverlayFrame; }

    static constexpr int fallSteps = 220; // floor (44100 * 0.005)
    // The fall's pace in time, whatever the repaint rate: a fall from the top takes 2.2 s.
    static constexpr double fallStepsPerSecond = 100.0;

private:
    void drawFrame (juce::Graphics&, const juce::Array<juce::Image>& frames, std::vector<LAFs::PrescaledImage>& looks, int index);
    // Where a frame of the strip lands in the meter: full width, aspect kept, centred vertically.
    juce::Rectangle<float> frameArea (const juce::Image& frame) const noexcept;
    // The part of the meter that changes when the strip goes from one frame to another.
    juce::Rectangle<int> changedArea (const juce::Array<juce::Image>& frames, int from, int to) const;

    std::function<float()> barValue, overlayValue;
    float barLevel = -100.0f, overlayLevel = -100.0f;
    juce::Array<juce::Image> barFrames, overlayFrames;
    // Each frame resampled to the meter's size when first shown at it.
    std::vector<LAFs::PrescaledImage> barLooks, overlayLooks;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> barFall;
    double lastUpdateMs = -1.0, stepsDue = 0.0;
    const float frameCount = 80.0f;
    int lastBarFrame = -1, lastOverlayFrame = -1;
};
} // namespace Gui
