#include "ImageCatalogue.h"

#include "BrenmoorImages.h"

namespace ImageCatalogue
{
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
    const auto strip = load (resourceName);
    return frames (strip, frameCount, (float) (strip.getHeight() / juce::jmax (1, frameCount)));
}
} // namespace ImageCatalogue
