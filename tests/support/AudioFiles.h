#pragma once

// Small WAV helpers for tests that run files through the render tool.

#include <juce_audio_formats/juce_audio_formats.h>

namespace testing_support
{
// Writes `audio` as a WAV file of the given bit depth; false when it could not.
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, int bits);

std::unique_ptr<juce::AudioFormatReader> readerFor (const juce::File& file);
} // namespace testing_support
