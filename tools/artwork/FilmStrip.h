#pragma once

// Film strips: frames of the full image width stacked top to bottom, frame 0 at the top.

#include <juce_graphics/juce_graphics.h>
#include <functional>

namespace filmstrip
{
    // Draws `frames` frames of width x frameHeight with `paintFrame` and stacks them.
    juce::Image build (int width, int frameHeight, int frames,
                       const std::function<void (int index, juce::Image& frame)>& paintFrame);

    // Copies one frame out of a strip.
    juce::Image frame (const juce::Image& strip, int frames, int index);

    // A fresh transparent ARGB image that lives in memory (never on a graphics card).
    juce::Image blank (int width, int height);
}
