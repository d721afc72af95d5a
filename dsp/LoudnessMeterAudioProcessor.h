#pragma once

// LoudnessMeterAudioProcessor: the six-second loudness meter (a meter, not an audio processor).
// The loudness of the output over a sliding six-second window, after the K-weighting of ITU-R
// BS.1770 (mean square per channel, channel weights, -0.691 dB). The window moves in bins of a
// twentieth of a second at the usual rates; the value changes once per completed bin.

#include "SecondOrderIIRFilter.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <vector>

class LoudnessMeterAudioProcessor
{
public:
    LoudnessMeterAudioProcessor();

    void prepareToPlay (juce::dsp::ProcessSpec spec);
    void processBlock (const juce::AudioBuffer<double>& block);

    // LUFS; -300 for silence and until the first bin completes. Readable from any thread.
    float getWindowLoudness() const noexcept { return windowLoudness.load (std::memory_order_relaxed); }

    int getNumberOfBins() const noexcept { return numberOfBins; }
    int getSamplesPerBin() const noexcept { return samplesPerBin; }
    const SecondOrderIIRFilter& getPreFilter() const noexcept { return preFilter; }
    const SecondOrderIIRFilter& getRlbFilter() const noexcept { return rlbFilter; }

private:
    juce::AudioBuffer<double> measurementBuffer;
    SecondOrderIIRFilter preFilter, rlbFilter;
    int numberOfBins = 0, samplesPerBin = 1, samplesInAllBins = 1;
    std::vector<std::vector<double>> bins;
    int currentBin = 0, samplesInCurrentBin = 0;
    std::vector<double> channelMeanSquares, channelWeights;
    std::atomic<float> windowLoudness { -300.0f };
};
