#include "LoudnessAnalysis.h"

#include <cmath>
#include <limits>

LoudnessAnalysis::LoudnessAnalysis (double sampleRate, int channels, int maximumBlockSize)
    // The two K-weighting stages as the standard gives them for 48 kHz, re-derived for the rate.
    : preFilter (1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585),
      rlbFilter (1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621),
      oversampler ((size_t) channels, 2, juce::dsp::Oversampling<double>::filterHalfBandFIREquiripple, true),
      work (channels, maximumBlockSize),
      segmentLength (juce::jmax (1, (int) std::lround (0.1 * sampleRate)))
{
    preFilter.prepareToPlay (sampleRate, channels);
    rlbFilter.prepareToPlay (sampleRate, channels);
    oversampler.initProcessing ((size_t) maximumBlockSize);
}

void LoudnessAnalysis::add (const juce::AudioBuffer<double>& audio, int start, int n)
{
    if (n <= 0)
        return;
    const int channels = work.getNumChannels();
    work.setSize (channels, n, false, false, true);
    for (int c = 0; c < channels; ++c)
    {
        work.copyFrom (c, 0, audio, c, start, n);
        auto* x = work.getWritePointer (c);
        for (int i = 0; i < n; ++i)
        {
            if (! std::isfinite (x[i]))
                x[i] = 0.0; // NaN and infinities are measured as silence (and counted by the caller)
            samplePeak = juce::jmax (samplePeak, std::abs (x[i]));
        }
    }

    juce::dsp::AudioBlock<double> block (work);
    const auto up = oversampler.processSamplesUp (block);
    for (size_t c = 0; c < up.getNumChannels(); ++c)
        for (size_t i = 0; i < up.getNumSamples(); ++i)
            truePeak = juce::jmax (truePeak, std::abs (up.getSample ((int) c, (int) i)));

    preFilter.processBlock (work);
    rlbFilter.processBlock (work);
    addSquares (work, n);
}

void LoudnessAnalysis::addSquares (const juce::AudioBuffer<double>& weighted, int n)
{
    for (int i = 0; i < n; ++i)
    {
        for (int c = 0; c < weighted.getNumChannels(); ++c)
        {
            const double x = weighted.getSample (c, i);
            segmentSum += x * x;
        }
        if (++inSegment == segmentLength)
        {
            segments.push_back (segmentSum);
            segmentSum = 0.0;
            inSegment = 0;
        }
    }
}

double LoudnessAnalysis::integratedLufs() const
{
    // Block j covers segments j .. j + 3 (400 ms); its mean square is their sum over 4 lengths.
    std::vector<double> blocks;
    for (size_t j = 0; j + 4 <= segments.size(); ++j)
        blocks.push_back ((segments[j] + segments[j + 1] + segments[j + 2] + segments[j + 3]) / (4.0 * segmentLength));

    auto loudness = [] (double meanSquare) { return -0.691 + 10.0 * std::log10 (meanSquare); };
    auto gatedMean = [&] (double gate)
    {
        double sum = 0.0;
        int count = 0;
        for (double z : blocks)
        {
            if (z > 0.0 && loudness (z) > gate)
            {
                sum += z;
                ++count;
            }
        }
        return count > 0 ? sum / count : 0.0;
    };

    const double absolute = gatedMean (-70.0);
    if (absolute <= 0.0)
        return -std::numeric_limits<double>::infinity();
    const double relative = gatedMean (juce::jmax (-70.0, loudness (absolute) - 10.0));
    return relative > 0.0 ? loudness (relative) : -std::numeric_limits<double>::infinity();
}

double LoudnessAnalysis::samplePeakDb() const { return juce::Decibels::gainToDecibels (samplePeak, -std::numeric_limits<double>::infinity()); }
double LoudnessAnalysis::truePeakDb() const { return juce::Decibels::gainToDecibels (truePeak, -std::numeric_limits<double>::infinity()); }
