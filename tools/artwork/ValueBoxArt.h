#pragma once

// Recessed LCD windows: the clipper's value boxes (the number is printed over them by the code),
// the oversampling-type box (VINTG, INTEL, HD) and the gain-reduction readout.

#include <juce_graphics/juce_graphics.h>

namespace valueboxart
{
    juce::Image clipperBox();        // 104 x 34, 101 frames, frame 0 = 0 dBFS, unit on the right
    juce::Image clipperOutBox();     // 116 x 34, 113 frames, -18 .. +9 dB, unit on the left
    juce::Image kneeBox();           // 116 x 34, 113 frames, 0 .. 8.5 dB, unit on the left
    juce::Image osTypeBox();         // 77 x 38, 3 frames
    juce::Image gainReduction();     // 104 x 34, one frame lettered GR and dB

    // The window itself, shared with the meter panel's readouts on the background.
    void lcdWindow (juce::Image& image, juce::Rectangle<float> area, float corner);
}
