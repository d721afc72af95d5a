#pragma once

// What a mastering engineer reads off a file: integrated loudness (ITU-R BS.1770 K-weighting,
// 400 ms blocks every 100 ms, gated at -70 LUFS and 10 LU below the ungated mean), the sample
// peak and the true peak (4x oversampled).

#include "dsp/SecondOrderIIRFilter.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

class LoudnessAnalysis
{
public:
    LoudnessAnalysis (double sampleRate, int channels, int maximumBlockSize);

    void add (const juce::AudioBuffer<double>& audio, int start, int n);

    double integratedLufs() const;      // -inf for silence (every block gated away)
    double samplePeakDb() const;        // dBFS
    double truePeakDb() const;          // dBTP

private:
    void addSquares (const juce::AudioBuffer<double>& weighted, int n);

    SecondOrderIIRFilter preFilter, rlbFilter;
    juce::dsp::Oversampling<double> oversampler;
    juce::AudioBuffer<double> work;
    int segmentLength;
    int inSegment = 0;
    double segmentSum = 0.0;
    std::vector<double> segments; // sum of the channels' squares per 100 ms
    double samplePeak = 0.0, truePeak = 0.0;
};
