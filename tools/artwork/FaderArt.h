#pragma once

// The vertical faders: a dark slot with tick marks and a rectangular cap with a lit line across
// it, at the bottom in frame 0 and at the top in the last frame.

#include <juce_graphics/juce_graphics.h>

namespace faderart
{
    juce::Image attenuationFader();     // 88 x 216, 80 frames; ticks every tenth
    juce::Image fineFader();            // the same, with a centre detent mark
}
