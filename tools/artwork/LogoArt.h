#pragma once

// The maker's mark for the about window: a monogram S in a ring, amber on a graphite disc.

#include <juce_graphics/juce_graphics.h>

namespace logoart
{
    juce::Image makersMark();        // 512 x 512
}
