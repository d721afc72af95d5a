#include "SharedPictures.h"

std::map<juce::String, juce::Image>& SharedPictures::pictures()
{
    static std::map<juce::String, juce::Image> held;
    return held;
}

juce::Image SharedPictures::get (const juce::String& name, const std::function<juce::Image()>& make)
{
    release();
    auto& held = pictures();
    if (auto found = held.find (name); found != held.end())
        return found->second;
    auto made = make();
    if (made.isValid())
        held[name] = made;
    return made;
}

void SharedPictures::release()
{
    auto& held = pictures();
    for (auto i = held.begin(); i != held.end();)
        i = i->second.getReferenceCount() <= 1 ? held.erase (i) : std::next (i);
}
