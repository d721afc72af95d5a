#pragma once

// A film strip as the editor keeps it: each frame compressed on its own, so that one frame is
// decoded when it is first drawn, instead of the whole strip (the saturation knob alone decodes
// to 48 MB) when the editor opens. The build packs the committed strips (tools/framepack); the
// pack holds the frames' premultiplied ARGB pixels exactly as decoding the strip gives them.
//
// Layout, little-endian: "BFP1", width, frame height, frame count, then (count + 1) offsets into
// the payload that follows, then each frame's pixels, zlib-compressed.

#include <juce_graphics/juce_graphics.h>

#include <memory>

class FramePack
{
public:
    // Over bytes in a pack's layout (kept, not copied); invalid when they are not one.
    FramePack (const void* data, size_t size);

    bool isValid() const noexcept { return frameCount > 0; }
    int getNumFrames() const noexcept { return frameCount; }
    int getFrameWidth() const noexcept { return width; }
    int getFrameHeight() const noexcept { return height; }

    // Frame k, decoded now or taken from the few most recently used (message thread).
    juce::Image frame (int k);

    // The pack of a strip image, cut into `frames` frames of equal height (for the build's tool).
    static juce::MemoryBlock pack (const juce::Image& strip, int frames);

    static constexpr int framesKept = 4;

private:
    juce::Image decode (int k) const;

    const juce::uint8* bytes = nullptr;
    size_t byteCount = 0;
    int width = 0, height = 0, frameCount = 0;
    struct Kept
    {
        int index = -1;
        juce::Image image;
    };
    Kept kept[framesKept];
    int nextToReplace = 0;
};
