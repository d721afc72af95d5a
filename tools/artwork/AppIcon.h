#pragma once

// The application's icon for desktop menus: the saturation knob with its amber value ring on a
// small brushed plate, drawn by the same renderer and materials as the editor, at any size.

#include <juce_graphics/juce_graphics.h>

namespace appicon
{
    juce::Image draw (int size); // size x size, transparent around the plate

    // The sizes installed in the hicolor theme.
    inline constexpr int sizes[] = { 16, 22, 24, 32, 48, 64, 128, 256 };
}
