/*
 * Makes transparent in-memory ARGB images and moves frames into and out of a vertical strip by
 * copying whole pixel rows. build paints each frame into its own blank image through the callback,
 * then copies it into the strip at y = index x frameHeight. frame reverses this, converting the
 * strip to ARGB first so that the row bytes line up.
 */
#include "FilmStrip.h"

#include <cstring>

namespace filmstrip
{
juce::Image blank (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

namespace
{
    // Both images must have the same width and pixel format, because each row copies
    // from.getWidth() x pixelStride bytes.
    void copyRows (const juce::Image& from, int fromY, juce::Image& to, int toY, int rows)
    {
        const juce::Image::BitmapData src (from, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData dst (to, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < rows; ++y)
            std::memcpy (dst.getLinePointer (toY + y), src.getLinePointer (fromY + y),
                         (size_t) (from.getWidth() * src.pixelStride));
    }
}

juce::Image build (int width, int frameHeight, int frames,
                   const std::function<void (int, juce::Image&)>& paintFrame)
{
    auto strip = blank (width, frameHeight * frames);
    for (int i = 0; i < frames; ++i)
    {
        auto f = blank (width, frameHeight);
        paintFrame (i, f);
        copyRows (f, 0, strip, i * frameHeight, frameHeight);
    }
    return strip;
}

juce::Image frame (const juce::Image& strip, int frames, int index)
{
    // The frame height comes from integer division, so the strip height should be an exact
    // multiple of frames (e.g. 17280 / 80 = 216). index must lie in [0, frames).
    const int h = strip.getHeight() / frames;
    auto f = blank (strip.getWidth(), h);
    copyRows (strip.convertedToFormat (juce::Image::ARGB), index * h, f, 0, h);
    return f;
}
}
