#pragma once

// One frame of a hardware switch: the hole it sits in, a rounded anodised cap, its indicator lamp
// and the lettering printed on the cap. Off: dark lamp, dim lettering; on: lit lamp, bright
// lettering, the cap pressed in a little.

#include <juce_graphics/juce_graphics.h>
#include <functional>

struct ButtonStyle
{
    enum class Lamp { top, left, none };

    int width = 0, frameHeight = 0;
    float inset = 2.0f;              // margin between the frame's edge and the cap
    float corner = 5.0f;
    bool round = false;              // a round cap instead of a rounded rectangle
    Lamp lamp = Lamp::top;
    juce::Colour light;              // colour of the lamp (and of lit symbols without a lamp)

    // The lettering or symbol, filling the given part of the cap.
    std::function<juce::Path (juce::Rectangle<float> area)> legend;
};

namespace buttonpainter
{
    juce::Image frame (const ButtonStyle& style, bool lit);

    // Frames stacked as a strip; `states` lists lit (true) or dark (false) per frame, each frame
    // with its own style (so that a strip can carry two different legends).
    juce::Image strip (const std::vector<std::pair<ButtonStyle, bool>>& states);

    // Lettering centred in an area, at `em` pixels, narrowed when it does not fit.
    juce::Path lettering (const juce::String& text, juce::Rectangle<float> area, float em);

    // Two lines of lettering stacked in an area.
    juce::Path twoLines (const juce::String& upper, const juce::String& lower,
                         juce::Rectangle<float> area, float em);
}
