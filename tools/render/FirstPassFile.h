#pragma once

// The processed audio of a two-pass render, kept as 32-bit float frames in a hidden file beside
// the output while the whole file is measured, then read back in blocks for the second pass. The
// file goes when this object does; memory stays one block whatever the length.

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

class FirstPassFile
{
public:
    // In `folder`, named as the output's own temporary file is (".brenmoor-PID-....tmp"), so a
    // later render there removes it if this process is killed; opened() says why it could not be
    // created.
    FirstPassFile (const juce::File& folder, int channels);
    ~FirstPassFile();

    juce::Result opened() const { return status; }
    const juce::File& file() const noexcept { return path; }

    bool write (const juce::AudioBuffer<double>& audio, int start, int n);
    // Ends writing; reading starts at the first frame.
    juce::Result finishWriting();
    // The next n frames into audio's first n samples.
    bool read (juce::AudioBuffer<double>& audio, int n);

private:
    juce::File path;
    int channels;
    juce::Result status = juce::Result::ok();
    std::unique_ptr<juce::FileOutputStream> out;
    std::unique_ptr<juce::FileInputStream> in;
    juce::HeapBlock<float> frames;
    int capacity = 0;
};
