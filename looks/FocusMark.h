#pragma once

// The mark of the control that has the keyboard focus: a thin amber outline with a soft glow,
// the panel's light for tone, drawn around the control's picture at any scale.

#include <juce_graphics/juce_graphics.h>

namespace LAFs
{
void drawFocusMark (juce::Graphics&, juce::Rectangle<float> pictureArea);
} // namespace LAFs
