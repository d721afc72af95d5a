#pragma once

// Small WAV helpers for tests that run files through the render tool: writing, reading back
// exactly, and building headers and signals.

#include <juce_audio_formats/juce_audio_formats.h>

namespace testing_support
{
// Writes `audio` as a WAV file of the given bit depth; false when it could not.
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, int bits);

std::unique_ptr<juce::AudioFormatReader> readerFor (const juce::File& file);

// The samples of a file, exactly as stored: integers as k / 2^(bits-1), floats as they are;
// empty when the file cannot be read.
juce::AudioBuffer<double> samplesOf (const juce::File& file);

// Pink noise (Paul Kellet's economical filter over white noise) scaled by `gain`, stereo, the same
// for the same seed.
juce::AudioBuffer<float> pinkNoise (double rate, double seconds, double gain, int seed);

// A sine of the given frequency and amplitude on every channel.
juce::AudioBuffer<float> sine (double rate, double seconds, double frequency, float amplitude, int channels = 2);

// A WAV header with any format tag and sample size, and a little data.
juce::MemoryBlock wavHeader (int tag, int bits, int channels = 2, int rate = 48000);

// The chunk IDs of a WAV file, in order.
juce::StringArray chunksOf (const juce::File& file);
} // namespace testing_support
