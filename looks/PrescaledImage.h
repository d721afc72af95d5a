#pragma once

// Draws a picture stretched into a rectangle, as Graphics::drawImage with stretchToFit does, but
// resamples it only when the picture or the rectangle's size in device pixels changes: a panel
// that repaints at the meters' rate then copies pixels instead of resampling its artwork each
// time. The copy lands on whole device pixels.

#include <juce_graphics/juce_graphics.h>

namespace LAFs
{
class PrescaledImage
{
public:
    void draw (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<float> area);

    // Frees the resampled copy (it is made again at the next draw).
    void forget() { source = {}; scaled = {}; }

private:
    juce::Image source, scaled;
};
} // namespace LAFs
