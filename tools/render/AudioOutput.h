#pragma once

// Where a render goes. A file name gets the format its extension names (.wav; .aif, .aiff) and
// is written through a temporary file that replaces it only when complete (FileReplacement).
// "-", a device or a FIFO is a stream: written directly, as WAV, its header written first from
// the length known in advance.

#include "ProgrammeChunks.h"
#include "SampleQuantiser.h"
#include "WavHeaderPatch.h"
#include "utilities/FileReplacement.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

class AudioOutput
{
public:
    enum class Container
    {
        wav,
        aiff,
        flac
    };

    struct Settings
    {
        int bits = 24;           // 8, 16, 24, or 32 for float
        bool dither = false;     // TPDF dither of one step
        juce::uint64 ditherSeed = 1;
        juce::String format;     // "wav", "aiff" or "flac" to override the name; empty: from the name
        WavHeaderFacts input;    // what the input's WAV header had that the output keeps
    };

    // The container a path calls for, or why none.
    static juce::Result containerFor (const juce::String& path, const juce::String& forced, Container& container);
    // True for "-", devices and FIFOs.
    static bool isStream (const juce::String& path);

    // The input's programme chunks are written back when the output is of the input's container;
    // across containers the framework carries what its metadata map holds.
    static juce::Result open (const juce::String& path, const Settings& settings, double sampleRate,
                              int channels, juce::int64 frames, const juce::StringPairArray& metadata,
                              const ProgrammeChunks& chunks, std::unique_ptr<AudioOutput>& result);
    ~AudioOutput();

    // Frames [start, start + n) of every channel.
    juce::Result write (const juce::AudioBuffer<double>& audio, int start, int n);
    // Whether a version 2 bext wants the output's loudness, and the figures for it: for a stream
    // before its first write, when its header goes out.
    bool wantsLoudness() const noexcept { return loudnessWanted && (bextAt >= 0 || (directStream != nullptr && chunkBextAt >= 0)); }
    void setLoudness (const ProgrammeChunks::Loudness& loudness) { measured = loudness; }
    // Completes the file (or the stream) and puts it in place.
    juce::Result finish();

    bool isStream() const noexcept { return directStream != nullptr; }
    // What of the input's programme the output's container has no place for ("bext", "iXML", ...).
    const juce::StringArray& metadataNotCarried() const noexcept { return notCarried; }
    // The temporary file while a file is being written; none for a stream.
    juce::File temporaryFile() const;
    // Leftover temporary files of killed renders removed from the output's folder.
    int leftoversRemoved() const noexcept { return replacement != nullptr ? replacement->getLeftoversRemoved() : 0; }
    juce::int64 clippedSamples() const noexcept { return quantiser.clippedSamples(); }
    juce::int64 nonFiniteSamples() const noexcept { return quantiser.nonFiniteSamples(); }
    // What the last write() put in the file (after quantisation and clipping), frames from 0.
    const juce::AudioBuffer<double>& lastWritten() const noexcept { return written; }
    juce::String description() const; // "24-bit WAV", "32-bit float WAV"

private:
    AudioOutput (const Settings& settings, Container container);
    juce::String reasonForShortWrite() const;
    // A stream's header, sent with the first audio: nothing goes out before there is audio to send.
    juce::Result sendHeader();

    class Stream;
    class Inserting;
    juce::Result completeInsertedChunks (const juce::File& file) const;
    Settings settings;
    Container container;
    SampleQuantiser quantiser;
    juce::String shownName;
    std::unique_ptr<FileReplacement> replacement;
    std::unique_ptr<juce::FileOutputStream> file; // the temporary file, when writing a file
    Stream* directStream = nullptr;                // owned by the writer, when streaming
    std::unique_ptr<juce::AudioFormatWriter> writer;
    juce::HeapBlock<int> words;
    juce::AudioBuffer<double> written;
    int wordCapacity = 0;
    juce::MemoryBlock inserted;       // the programme's chunks, written before the audio
    juce::int64 insertedAt = -1;      // where they begin in the file
    juce::int64 fileSizeChange = 0;   // the file's size over what the writer states
    bool dropSampler = false;         // leave out the writer's "smpl" chunk
    juce::StringArray notCarried;     // what the output's container has no place for
    juce::int64 bextAt = -1;          // where the bext's body begins in the file
    juce::int64 chunkBextAt = -1;     // where it begins in `inserted`
    juce::uint64 streamDataBytes = 0; // the audio a stream's header promises
    bool headerSent = false;
    bool loudnessWanted = false;
    ProgrammeChunks::Loudness measured;
};
