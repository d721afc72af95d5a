#pragma once

// The editor's embedded images, by their catalogue names: decoded once through the framework's
// image cache, and cut into film-strip frames.

#include <juce_graphics/juce_graphics.h>

namespace ImageCatalogue
{
// The whole image ("saturationKnob_png"), or a null image for an unknown name.
juce::Image load (const char* resourceName);

// A vertical film strip cut into `frameCount` frames of the image's width, frame 0 at the top,
// each (height / frameCount) rows high.
juce::Array<juce::Image> frames (const char* resourceName, int frameCount);

// The same with a frame height of its own (an overlay strip cut like its partner).
juce::Array<juce::Image> frames (const juce::Image& strip, int frameCount, float frameHeight);
} // namespace ImageCatalogue
