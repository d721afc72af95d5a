/*
 * Walks a WAV header's chunks from byte 12 up to its "data" chunk, each step passing the 8-byte
 * chunk head, the body and one pad byte after an odd length. WavHeaderFacts::of records what an
 * input header holds, and apply rewrites a header the framework wrote to match those facts without
 * changing its size. applyToFile reads up to the first 64 KiB of the file, runs apply on them and
 * writes them back only when something changed.
 */
#include "WavHeaderPatch.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
juce::uint32 le32 (const juce::uint8* p) { return juce::ByteOrder::littleEndianInt (p); }
juce::uint16 le16 (const juce::uint8* p) { return juce::ByteOrder::littleEndianShort (p); }
void put32 (juce::uint8* p, juce::uint32 v) { for (int i = 0; i < 4; ++i) p[i] = (juce::uint8) (v >> (8 * i)); }
void put16 (juce::uint8* p, juce::uint16 v) { p[0] = (juce::uint8) v; p[1] = (juce::uint8) (v >> 8); }

// KSDATAFORMAT_SUBTYPE_PCM and _IEEE_FLOAT, after their first two bytes (the format tag).
const juce::uint8 guidTail[14] = { 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };

bool isChunk (const juce::uint8* p, const char* id) { return std::memcmp (p, id, 4) == 0; }
} // namespace

WavHeaderFacts WavHeaderFacts::of (const juce::MemoryBlock& header)
{
    WavHeaderFacts facts;
    const auto* b = static_cast<const juce::uint8*> (header.getData());
    const auto size = header.getSize();
    // RF64 is accepted when reading an input's facts, but apply only takes RIFF.
    if (size < 12 || ! (isChunk (b, "RIFF") || isChunk (b, "RF64")) || ! isChunk (b + 8, "WAVE"))
        return facts;
    facts.isWav = true;
    for (size_t at = 12; at + 8 <= size;)
    {
        const auto length = le32 (b + at + 4);
        if (isChunk (b + at, "data"))
            break;
        if (isChunk (b + at, "smpl"))
            facts.hasSampler = true;
        // Only a 0xfffe format with a body of at least 40 bytes is extensible; the valid bits sit
        // at body offset 18 and the channel mask at offset 20.
        if (isChunk (b + at, "fmt ") && at + 8 + 40 <= size && le16 (b + at + 8) == 0xfffe && length >= 40)
        {
            facts.extensible = true;
            facts.validBits = le16 (b + at + 8 + 18);
            facts.channelMask = le32 (b + at + 8 + 20);
        }
        // A body of 7 bytes is followed by one pad byte, so the walk moves 8 + 7 + 1 = 16 bytes.
        at += 8 + (size_t) length + (length & 1);
    }
    return facts;
}

namespace wav_header_patch
{
bool apply (juce::uint8* b, size_t size, const WavHeaderFacts& input)
{
    if (size < 12 || ! isChunk (b, "RIFF") || ! isChunk (b + 8, "WAVE"))
        return false;

    bool changed = false;
    size_t junkAt = 0;
    for (size_t at = 12; at + 8 <= size;)
    {
        const auto length = le32 (b + at + 4);
        if (isChunk (b + at, "data"))
            break;
        if (isChunk (b + at, "JUNK") && length == 52)
            junkAt = at + 1; // + 1: found
        if (isChunk (b + at, "smpl") && ! input.hasSampler)
        {
            std::memcpy (b + at, "JUNK", 4);
            // The clear is clamped to the bytes the buffer holds, for a chunk whose body runs past
            // it.
            std::memset (b + at + 8, 0, std::min<size_t> (length, size - at - 8));
            changed = true;
        }
        // The 52-byte JUNK must sit directly before this fmt chunk (8 + 52 = 60 bytes back), since
        // the new layout rewrites both in place.
        if (isChunk (b + at, "fmt ") && length == 16 && input.extensible && junkAt == at - 60 + 1 && at + 8 + 16 <= size)
        {
            // JUNK (8 + 52) then fmt (8 + 16) becomes JUNK (8 + 28) then fmt (8 + 40).
            juce::uint8 plain[16];
            std::memcpy (plain, b + at + 8, 16);
            const auto tag = le16 (plain);
            const auto bits = le16 (plain + 14);
            // The new JUNK takes 8 + 28 = 36 bytes and the new fmt 8 + 40 = 48, so the two still
            // fill the same 60 + 24 = 84 bytes.
            const auto newJunk = at - 60;
            put32 (b + newJunk + 4, 28);
            std::memset (b + newJunk + 8, 0, 28);
            auto* fmt = b + newJunk + 36;
            std::memcpy (fmt, "fmt ", 4);
            put32 (fmt + 4, 40);
            std::memcpy (fmt + 8, plain, 16);
            put16 (fmt + 8, 0xfffe);
            put16 (fmt + 24, 22);
            // The input's valid bits are used only when set and no more than the container's bits;
            // otherwise the container's bits are used.
            put16 (fmt + 26, input.validBits != 0 && input.validBits <= bits ? input.validBits : bits);
            put32 (fmt + 28, input.channelMask);
            // The sub-format begins with the plain format's own tag, followed by the fixed
            // remainder.
            put16 (fmt + 32, tag);
            std::memcpy (fmt + 34, guidTail, sizeof (guidTail));
            changed = true;
            // The walk resumes after the rebuilt fmt chunk, since its new length no longer matches
            // the old offsets.
            at = newJunk + 36 + 48;
            continue;
        }
        at += 8 + (size_t) length + (length & 1);
    }
    return changed;
}

juce::Result applyToFile (const juce::File& file, const WavHeaderFacts& input)
{
    if (! input.isWav)
        return juce::Result::ok();
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return juce::Result::fail ("cannot reopen " + file.getFullPathName());
    juce::HeapBlock<juce::uint8> header (65536, true);
    const auto got = ::pread (fd, header.get(), 65536, 0);
    bool ok = got > 0;
    // A partial write counts as a failure, as does a read of zero bytes or an error.
    if (ok && apply (header.get(), (size_t) got, input))
        ok = ::pwrite (fd, header.get(), (size_t) got, 0) == got;
    ::close (fd);
    return ok ? juce::Result::ok() : juce::Result::fail ("cannot complete the header of " + file.getFullPathName());
}
} // namespace wav_header_patch
