#pragma once

// A sheet of every control's look as the editor draws it: each knob, fader and value box at its
// start, middle and end, each switch off and on, the meter bars and the lamp, at 1x and 2x.

#include <juce_core/juce_core.h>

namespace screenshots
{
bool writeContactSheets (const juce::File& folder);
}
