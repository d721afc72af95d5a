#pragma once

// A generated stereo programme that stands in for a mix bus: kick, bass, chords and hats at a
// steady 120 BPM, peaking near -6 dBFS. Deterministic, so renders and benchmarks can be compared.

#include <juce_audio_basics/juce_audio_basics.h>

namespace programme
{
juce::AudioBuffer<float> makeDemoMix (double sampleRate, double seconds, int channels = 2);
}
