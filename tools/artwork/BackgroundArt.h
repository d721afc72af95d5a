#pragma once

// The window background, 1028 x 1104: faceplate, section panels, meter housing, knob scales,
// legends, the product name and the corner screws.

#include <juce_graphics/juce_graphics.h>

namespace backgroundart
{
    juce::Image editorBackground();
}
