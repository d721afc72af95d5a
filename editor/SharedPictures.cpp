/*
 * Keeps a process-wide name-to-image map in front of juce::ImageCache. get answers from the map,
 * then from the cache under a hash of the name, then from make. release drops map entries that
 * nothing else refers to.
 */
#include "SharedPictures.h"

namespace
{
juce::int64 cacheKey (const juce::String& name)
{
    return ("shared picture " + name).hashCode64();
}
} // namespace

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
    const auto key = cacheKey (name);
    auto picture = juce::ImageCache::getFromHashCode (key);
    if (! picture.isValid())
    {
        picture = make();
        // An invalid picture is neither cached nor held, so make runs again next time.
        if (! picture.isValid())
            return picture;
        juce::ImageCache::addImageToCache (picture, key);
    }
    held[name] = picture;
    return picture;
}

void SharedPictures::release()
{
    // Held here and in the cache only: no editor holds it.
    auto& held = pictures();
    for (auto i = held.begin(); i != held.end();)
        i = i->second.getReferenceCount() <= 2 ? held.erase (i) : std::next (i);
}
