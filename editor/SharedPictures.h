#pragma once

// Pictures every editor in the process can share: made once per name, kept while some editor
// holds a copy (juce::Image shares its pixels), and let go when none does. Message thread only.

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <map>

class SharedPictures
{
public:
    // The picture called `name`, made by `make` unless an editor holds one of that name already.
    static juce::Image get (const juce::String& name, const std::function<juce::Image()>& make);

    // Lets go of every picture no editor holds any more (an owner calls it after dropping its own).
    static void release();

    static size_t count() { return pictures().size(); }

private:
    static std::map<juce::String, juce::Image>& pictures();
};
