#pragma once

// What a mastering engineer reads off a file: integrated loudness (ITU-R BS.1770 K-weighting,
// 400 ms blocks every 100 ms, gated at -70 LUFS and 10 LU below the ungated mean), loudness range
// (EBU Tech 3342: 3 s short-term values every second, gated at -70 LUFS and 20 LU below their
// mean, the 10th to the 95th percentile), the largest momentary (400 ms) and short-term (3 s)
// loudness, the sample peak and the true peak (4x oversampled). It keeps one number per 100 ms.

#include "dsp/SecondOrderIIRFilter.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

class LoudnessAnalysis
{
public:
    LoudnessAnalysis (double sampleRate, int channels, int maximumBlockSize);

    void add (const juce::AudioBuffer<double>& audio, int start, int n);

    double integratedLufs() const;      // -inf for silence (every block gated away)
    double loudnessRangeLu() const;     // 0 when fewer than two short-term values pass the gates
    double maxMomentaryLufs() const;    // -inf for silence or under 400 ms
    double maxShortTermLufs() const;    // -inf for silence or under 3 s
    double samplePeakDb() const;        // dBFS
    double truePeakDb() const;          // dBTP

    // The shortest audio that has a momentary (and integrated) loudness, and a short-term
    // loudness (and loudness range).
    static constexpr double momentarySeconds = 0.4, shortTermSeconds = 3.0;

private:
    void addSquares (const juce::AudioBuffer<double>& weighted, int n);
    // Mean squares of the windows of `segmentsPerWindow` 100 ms segments, one every segment.
    std::vector<double> windows (size_t segmentsPerWindow) const;

    SecondOrderIIRFilter preFilter, rlbFilter;
    juce::dsp::Oversampling<double> oversampler;
    juce::AudioBuffer<double> work;
    int segmentLength;
    int inSegment = 0;
    double segmentSum = 0.0;
    std::vector<double> segments; // sum of the channels' squares per 100 ms
    double samplePeak = 0.0, truePeak = 0.0;
};
