#pragma once

// The chunks of a WAV or AIFF file that describe the programme rather than hold its samples:
// LIST/INFO, iXML, bext, cue, adtl, smpl, axml, XMP, cart, AIFF's NAME/AUTH/ANNO/(c)/MARK, and any
// chunk unknown here. A render into the same container writes them all back, byte for byte, before
// the audio; only bext changes: a line for this render joins its coding history and, in version 2,
// its loudness fields take the output's measured values. What describes the samples themselves
// (the format, the sample count, peak envelopes, checksums, padding) is not carried over.

#include <juce_core/juce_core.h>

#include <cmath>
#include <utility>
#include <vector>

class ProgrammeChunks
{
public:
    enum class Container
    {
        none,
        wav,
        aiff
    };

    struct Chunk
    {
        juce::String id; // four characters
        juce::MemoryBlock body;
    };

    // The chunks of a file: from the file itself when it can be read again (chunks after the
    // audio included), else from its first bytes.
    static ProgrammeChunks of (const juce::String& path, const juce::MemoryBlock& header);
    // From the bytes of a whole file, or its first bytes.
    static ProgrammeChunks fromBytes (const void* data, size_t size);

    // A FLAC's Vorbis comments as a WAV's LIST/INFO chunk (TITLE as INAM, ARTIST as IART, COMMENT
    // as ICMT, COPYRIGHT as ICOP, DATE as ICRD), so that every output carries them as it carries a
    // WAV's; the other comments are kept as names only, for unheld().
    static ProgrammeChunks fromVorbisComments (const juce::StringPairArray& comments);
    // What the input held that no output can ("Vorbis comment ALBUM").
    const juce::StringArray& unheld() const noexcept { return notHeldAnywhere; }

    Container container() const noexcept { return kind; }
    const std::vector<Chunk>& chunks() const noexcept { return list; }
    bool isEmpty() const noexcept { return list.empty(); }

    // The programme's chunks as the other container holds them: the title, artist, comment and
    // copyright as its own chunks (WAV LIST/INFO INAM, IART, ICMT, ICOP; AIFF NAME, AUTH, ANNO,
    // (c)); the markers and loops cross through the framework's metadata. `notCarried` names, once
    // each, what the target has no place for ("bext", "iXML", "INFO ICRD", ...).
    ProgrammeChunks crossedTo (Container target, juce::StringArray& notCarried) const;
    // The programme's text as FLAC's Vorbis comments: TITLE, ARTIST, COMMENT, COPYRIGHT, DATE
    // (from WAV INFO INAM, IART, ICMT, ICOP, ICRD or AIFF NAME, AUTH, ANNO, (c)); `notCarried`
    // names, once each, what FLAC is not given.
    std::vector<std::pair<juce::String, juce::String>> vorbisComments (juce::StringArray& notCarried) const;
    // The markers a WAV's cue chunk really holds (24 bytes each); -1 without one.
    int cuePointsHeld() const;

    // A version 2 bext: its loudness fields are to be measured on the output.
    bool wantsLoudness() const;

    // The chunks as the output writes them before its audio: each with its header and pad byte,
    // the bext's coding history with a line for this render ("A=PCM,F=48000,W=24,M=stereo,T=...").
    juce::MemoryBlock serialised (double sampleRate, int bits, int channels) const;
    // Where in serialised() the bext's body begins; -1 without one.
    juce::int64 bextBodyOffset() const;

    // The five loudness figures of a version 2 bext; NaN (or infinite) for one not measured.
    struct Loudness
    {
        double integratedLufs = std::nan (""), rangeLu = std::nan (""), truePeakDbtp = std::nan (""),
               maxMomentaryLufs = std::nan (""), maxShortTermLufs = std::nan ("");
    };

    // The loudness fields of a version 2 bext body, in hundredths; a figure not measured is
    // marked as such (0x7fff).
    static void putLoudness (juce::uint8* bextBody, size_t size, const Loudness& loudness);

private:
    Container kind = Container::none;
    std::vector<Chunk> list;
    juce::StringArray notHeldAnywhere;
};
