#pragma once

// The recess the meter panel sits in: the slots of the two bars with their dB scales, the LCD
// windows the readouts are printed into, and what each readout is.

#include <juce_graphics/juce_graphics.h>

namespace meterhousing
{
    void paint (juce::Image& background);
}
