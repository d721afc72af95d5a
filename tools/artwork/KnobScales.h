#pragma once

// The printed scales around the knobs: ticks at chosen values, placed by each parameter's range
// and skew so that the pointer lands on them, with numbers and the unit at the foot.

#include <juce_graphics/juce_graphics.h>

namespace knobscales
{
    void paint (juce::Image& background);
}
