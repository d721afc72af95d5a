/*
 * Draws a picture stretched into a rectangle through a resampled copy that is kept at the
 * rectangle's size in device pixels. `place` turns the logical rectangle into a pixel size and
 * scale, and `blit` draws the kept copy back at that scale. The copy is remade only when the
 * picture, the key or that pixel size changes. Copies drawn by key also go to the framework's
 * image cache under a key mixed from the picture's key, width and height.
 */
#include "PrescaledImage.h"

namespace LAFs
{
bool PrescaledImage::place (juce::Graphics& g, juce::Rectangle<float> area, Placement& placement)
{
    if (area.isEmpty())
        return false;
    // The floor of 0.01 keeps the scale from ever being zero, so `blit` never divides by zero. For
    // example, a 90 x 120 area at scale 1.5 gives 135 x 180 pixels.
    placement.scale = juce::jmax (0.01f, g.getInternalContext().getPhysicalPixelScaleFactor());
    placement.width = juce::roundToInt (area.getWidth() * placement.scale);
    placement.height = juce::roundToInt (area.getHeight() * placement.scale);
    // Rounding can give zero: an area 0.3 wide at scale 1 rounds to width 0, and then nothing is
    // drawn.
    return placement.width > 0 && placement.height > 0;
}

void PrescaledImage::blit (juce::Graphics& g, juce::Rectangle<float> area, const Placement& placement) const
{
    // Rounding the origin in device pixels makes each pixel of the copy land on exactly one device
    // pixel. For example, x = 10.3 at scale 2 gives 20.6, which rounds to 21, or 10.5 in logical
    // units.
    const float x = std::round (area.getX() * placement.scale), y = std::round (area.getY() * placement.scale);
    g.drawImageTransformed (scaled, juce::AffineTransform::translation (x, y).scaled (1.0f / placement.scale));
}

void PrescaledImage::draw (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<float> area)
{
    Placement placement {};
    if (! picture.isValid() || ! place (g, area, placement))
        return;

    // A copy last made by key (sourceKey not 0) is resampled again even at the same size, because
    // it may hold a different picture.
    if (sourceKey != 0 || source != picture || scaled.getWidth() != placement.width || scaled.getHeight() != placement.height)
    {
        source = picture;
        sourceKey = 0;
        scaled = picture.rescaled (placement.width, placement.height, juce::Graphics::highResamplingQuality);
    }
    blit (g, area, placement);
}

void PrescaledImage::draw (juce::Graphics& g, juce::Rectangle<float> area, juce::int64 key, const std::function<juce::Image()>& makePicture)
{
    Placement placement {};
    if (! place (g, area, placement))
        return;

    if (key != sourceKey || scaled.getWidth() != placement.width || scaled.getHeight() != placement.height)
    {
        // Clearing `source` makes a later call of the picture overload resample instead of reusing
        // this copy.
        source = {};
        sourceKey = key;
        // This mixes key, width and height in unsigned 64-bit arithmetic, which wraps on overflow.
        // Each size of a frame therefore gets its own cache entry.
        const auto cacheKey = (juce::int64) (((juce::uint64) key * 1000003u + (juce::uint64) placement.width) * 1000003u
                                             + (juce::uint64) placement.height);
        scaled = juce::ImageCache::getFromHashCode (cacheKey);
        // A cache miss returns an image whose size does not match, so the size test catches both a
        // miss and a stale entry.
        if (scaled.getWidth() != placement.width || scaled.getHeight() != placement.height)
        {
            const auto picture = makePicture();
            if (! picture.isValid())
            {
                // The maker gave no picture, so the kept copy is dropped and the next draw tries
                // again.
                forget();
                return;
            }
            scaled = picture.rescaled (placement.width, placement.height, juce::Graphics::highResamplingQuality);
            juce::ImageCache::addImageToCache (scaled, cacheKey);
        }
    }
    blit (g, area, placement);
}

juce::int64 PrescaledImage::keyFor (const juce::String& name)
{
    // The low 16 bits are left for the frame; the 16th set keeps every frame's key from 0.
    return (juce::int64) (((juce::uint64) name.hashCode64() << 16) | 0x8000u);
}
} // namespace LAFs
