#pragma once

// The meter panel's pictures: the LED ladders of the two bar meters (the level strip and the
// peak overlay) and the glass window between them in its unlit, glowing and hot states.

#include <juce_graphics/juce_graphics.h>

namespace meterart
{
    constexpr int barWidth = 46, barHeight = 370, segments = 40;

    juce::Image levelBar();          // 80 frames: frame k lights the ladder up to -60 + 63 k / 79 dB
    juce::Image peakOverlay();       // 40 frames: one lit segment at -60 + 63 k / 39 dB, frame 0 empty

    // 0 unlit, 1 glowing, 2 hot.
    juce::Image window (int glow);

    // Where a level sits on the ladder, in pixels from the top of a bar frame.
    float levelY (float decibels);
}
