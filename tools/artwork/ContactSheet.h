#pragma once

// The review sheet: every image of the catalogue with its first, middle and last frames (every
// frame of the switches), at full size and at the size it shows in a 514 x 552 window.

#include <juce_graphics/juce_graphics.h>
#include <functional>

namespace contactsheet
{
    juce::Image render (const std::function<juce::Image (const juce::String& name)>& images);
}
