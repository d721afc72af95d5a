#pragma once

// The colours of the faceplate, the legends and the lights. Nothing here is pure black or white.

#include <juce_graphics/juce_graphics.h>

namespace palette
{
    // Graphite anodised faceplate, lighter at the top.
    inline const juce::Colour plateTop { 0xff2b2e33 };
    inline const juce::Colour plateBottom { 0xff1c1e21 };

    // Printed legends.
    inline const juce::Colour legend { 0xffe6e0d0 };      // control names
    inline const juce::Colour title { 0xffe0913a };       // section titles
    inline const juce::Colour scale { 0xff8a8f96 };       // scale numbers and marks

    // Lights: amber for tone, green for metering, red for danger.
    inline const juce::Colour amber { 0xfff0a040 };
    inline const juce::Colour amberHot { 0xffffd9a0 };
    inline const juce::Colour green { 0xff3fd86a };
    inline const juce::Colour red { 0xffff4a3a };

    // LCD windows.
    inline const juce::Colour lcdFace { 0xff0e1411 };
    inline const juce::Colour lcdText { 0xff7d9488 };

    inline const juce::Colour shade { 0xff060708 };       // shadows
    inline const juce::Colour gleam { 0xfff6f3ec };       // highlights
}
