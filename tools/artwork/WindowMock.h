#pragma once

// The editor as it will look: the background with every control's picture drawn where and how
// the editor draws it, the meters and value boxes showing typical numbers.

#include <juce_graphics/juce_graphics.h>
#include <functional>

namespace windowmock
{
    using ImageSource = std::function<juce::Image (const juce::String& name)>;

    juce::Image render (const ImageSource& images, int width, int height);
}
