#pragma once

// Runs an audio file through the processor as a host would, offline: prepared, settled on silence
// so the first sample already has the settings asked for, then fed in host-sized blocks, with the
// latency removed and the tail flushed so the output lines up with the input and loses nothing.

#include "AudioInput.h"
#include "AudioOutput.h"
#include "DeliveryGain.h"
#include "LoudnessAnalysis.h"

#include "processor/PluginProcessor.h"

#include <functional>
#include <optional>

struct RenderSettings
{
    int blockSize = 512;
    // Host-like: the output delayed by the latency and cut at the input's length.
    bool raw = false;
    // Repeatable renders: the drift draws from this seed, and the processor gets blocks of
    // seededBlockSize whatever blockSize says, so the bytes never depend on either.
    std::optional<juce::int64> seed;
    // Settle time on silence before the first sample: longer than any of the processor's glides.
    double preRollSeconds = 2.0;
    bool acceptTruncated = false;
    bool analyse = false;
    // A delivery level: two passes, the second applying one gain (DeliveryGain).
    std::optional<DeliveryTarget> delivery;
    AudioOutput::Settings output;

    static constexpr int seededBlockSize = 64;
};

struct RenderReport
{
    double sampleRate = 0.0;
    int channels = 0;
    juce::int64 samples = 0;
    int latencySamples = 0;
    juce::int64 clippedSamples = 0;
    double seconds = 0.0;
    int leftoversRemoved = 0; // temporary files of killed renders removed beside the output
    // NaN or infinite samples read from the input (the first at this frame), and written as 0.
    juce::int64 nonFiniteInputSamples = 0, firstNonFiniteInputFrame = -1, nonFiniteOutputSamples = 0;
    juce::String outputDescription;
    float maximumGainReductionDb = 0.0f;

    struct Levels
    {
        double integratedLufs = 0.0, samplePeakDb = 0.0, truePeakDb = 0.0;
        double loudnessRangeLu = 0.0, maxMomentaryLufs = 0.0, maxShortTermLufs = 0.0;
    };
    Levels input, output; // when analysed: the input as read (non-finite samples as silence),
                          // the output as the file holds it
    std::optional<DeliveryGain> delivery; // the gain a delivery level chose
};

class AudioFileRenderer
{
public:
    using Progress = std::function<void (double proportion)>;

    static juce::Result render (PluginProcessor& processor,
                                AudioInput& input,
                                const juce::String& outputPath,
                                const RenderSettings& settings,
                                const Progress& progress,
                                RenderReport& report);

    // Called with a temporary file once it exists, and with none when it is gone: index 0 is the
    // output's, index 1 the first pass of a two-pass render.
    static std::function<void (const juce::File&, int index)> onTemporaryFile;

    // True when both name the same file, through links and different spellings of the path.
    static bool sameFile (const juce::File& a, const juce::File& b);
};
