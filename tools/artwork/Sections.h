#pragma once

// The faceplate's regions at background resolution (1028 x 1104, twice the design space): the
// two rails, the engraved section panels, the meter housing and the screws.

#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace sections
{
    constexpr int width = 1028, height = 1104;
    constexpr float scale = 2.0f;          // background pixels per design unit

    juce::Rectangle<float> topRail();
    juce::Rectangle<float> bottomRail();
    juce::Rectangle<float> meterHousing();

    // The engraved panels: Oomph, Poomph, Sweet, O2 with Mix, and the lower panel of the input,
    // saturation and output controls.
    std::vector<juce::Path> panels();

    std::vector<juce::Point<float>> screws();

    // Centre of a control's picture on the background.
    juce::Point<float> centreOf (const juce::String& controlId);
    // The area of a control's picture on the background.
    juce::Rectangle<float> areaOf (const juce::String& controlId);
}
