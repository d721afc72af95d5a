#pragma once

// What the framework's WAV writer does not keep of an input, put back into the header it wrote:
// the WAVE_FORMAT_EXTENSIBLE format with its channel mask and valid bits (the writer writes a
// plain format for mono and stereo, and reserves the 24 bytes the extension needs in the padding
// chunk before it), and no "smpl" chunk the input did not have (the writer makes one whenever
// there is any metadata; it becomes padding, which every reader skips). The header keeps its
// size, so the audio after it never moves.

#include <juce_core/juce_core.h>

struct WavHeaderFacts
{
    bool extensible = false;
    juce::uint32 channelMask = 0;
    juce::uint16 validBits = 0;
    bool hasSampler = false; // a "smpl" chunk
    bool isWav = false;

    // What a WAV file's header holds (the first bytes of the file, up to its "data" chunk).
    static WavHeaderFacts of (const juce::MemoryBlock& header);
};

namespace wav_header_patch
{
// Changes the header in place to keep what the input had; false when it is not a header the
// framework writes (then nothing is changed).
bool apply (juce::uint8* header, size_t size, const WavHeaderFacts& input);

// The same on a file written by the framework.
juce::Result applyToFile (const juce::File& file, const WavHeaderFacts& input);
} // namespace wav_header_patch
