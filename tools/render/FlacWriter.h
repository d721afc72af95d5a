#pragma once

// Writes FLAC (8, 16 or 24-bit integer samples) through libFLAC, Debian's reference encoder, with
// the programme's text as Vorbis comments. Takes the framework's 32-bit left-justified integers,
// as the WAV and AIFF writers do, so the render's quantisation and dither are the same for all.
// The stream it writes must seek: the encoder completes its STREAMINFO block at the end.

#include <juce_audio_formats/juce_audio_formats.h>

#include <utility>
#include <vector>

class FlacWriter : public juce::AudioFormatWriter
{
public:
    using Comments = std::vector<std::pair<juce::String, juce::String>>; // ("TITLE", "Song A")

    // Takes ownership of `out`; ok() says whether the encoder started.
    FlacWriter (juce::OutputStream* out, double sampleRate, int channels, int bits, const Comments& comments);
    ~FlacWriter() override;

    bool ok() const noexcept { return encoder != nullptr; }
    bool write (const int** samples, int numSamples) override;
    // Ends the stream, the STREAMINFO completed (done by the destructor too).
    void finish();

private:
    struct Encoder;
    Encoder* encoder = nullptr;
    std::vector<juce::int32> interleaved; // right-justified, as the encoder takes them
    bool finished = false;
};
