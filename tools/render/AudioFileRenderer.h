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

struct RenderReport;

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
    // Called once the output is in place, with the render's report, under the lock a signal takes
    // before it says what was rendered (interrupt_cleanup::holdOff()): a batch counts the file here.
    std::function<void (const RenderReport&)> onInPlace;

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
    juce::StringArray metadataNotCarried; // what of the input's programme the output cannot hold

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

    // Called with the output's temporary file once it exists (index 0), and with none when it is
    // gone. (The first pass of a two-pass render has no name to remove.)
    static std::function<void (const juce::File&, int index)> onTemporaryFile;

    // True when both name the same file, through links and different spellings of the path.
    static bool sameFile (const juce::File& a, const juce::File& b);
};
