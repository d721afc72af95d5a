#pragma once

// The processed audio of a two-pass render, kept as 32-bit float frames in a file without a name
// (O_TMPFILE, or named and removed the moment it is open) while the whole file is measured, then
// read back in blocks for the second pass. Having no name, it goes with the process however that
// ends, SIGKILL included; memory stays one buffer whatever the length.

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

class FirstPassFile
{
public:
    // In `folder`; opened() says why it could not be created.
    FirstPassFile (const juce::File& folder, int channels);
    ~FirstPassFile();

    juce::Result opened() const { return status; }

    // The bytes `frames` frames take.
    static juce::uint64 bytesFor (juce::int64 frames, int channels) { return (juce::uint64) frames * (juce::uint64) channels * sizeof (float); }

    // False when writing failed; finishWriting() then says why, with the system's reason.
    bool write (const juce::AudioBuffer<double>& audio, int start, int n);
    // Ends writing; reading starts at the first frame.
    juce::Result finishWriting();
    // The next n frames into audio's first n samples.
    bool read (juce::AudioBuffer<double>& audio, int n);

private:
    bool flush();
    bool fill();

    juce::File folder;
    int channels;
    int fd = -1;
    int error = 0; // errno of the first failed write
    juce::Result status = juce::Result::ok();
    std::vector<float> buffer; // frames interleaved, written or read in large pieces
    size_t used = 0, taken = 0;
    juce::uint64 readAt = 0;
};
