#pragma once

// Reads FLAC through libFLAC, Debian's reference decoder, as the framework's readers read WAV and
// AIFF: integer samples left-justified in 32 bits, any frame by number (seeking where the file
// allows it, decoding on from where it is otherwise).

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

class FlacReader : public juce::AudioFormatReader
{
public:
    // Takes ownership of `in`; ok() when it holds FLAC of 1 to 8 channels and up to 32 bits.
    explicit FlacReader (juce::InputStream* in);
    ~FlacReader() override;

    bool ok() const noexcept { return decoder != nullptr; }
    // The Vorbis comments, as NAME=value pairs ("TITLE" -> "Song A").
    const juce::StringPairArray& comments() const noexcept { return text; }

    // Whether the last read went past what the file holds (and gave silence there).
    bool lastReadFellShort() const noexcept { return fellShort; }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer, juce::int64 startSampleInFile,
                      int numSamples) override;

private:
    struct Decoder;
    friend struct Decoder;
    Decoder* decoder = nullptr;
    std::vector<std::vector<int>> reservoir; // the last frame decoded, per channel, left-justified
    juce::int64 reservoirStart = 0;
    int reservoirSize = 0;
    juce::StringPairArray text;
    bool fellShort = false;
};
