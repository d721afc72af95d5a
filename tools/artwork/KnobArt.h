#pragma once

// The rotary controls: two small knobs (drive in, main out), the four stage knobs, and the large
// saturation knob with its amber value ring.

#include <juce_graphics/juce_graphics.h>

namespace knobart
{
    juce::Image smallKnob();                                        // 108 x 112, 121 frames
    juce::Image stageKnob (int width, int frameHeight);             // 133/134 x 133/134, 141 frames
    juce::Image saturationKnob();                                   // 285 x 281, 151 frames
}
