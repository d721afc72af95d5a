/*
 * Finds the editor's embedded images by resource name. load decodes a whole image through the
 * framework's image cache. framePack keeps one decoded pack per name in a map of weak pointers.
 * frames cuts a vertical strip into frames, using the pack when there is one and otherwise slicing
 * the loaded image.
 */
#include "ImageCatalogue.h"

#include "BrenmoorImages.h"
#include "FramePacks.h"

#include <map>

namespace ImageCatalogue
{
std::shared_ptr<FramePack> framePack (const char* resourceName)
{
    // Everything from the last "_png" on is dropped, so "saturationKnob_png" and "saturationKnob"
    // share one slot; a name with no "_png" is kept whole.
    const auto name = juce::String (resourceName).upToLastOccurrenceOf ("_png", false, false);
    // Weak entries let a pack go with its last user, and the next request builds it again.
    static std::map<juce::String, std::weak_ptr<FramePack>> packs;
    auto& slot = packs[name];
    if (auto existing = slot.lock())
        return existing;
    int size = 0;
    const auto* data = FramePacks::find (name.toRawUTF8(), size);
    if (data == nullptr)
        return nullptr;
    auto pack = std::make_shared<FramePack> (data, (size_t) size);
    // An invalid pack is neither stored nor returned, so a later call tries to build it again.
    if (! pack->isValid())
        return nullptr;
    slot = pack;
    return pack;
}

juce::Image load (const char* resourceName)
{
    int size = 0;
    if (const auto* data = BrenmoorImages::getNamedResource (resourceName, size))
        return juce::ImageCache::getFromMemory (data, size);
    return {};
}

juce::Array<juce::Image> frames (const juce::Image& strip, int frameCount, float frameHeight)
{
    juce::Array<juce::Image> result;
    for (int k = 0; k < frameCount; ++k)
    {
        if (strip.isNull())
            result.add ({});
        else
            result.add (strip.getClippedImage ({ 0, (int) ((float) k * frameHeight), strip.getWidth(), (int) frameHeight }));
    }
    return result;
}

juce::Array<juce::Image> frames (const char* resourceName, int frameCount)
{
    if (auto pack = framePack (resourceName))
    {
        juce::Array<juce::Image> result;
        for (int k = 0; k < frameCount; ++k)
            result.add (k < pack->getNumFrames() ? pack->frame (k).createCopy() : juce::Image());
        return result;
    }
    const auto strip = load (resourceName);
    // The frame height is the strip height divided as integers: a 300-row strip in 4 frames gives
    // 75. The jmax keeps a zero frame count from dividing by zero.
    return frames (strip, frameCount, (float) (strip.getHeight() / juce::jmax (1, frameCount)));
}
} // namespace ImageCatalogue
