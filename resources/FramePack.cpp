/*
 * Reads and writes the frame pack layout. pack compresses each frame of a strip separately behind
 * a header and an offset table. The constructor checks a pack's header and offsets and, on any
 * failed check, leaves the count at zero, so the pack is invalid and frame returns an empty image.
 * frame decodes on demand and keeps the last few results in a small ring.
 */
#include "FramePack.h"

#include <cstring>
#include <zlib.h>

namespace
{
juce::uint32 le32 (const juce::uint8* p) { return juce::ByteOrder::littleEndianInt (p); }

// The stream writes ints little-endian, matching le32 on the reading side.
void writeLe32 (juce::MemoryOutputStream& out, juce::uint32 v) { out.writeInt ((int) v); }

constexpr size_t headerSize = 16;
} // namespace

FramePack::FramePack (const void* data, size_t size)
    : bytes (static_cast<const juce::uint8*> (data)), byteCount (size)
{
    if (size < headerSize || std::memcmp (bytes, "BFP1", 4) != 0)
        return;
    const auto w = le32 (bytes + 4), h = le32 (bytes + 8), n = le32 (bytes + 12);
    // The offset table has count + 1 entries of four bytes; e.g. 10 frames need 16 + 44 = 60 bytes
    // before any payload.
    if (w == 0 || h == 0 || n == 0 || w > 16384 || h > 16384 || n > 100000 || headerSize + 4 * ((size_t) n + 1) > size)
        return;
    const auto payload = size - headerSize - 4 * ((size_t) n + 1);
    // Each offset must lie within the payload and none may be below the one before, so decode's
    // end minus start is in range and not negative.
    for (juce::uint32 k = 0; k <= n; ++k)
        if (le32 (bytes + headerSize + 4 * k) > payload || (k > 0 && le32 (bytes + headerSize + 4 * k) < le32 (bytes + headerSize + 4 * (k - 1))))
            return;
    width = (int) w;
    height = (int) h;
    frameCount = (int) n;
}

juce::Image FramePack::frame (int k)
{
    if (! juce::isPositiveAndBelow (k, frameCount))
        return {};
    // On a miss the slots are overwritten in turn, whatever their use.
    for (auto& f : kept)
        if (f.index == k)
            return f.image;
    auto image = decode (k);
    kept[nextToReplace] = { k, image };
    nextToReplace = (nextToReplace + 1) % framesKept;
    return image;
}

juce::Image FramePack::decode (int k) const
{
    const auto* offsets = bytes + headerSize;
    const auto* payload = offsets + 4 * ((size_t) frameCount + 1);
    const auto start = le32 (offsets + 4 * (size_t) k), end = le32 (offsets + 4 * ((size_t) k + 1));

    juce::Image image (juce::Image::ARGB, width, height, false);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    const auto rowBytes = (size_t) width * 4;
    juce::HeapBlock<juce::uint8> raw;
    // Tightly packed rows let zlib write straight into the image; otherwise it writes into a
    // temporary block that is then copied row by row.
    juce::uint8* target = pixels.lineStride == (int) rowBytes && pixels.pixelStride == 4 ? pixels.data : nullptr;
    if (target == nullptr)
    {
        raw.malloc (rowBytes * (size_t) height);
        target = raw.get();
    }

    auto length = (uLongf) (rowBytes * (size_t) height);
    if (uncompress (target, &length, payload + start, (uLong) (end - start)) != Z_OK || length != rowBytes * (size_t) height)
        return {};
    if (raw != nullptr)
        for (int y = 0; y < height; ++y)
            std::memcpy (pixels.getLinePointer (y), raw.get() + rowBytes * (size_t) y, rowBytes);
    return image;
}

juce::MemoryBlock FramePack::pack (const juce::Image& strip, int frames)
{
    juce::MemoryOutputStream out;
    // Example: a 300-pixel-high strip cut into 3 frames gives 100-pixel frames; 7 frames are
    // rejected.
    if (! strip.isValid() || frames < 1 || strip.getHeight() % frames != 0)
        return {};
    const auto argb = strip.convertedToFormat (juce::Image::ARGB);
    const int w = argb.getWidth(), h = argb.getHeight() / frames;
    out.write ("BFP1", 4);
    writeLe32 (out, (juce::uint32) w);
    writeLe32 (out, (juce::uint32) h);
    writeLe32 (out, (juce::uint32) frames);

    juce::MemoryOutputStream payload;
    // The leading 0 gives frames + 1 offsets, each end doubling as the next frame's start.
    std::vector<juce::uint32> offsets { 0 };
    const juce::Image::BitmapData pixels (argb, juce::Image::BitmapData::readOnly);
    std::vector<juce::uint8> raw ((size_t) w * 4 * (size_t) h);
    for (int k = 0; k < frames; ++k)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // The pixel in the framework's own memory order, premultiplied, as decoding gives it.
                const auto* p = reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (x, k * h + y));
                std::memcpy (raw.data() + ((size_t) y * (size_t) w + (size_t) x) * 4, p, 4);
            }
        auto bound = compressBound ((uLong) raw.size());
        std::vector<juce::uint8> compressed (bound);
        // bound goes in as the capacity and comes back as the compressed length, so only that many
        // bytes are written.
        compress2 (compressed.data(), &bound, raw.data(), (uLong) raw.size(), 9);
        payload.write (compressed.data(), bound);
        offsets.push_back ((juce::uint32) payload.getDataSize());
    }
    for (auto o : offsets)
        writeLe32 (out, o);
    out << payload.getMemoryBlock();
    return out.getMemoryBlock();
}
