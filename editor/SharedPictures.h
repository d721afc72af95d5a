#pragma once

// Pictures every editor in the process can share: made once per name and held while some editor
// holds a copy (juce::Image shares its pixels). Each is also left in the framework's image cache,
// with the decoded artwork it is made from: once no editor holds it the cache lets it go when it
// lets unused artwork go, and an editor opened before then takes it from there instead of making
// it again. Message thread only.

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <map>

class SharedPictures
{
public:
    // The picture called `name`, made by `make` unless one of that name is held or cached.
    static juce::Image get (const juce::String& name, const std::function<juce::Image()>& make);

    // Stops holding every picture no editor holds any more (an owner calls it after dropping its
    // own); the image cache keeps them for its time-out.
    static void release();

    // How many pictures editors hold.
    static size_t count() { return pictures().size(); }

private:
    static std::map<juce::String, juce::Image>& pictures();
};
