#pragma once

// Section titles, control names and the engraved product name.

#include <juce_graphics/juce_graphics.h>

namespace legends
{
    void paint (juce::Image& background);
}
