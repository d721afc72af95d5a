#pragma once

// An audio file opened by what it holds, whatever its name: WAV (RIFF, RF64) or AIFF (AIFF-C),
// with 8 to 32-bit integer or 32-bit float samples. Knows how much of what its header promises
// the file really holds, and reads samples exactly, in double precision.

#include "ProgrammeChunks.h"
#include "WavHeaderPatch.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <utility>
#include <vector>

class FlacReader;

class AudioInput
{
public:
    // "-" reads standard input. Fails with a message that says what the file is when it is not
    // something the tool reads.
    static juce::Result open (const juce::String& path, std::unique_ptr<AudioInput>& result);

    ~AudioInput();

    double sampleRate() const noexcept { return reader->sampleRate; }
    int channels() const noexcept { return (int) reader->numChannels; }
    // Sample frames the header promises, and those the file holds in full.
    juce::int64 promisedLength() const noexcept { return reader->lengthInSamples; }
    juce::int64 presentLength() const noexcept { return present; }
    // Cut short: the file holds less than its header promises (a streamed WAV that left its
    // sizes unknown is read to its end instead, and is never cut short).
    bool isTruncated() const noexcept { return ! lengthIsUnknown && present < reader->lengthInSamples; }
    bool isLengthUnknown() const noexcept { return lengthIsUnknown; }
    // The frames to render: the promised length, or all there is when the length is unknown.
    juce::int64 lengthToRender() const noexcept { return lengthIsUnknown ? present : reader->lengthInSamples; }

    bool isFloat() const noexcept { return reader->usesFloatingPointData; }
    int bitsPerSample() const noexcept { return (int) reader->bitsPerSample; }
    const juce::String& formatName() const noexcept { return format; }
    const juce::StringPairArray& metadata() const noexcept { return reader->metadataValues; }
    // What a WAV input's header holds beyond the metadata: the extensible format, a "smpl" chunk.
    const WavHeaderFacts& wavHeader() const noexcept { return headerFacts; }
    // The chunks that describe the programme (LIST/INFO, bext, iXML, cue, ...), to be written back.
    const ProgrammeChunks& programmeChunks() const noexcept { return programme; }
    const juce::String& name() const noexcept { return displayName; }

    // Frames [start, start + n) into `dest` from `destStart`, every channel. Integer samples
    // arrive as k / 2^(bits - 1) exactly, float samples as they are. Frames past the present
    // length read as silence.
    bool read (juce::AudioBuffer<double>& dest, int destStart, juce::int64 start, int n);

    // What a file that the tool cannot read holds, when its header tells: "64-bit float WAV",
    // "mu-law WAV", "FLAC", ...; empty when it does not look like audio at all.
    static juce::String describeUnreadable (const juce::MemoryBlock& header);
    // Why a WAV whose reader found no audio has none to find: damaged chunk sizes, or no data
    // chunk; empty when its data chunk is there (and empty).
    static juce::String describeMissingAudio (const juce::MemoryBlock& header, juce::int64 fileSize);
    // The empty chunks before a WAV's audio, as byte ranges: the framework's reader stops at one.
    static std::vector<std::pair<juce::int64, juce::int64>> emptyChunksBeforeAudio (const juce::MemoryBlock& header);
    // Whether a WAV header leaves its sizes unknown (0xFFFFFFFF, as written to a pipe).
    static bool sizesAreUnknown (const juce::MemoryBlock& header);

private:
    AudioInput() = default;
    juce::int64 findPresentLength();

    class ShortReadDetector;
    juce::MemoryBlock standardInput; // all of it, when the input is "-"; the reader reads from it
    ShortReadDetector* detector = nullptr; // owned by the reader
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::int64 present = 0;
    bool lengthIsUnknown = false;
    WavHeaderFacts headerFacts;
    ProgrammeChunks programme;
    juce::String format, displayName;
    juce::StringPairArray flacComments;
    FlacReader* flacReader = nullptr; // the reader, when the input is FLAC
    juce::HeapBlock<int> integers;
    int integerCapacity = 0;
};
