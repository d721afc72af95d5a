#pragma once

// Writing component pictures to PNG files.

#include <juce_gui_basics/juce_gui_basics.h>

namespace screenshots
{
bool writePng (const juce::Image& image, const juce::File& file);

// Lets timers, repaints and asynchronous updates run for a while.
void pump (int milliseconds);
} // namespace screenshots
