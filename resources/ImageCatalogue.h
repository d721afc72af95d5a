#pragma once

// The editor's embedded images, by their catalogue names: decoded once through the framework's
// image cache, and cut into film-strip frames.

#include "FramePack.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace ImageCatalogue
{
// The whole image ("editorBackground_png"), or a null image for an unknown name.
juce::Image load (const char* resourceName);

// The knob, fader and value-box strips are packed frame by frame ("saturationKnob_png" names the
// pack of saturationKnob.png): one pack per strip in the process, shared by every user and gone
// with the last; null for a name that is not packed.
std::shared_ptr<FramePack> framePack (const char* resourceName);

// A vertical film strip cut into `frameCount` frames of the image's width, frame 0 at the top,
// each (height / frameCount) rows high (every frame of a packed strip decoded).
juce::Array<juce::Image> frames (const char* resourceName, int frameCount);

// The same with a frame height of its own (an overlay strip cut like its partner).
juce::Array<juce::Image> frames (const juce::Image& strip, int frameCount, float frameHeight);
} // namespace ImageCatalogue
