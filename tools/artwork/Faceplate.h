#pragma once

// The bare faceplate: brushed graphite, the control rails at the top and bottom, the engraved
// section panels and the four corner screws.

#include <juce_graphics/juce_graphics.h>

namespace faceplate
{
    void paint (juce::Image& background);
}
