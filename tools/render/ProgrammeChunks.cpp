/*
 * Collects the chunks of a WAV, RF64 or AIFF input that are not audio and reshapes them for an
 * output. of() and fromBytes() walk the chunk headers and keep, in file order, each chunk whose id
 * is not on the sample-describing list; fromVorbisComments() builds the same shape from FLAC tags.
 * For the same container the list is written back by serialised(), and bext loudness can then be
 * patched in place through bextBodyOffset() and putLoudness(). crossedTo() and vorbisComments()
 * instead map the four shared text fields (plus the date for Vorbis) and report everything else by
 * name.
 */
#include "ProgrammeChunks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The bext body (EBU Tech 3285): version at 346, loudness fields from 412, coding history from 602.
constexpr size_t bextVersionAt = 346, bextLoudnessAt = 412, bextHistoryAt = 602;

// Chunks that describe the samples, or are padding: never carried over.
bool describesTheSamples (const juce::String& id, ProgrammeChunks::Container container)
{
    // Ids compare case-sensitively, so both spellings of the padding and checksum ids are listed.
    static const char* const wav[] = { "fmt ", "data", "fact", "ds64", "JUNK", "junk", "PAD ", "pad ", "FLLR", "filr",
                                       "PEAK", "levl", "md5 ", "MD5 " };
    static const char* const aiff[] = { "COMM", "SSND", "FVER", "PEAK", "JUNK", "FLLR" };
    if (container == ProgrammeChunks::Container::wav)
        return std::any_of (std::begin (wav), std::end (wav), [&] (const char* s) { return id == s; });
    return std::any_of (std::begin (aiff), std::end (aiff), [&] (const char* s) { return id == s; });
}

// AIFF sizes are big-endian and RIFF sizes little-endian.
juce::uint32 sizeAt (const juce::uint8* p, bool bigEndian)
{
    return bigEndian ? juce::ByteOrder::bigEndianInt (p) : juce::ByteOrder::littleEndianInt (p);
}

// Writes v as four bytes, most significant first when bigEndian: 10 becomes 00 00 00 0A for AIFF
// and 0A 00 00 00 for WAV.
void putSize (juce::uint8* p, juce::uint32 v, bool bigEndian)
{
    for (int i = 0; i < 4; ++i)
        p[i] = (juce::uint8) (v >> (8 * (bigEndian ? 3 - i : i)));
}

// Walks the chunks of a container in `bytes` (a whole file or its beginning), calling `use` with
// each chunk's id, its body's offset and its size; a chunk cut off at the end is not handed over.
template <typename Use>
ProgrammeChunks::Container walk (const juce::uint8* b, size_t size, juce::uint64 fileSize, Use&& use)
{
    // is() never reads past size, so a buffer shorter than 12 bytes matches no container.
    auto is = [&] (size_t at, const char* id) { return size >= at + 4 && std::memcmp (b + at, id, 4) == 0; };
    const bool wav = (is (0, "RIFF") || is (0, "RF64")) && is (8, "WAVE");
    const bool aiff = is (0, "FORM") && (is (8, "AIFF") || is (8, "AIFC"));
    if (! wav && ! aiff)
        return ProgrammeChunks::Container::none;

    juce::uint64 rf64Data = 0;
    // Chunks begin after the 12-byte container header; fileSize bounds the walk and size bounds
    // what can be read, so a buffer holding only the file's first bytes stops where it ends.
    for (juce::uint64 at = 12; at + 8 <= fileSize;)
    {
        if (at + 8 > size)
            break;
        const auto id = juce::String::fromUTF8 (reinterpret_cast<const char*> (b + at), 4);
        juce::uint64 length = sizeAt (b + at + 4, aiff);
        // In ds64 the RIFF size comes first and the data size follows at body offset 8.
        if (wav && id == "ds64" && at + 8 + 16 <= size)
            rf64Data = juce::ByteOrder::littleEndianInt64 (b + at + 8 + 8);
        // An RF64 data chunk stores 0xffffffff as its size; the real size comes from ds64, or is
        // the rest of the file when no ds64 gave one.
        if (wav && id == "data" && length == 0xffffffffu)
            length = rf64Data != 0 ? rf64Data : fileSize - at - 8;
        use (id, at + 8, length);
        // An odd-length body is followed by one pad byte, which is stepped over here.
        at += 8 + length + (length & 1);
    }
    return wav ? ProgrammeChunks::Container::wav : ProgrammeChunks::Container::aiff;
}
} // namespace

ProgrammeChunks ProgrammeChunks::fromBytes (const void* data, size_t size)
{
    ProgrammeChunks result;
    const auto* b = static_cast<const juce::uint8*> (data);
    result.kind = walk (b, size, size, [&] (const juce::String& id, juce::uint64 at, juce::uint64 length)
    {
        // result.kind is still none while walk runs, so the WAV list filters first; a chunk whose
        // body extends past size is not kept.
        if (at + length <= size && ! describesTheSamples (id, result.kind == Container::none ? Container::wav : result.kind))
            result.list.push_back ({ id, juce::MemoryBlock (b + at, (size_t) length) });
    });
    // The kind is known only after the walk: drop what the other container calls its samples.
    result.list.erase (std::remove_if (result.list.begin(), result.list.end(),
                                       [&] (const Chunk& c) { return describesTheSamples (c.id, result.kind); }),
                       result.list.end());
    return result;
}

ProgrammeChunks ProgrammeChunks::of (const juce::String& path, const juce::MemoryBlock& header)
{
    const juce::File file (path);
    // Standard input ("-") or a path that is not a file cannot be read a second time, so only the
    // header bytes count.
    if (path == "-" || ! file.existsAsFile())
        return fromBytes (header.getData(), header.getSize());

    // The chunk headers from the file, the bodies of the chunks kept read where they are.
    juce::FileInputStream in (file);
    if (in.failedToOpen())
        return fromBytes (header.getData(), header.getSize());
    const auto fileSize = (juce::uint64) in.getTotalLength();
    ProgrammeChunks result;
    juce::uint8 head[16] = {};
    // With fewer than 12 bytes the result is an empty list of kind none.
    if (in.read (head, 12) != 12)
        return result;
    const bool aiff = std::memcmp (head, "FORM", 4) == 0;
    juce::uint64 rf64Data = 0;
    // The 12 header bytes alone decide the container; with fileSize 12 the walk visits no chunk.
    result.kind = walk (head, 12, 12, [] (const juce::String&, juce::uint64, juce::uint64) {});
    if (result.kind == Container::none)
        return result;

    // A body over 64 MiB is not loaded, though the loop still steps over it.
    constexpr juce::uint64 largestChunk = 64 * 1024 * 1024; // programme text, not audio
    for (juce::uint64 at = 12; at + 8 <= fileSize;)
    {
        // Seeking from header to header skips the audio without reading it and still reaches
        // chunks placed after it.
        if (! in.setPosition ((juce::int64) at) || in.read (head, 8) != 8)
            break;
        const auto id = juce::String::fromUTF8 (reinterpret_cast<const char*> (head), 4);
        juce::uint64 length = sizeAt (head + 4, aiff);
        // ds64: the RIFF size, then the data size that an RF64 "data" chunk leaves out.
        if (id == "ds64" && in.setPosition ((juce::int64) at + 16) && in.read (head + 8, 8) == 8)
            rf64Data = juce::ByteOrder::littleEndianInt64 (head + 8);
        if (! aiff && id == "data" && length == 0xffffffffu)
            length = rf64Data != 0 ? rf64Data : fileSize - at - 8;
        // A chunk is loaded only when it is kept, within the size limit and entirely inside the
        // file; a short read drops it.
        if (! describesTheSamples (id, result.kind) && length <= largestChunk && at + 8 + length <= fileSize)
        {
            Chunk chunk { id, {} };
            chunk.body.setSize ((size_t) length);
            in.setPosition ((juce::int64) at + 8);
            if (in.read (chunk.body.getData(), (int) length) == (int) length)
                result.list.push_back (std::move (chunk));
        }
        at += 8 + length + (length & 1);
    }
    return result;
}

namespace
{
// The text chunks each container has an equivalent of in the other.
struct TextEquivalent
{
    const char* info; // LIST/INFO entry
    const char* aiff; // AIFF chunk
};
// Each row pairs a LIST/INFO id with the AIFF chunk id that holds the same text.
constexpr TextEquivalent textEquivalents[] = { { "INAM", "NAME" }, { "IART", "AUTH" }, { "ICMT", "ANNO" }, { "ICOP", "(c) " } };

// What the framework carries itself, through its metadata: markers, their names and notes, loops.
bool carriedByTheFramework (const juce::String& id, ProgrammeChunks::Container from)
{
    // For WAV these are cue points, sampler loops and instrument data; for AIFF, markers, comments
    // and instrument data.
    if (from == ProgrammeChunks::Container::wav)
        return id == "cue " || id == "smpl" || id == "inst";
    return id == "MARK" || id == "COMT" || id == "INST";
}

// Text up to its first zero byte.
juce::String textOf (const void* data, size_t size)
{
    // Stops at the first zero byte or at size, whichever comes first, so an unterminated field
    // ends at its body.
    const auto* text = static_cast<const char*> (data);
    return juce::String::fromUTF8 (text, (int) ::strnlen (text, size));
}
} // namespace

ProgrammeChunks ProgrammeChunks::fromVorbisComments (const juce::StringPairArray& comments)
{
    // DATE maps to ICRD here, which has no AIFF counterpart in textEquivalents.
    static const char* const names[][2] = { { "TITLE", "INAM" }, { "ARTIST", "IART" }, { "COMMENT", "ICMT" }, { "COPYRIGHT", "ICOP" },
                                            { "DATE", "ICRD" } };
    ProgrammeChunks result;
    result.kind = Container::wav;
    juce::MemoryOutputStream info;
    info.write ("INFO", 4);
    for (const auto& key : comments.getAllKeys())
    {
        const auto* match = std::find_if (std::begin (names), std::end (names), [&] (const auto& n) { return key == n[0]; });
        if (match == std::end (names))
        {
            if (key != "ENCODER") // each render names itself
                result.notHeldAnywhere.add ("Vorbis comment " + key);
            continue;
        }
        const auto text = comments[key];
        // Each entry is a four-byte id, a little-endian length that includes the zero byte, the
        // text, then a pad byte if that length is odd; TITLE "Song" writes INAM, length 5, "Song"
        // and its zero byte, then one pad byte.
        const auto length = text.getNumBytesAsUTF8() + 1; // with its zero byte
        info.write ((*match)[1], 4);
        info.writeInt ((int) length);
        info.write (text.toRawUTF8(), length);
        if ((length & 1) != 0)
            info.writeByte (0);
    }
    // A LIST chunk is added only when at least one entry followed the INFO tag.
    if (info.getDataSize() > 4)
        result.list.push_back ({ "LIST", info.getMemoryBlock() });
    return result;
}

int ProgrammeChunks::cuePointsHeld() const
{
    // A cue body is a four-byte count followed by 24-byte points, and the number held is derived
    // from the size: a 52-byte body gives 2.
    for (const auto& c : list)
        if (c.id == "cue ")
            return c.body.getSize() < 4 ? 0 : (int) ((c.body.getSize() - 4) / 24);
    return -1;
}

ProgrammeChunks ProgrammeChunks::crossedTo (Container target, juce::StringArray& notCarried) const
{
    ProgrammeChunks result;
    result.kind = target;
    // One text slot per textEquivalents row, filled from whichever container the source uses.
    std::vector<juce::String> texts (std::size (textEquivalents));
    const auto notHeld = [&notCarried] (const juce::String& what) { notCarried.addIfNotAlreadyThere (what); };

    for (const auto& c : list)
    {
        const auto* b = static_cast<const juce::uint8*> (c.body.getData());
        const auto size = c.body.getSize();
        // Markers and loops of the source container are left to the framework, so they are neither
        // copied nor reported.
        if (carriedByTheFramework (c.id, kind))
            continue;
        if (kind == Container::wav && c.id == "LIST" && size >= 4)
        {
            const auto type = juce::String::fromUTF8 (reinterpret_cast<const char*> (b), 4);
            if (type == "adtl")
                continue; // marker names and notes: the framework's
            if (type != "INFO")
            {
                notHeld ("LIST " + type);
                continue;
            }
            // Each entry's length is clamped to what remains of the body, and the step includes
            // the pad byte of an odd length.
            for (size_t at = 4; at + 8 <= size;)
            {
                const auto id = juce::String::fromUTF8 (reinterpret_cast<const char*> (b + at), 4);
                const auto length = std::min<size_t> (juce::ByteOrder::littleEndianInt (b + at + 4), size - at - 8);
                const auto* match = std::find_if (std::begin (textEquivalents), std::end (textEquivalents),
                                                  [&] (const TextEquivalent& e) { return id == e.info; });
                // A repeated INFO id keeps the last text read.
                if (match != std::end (textEquivalents))
                    texts[(size_t) (match - std::begin (textEquivalents))] = textOf (b + at + 8, length);
                else
                    notHeld ("INFO " + id);
                at += 8 + length + (length & 1);
            }
            continue;
        }
        // Only an AIFF source can match an AIFF text chunk; for a WAV source the predicate is
        // always false.
        const auto* match = std::find_if (std::begin (textEquivalents), std::end (textEquivalents),
                                          [&] (const TextEquivalent& e) { return kind == Container::aiff && c.id == e.aiff; });
        if (match != std::end (textEquivalents))
        {
            // Several annotations become one comment, a line each.
            auto& text = texts[(size_t) (match - std::begin (textEquivalents))];
            // Several annotation chunks are joined into one text, one per line.
            const auto more = textOf (b, size);
            text = text.isEmpty() ? more : text + "\n" + more;
            continue;
        }
        // Anything else, such as bext, iXML or cart, is named with trailing spaces removed.
        notHeld (c.id.trimEnd());
    }

    // AIFF text chunks hold the bytes without a zero terminator, while WAV gets a single LIST/INFO
    // whose entries are zero-terminated and padded.
    if (target == Container::aiff)
    {
        for (size_t i = 0; i < texts.size(); ++i)
            if (texts[i].isNotEmpty())
                result.list.push_back ({ textEquivalents[i].aiff, juce::MemoryBlock (texts[i].toRawUTF8(), texts[i].getNumBytesAsUTF8()) });
    }
    else
    {
        juce::MemoryOutputStream info;
        info.write ("INFO", 4);
        for (size_t i = 0; i < texts.size(); ++i)
        {
            if (texts[i].isEmpty())
                continue;
            const auto length = texts[i].getNumBytesAsUTF8() + 1; // with its zero byte
            info.write (textEquivalents[i].info, 4);
            info.writeInt ((int) length);
            info.write (texts[i].toRawUTF8(), length);
            if ((length & 1) != 0)
                info.writeByte (0);
        }
        if (info.getDataSize() > 4)
            result.list.push_back ({ "LIST", info.getMemoryBlock() });
    }
    return result;
}

std::vector<std::pair<juce::String, juce::String>> ProgrammeChunks::vorbisComments (juce::StringArray& notCarried) const
{
    // AIFF has no chunk for the date, so ICRD is read only from a WAV source.
    struct Field { const char* info; const char* aiff; const char* vorbis; };
    static const Field fields[] = { { "INAM", "NAME", "TITLE" }, { "IART", "AUTH", "ARTIST" }, { "ICMT", "ANNO", "COMMENT" },
                                    { "ICOP", "(c) ", "COPYRIGHT" }, { "ICRD", nullptr, "DATE" } };
    std::vector<std::pair<juce::String, juce::String>> comments;
    const auto add = [&comments] (const char* name, const juce::String& text)
    {
        if (text.isNotEmpty())
            comments.push_back ({ name, text });
    };
    for (const auto& c : list)
    {
        const auto* b = static_cast<const juce::uint8*> (c.body.getData());
        const auto size = c.body.getSize();
        // Unlike crossedTo(), this path reports cue and marker chunks too, because they fall
        // through to notCarried below.
        if (kind == Container::wav && c.id == "LIST" && size >= 4 && std::memcmp (b, "INFO", 4) == 0)
        {
            for (size_t at = 4; at + 8 <= size;)
            {
                const auto id = juce::String::fromUTF8 (reinterpret_cast<const char*> (b + at), 4);
                const auto length = std::min<size_t> (juce::ByteOrder::littleEndianInt (b + at + 4), size - at - 8);
                const auto* f = std::find_if (std::begin (fields), std::end (fields), [&] (const Field& x) { return id == x.info; });
                if (f != std::end (fields))
                    add (f->vorbis, textOf (b + at + 8, length));
                else
                    notCarried.addIfNotAlreadyThere ("INFO " + id);
                at += 8 + length + (length & 1);
            }
            continue;
        }
        const auto* f = std::find_if (std::begin (fields), std::end (fields),
                                      [&] (const Field& x) { return kind == Container::aiff && x.aiff != nullptr && c.id == x.aiff; });
        // A LIST that is not INFO is named by its type, such as "LIST adtl".
        if (f != std::end (fields))
            add (f->vorbis, textOf (b, size));
        else
            notCarried.addIfNotAlreadyThere (c.id == "LIST" && size >= 4 ? "LIST " + juce::String::fromUTF8 ((const char*) b, 4)
                                                                         : c.id.trimEnd());
    }
    return comments;
}

bool ProgrammeChunks::wantsLoudness() const
{
    // The body must reach the coding history before the version at offset 346 is read; version 2
    // or later asks for loudness.
    for (const auto& c : list)
        if (c.id == "bext" && c.body.getSize() >= bextHistoryAt)
            return juce::ByteOrder::littleEndianShort (static_cast<const juce::uint8*> (c.body.getData()) + bextVersionAt) >= 2;
    return false;
}

juce::MemoryBlock ProgrammeChunks::serialised (double sampleRate, int bits, int channels) const
{
    const bool bigEndian = kind == Container::aiff;
    juce::MemoryOutputStream out;
    for (const auto& c : list)
    {
        auto body = c.body;
        // A bext too short to reach its coding history is written unchanged.
        if (c.id == "bext" && body.getSize() >= bextHistoryAt)
        {
            // The coding history keeps what it says and gains this render's line (EBU R 98).
            // The history is text up to its first zero byte (the rest is padding).
            const auto* text = static_cast<const char*> (body.getData()) + bextHistoryAt;
            const auto length = (int) ::strnlen (text, body.getSize() - bextHistoryAt);
            auto history = juce::String::fromUTF8 (text, length);
            // A history that lacks a trailing CRLF gets one, so that the new line starts a line of
            // its own; at 48000.4 Hz, 24 bits and 2 channels it begins
            // "A=PCM,F=48000,W=24,M=stereo".
            if (history.isNotEmpty() && ! history.endsWith ("\r\n"))
                history << "\r\n";
            // Any channel count other than 1 is written as stereo.
            history << "A=PCM,F=" << juce::String ((int) std::lround (sampleRate)) << ",W=" << bits
                    << ",M=" << (channels == 1 ? "mono" : "stereo") << ",T=Brenmoor " << BRENMOOR_VERSION_STRING << "\r\n";
            // The body is cut at the history's start and the rewritten history appended, so the
            // old padding is dropped and the bext may shrink or grow.
            body.setSize (bextHistoryAt);
            body.append (history.toRawUTF8(), history.getNumBytesAsUTF8());
        }
        juce::uint8 header[8];
        std::memcpy (header, c.id.toRawUTF8(), 4);
        // The size is written in the container's byte order and excludes the pad byte.
        putSize (header + 4, (juce::uint32) body.getSize(), bigEndian);
        out.write (header, 8);
        out.write (body.getData(), body.getSize());
        if ((body.getSize() & 1) != 0)
            out.writeByte (0);
    }
    return out.getMemoryBlock();
}

juce::int64 ProgrammeChunks::bextBodyOffset() const
{
    // Offsets follow serialised()'s layout of header, body and pad per chunk; only a bext changes
    // size there, so the offset of the first bext depends only on chunks written unchanged.
    juce::int64 at = 0;
    for (const auto& c : list)
    {
        if (c.id == "bext")
            return at + 8;
        auto size = (juce::int64) c.body.getSize();
        at += 8 + size + (size & 1);
    }
    return -1;
}

void ProgrammeChunks::putLoudness (juce::uint8* body, size_t size, const Loudness& loudness)
{
    // Returns without writing for a body too short or older than version 2.
    if (size < bextHistoryAt || juce::ByteOrder::littleEndianShort (body + bextVersionAt) < 2)
        return;
    // Hundredths in a signed 16-bit field: -23.04 LUFS gives -2304, written as bytes 00 F7; finite
    // values are clamped to -32767..32766, so only a non-finite value yields 0x7fff.
    auto field = [] (double v) -> juce::uint16
    {
        if (! std::isfinite (v))
            return 0x7fff;
        return (juce::uint16) (juce::int16) juce::jlimit (-32767.0, 32766.0, std::round (v * 100.0));
    };
    // EBU Tech 3285 order: loudness value, loudness range, max true peak, max momentary, max short-term.
    const juce::uint16 values[5] = { field (loudness.integratedLufs), field (loudness.rangeLu), field (loudness.truePeakDbtp),
                                     field (loudness.maxMomentaryLufs), field (loudness.maxShortTermLufs) };
    // The five values lie one after another from offset 412, each low byte first.
    for (int i = 0; i < 5; ++i)
    {
        body[bextLoudnessAt + 2 * (size_t) i] = (juce::uint8) values[i];
        body[bextLoudnessAt + 2 * (size_t) i + 1] = (juce::uint8) (values[i] >> 8);
    }
}
