#pragma once

// Runs an audio file through a processor in host-sized blocks and writes the result as WAV,
// through a temporary file that replaces the output only when everything succeeded.

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

struct RenderSettings
{
    int blockSize = 512;
    bool floatOutput = false;
    bool alignLatency = false;
};

struct RenderReport
{
    double sampleRate = 0.0;
    int channels = 0;
    juce::int64 samples = 0;
    int latencySamples = 0;
};

class AudioFileRenderer
{
public:
    using Progress = std::function<void (double proportion)>;
    // Called once the layout and rate are set, before the processor is prepared.
    using Configure = std::function<juce::Result (juce::AudioProcessor&)>;

    static juce::Result render (juce::AudioProcessor& processor,
                                const juce::File& input,
                                const juce::File& output,
                                const RenderSettings& settings,
                                const Configure& configure,
                                const Progress& progress,
                                RenderReport& report);

    // True when both name the same file, through links and different spellings of the path.
    static bool sameFile (const juce::File& a, const juce::File& b);
};
