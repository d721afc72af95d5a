#pragma once

// Every image the editor uses, as the image table (resources/Images.inc) lists it: its name
// (written as NAME.png), its pixel size, its frame count, and the function that draws it.

#include <juce_graphics/juce_graphics.h>
#include <functional>
#include <vector>

namespace catalogue
{
    struct Entry
    {
        const char* name;
        int width, height, frames;
        std::function<juce::Image()> draw;
    };

    const std::vector<Entry>& all();
    const Entry& entry (const juce::String& name);
}
