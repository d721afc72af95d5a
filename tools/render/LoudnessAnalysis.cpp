/*
 * Measures loudness and peaks block by block. add() copies each block into `work` and replaces
 * non-finite samples with zero. It then tracks the sample peak, finds the true peak on a 4x
 * oversampled copy, applies the two K-weighting filters in place and adds the squares of every
 * channel into 100 ms segments. Channels are summed with equal weight. Only complete segments are
 * stored; a partial tail is never counted. Each query rebuilds windows from `segments` (4 for
 * momentary and gated blocks, 30 for short-term), so queries can be made at any time and cost time
 * in proportion to the audio added so far.
 */
#include "LoudnessAnalysis.h"

#include <algorithm>
#include <cmath>
#include <limits>

// At 48 kHz a segment is 4800 samples, at 44.1 kHz 4410. jmax keeps it at least 1. The oversampler
// uses two 2x stages (4x in all) with equiripple half-band filters at maximum quality.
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
    // The oversampler is sized for maximumBlockSize, so blocks passed to add() should be no
    // longer.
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
        // Copies channels 0 to channels - 1, so `audio` needs at least as many channels as the
        // analysis was built with.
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
    // Oversamples the unweighted samples, so the true peak is that of the signal itself. The
    // K-weighting comes only afterwards.
    const auto up = oversampler.processSamplesUp (block);
    for (size_t c = 0; c < up.getNumChannels(); ++c)
        for (size_t i = 0; i < up.getNumSamples(); ++i)
            truePeak = juce::jmax (truePeak, std::abs (up.getSample ((int) c, (int) i)));

    // The filters keep their state between calls, so consecutive blocks are weighted as one
    // continuous signal.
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
        // `inSegment` and `segmentSum` carry over between calls. With 4800-sample segments, adding
        // 3000 and then 3000 stores one segment partway through the second block and leaves 1200
        // samples pending.
        if (++inSegment == segmentLength)
        {
            segments.push_back (segmentSum);
            segmentSum = 0.0;
            inSegment = 0;
        }
    }
}

namespace
{
// A mean square of 1.0 gives -0.691 LUFS.
double loudnessOf (double meanSquare) { return -0.691 + 10.0 * std::log10 (meanSquare); }
constexpr double silence = -std::numeric_limits<double>::infinity();
} // namespace

std::vector<double> LoudnessAnalysis::windows (size_t segmentsPerWindow) const
{
    std::vector<double> result;
    // Fewer segments than the window length give no windows. For example, 35 segments with windows
    // of 30 give 6 windows.
    for (size_t j = 0; j + segmentsPerWindow <= segments.size(); ++j)
    {
        double sum = 0.0;
        for (size_t k = j; k < j + segmentsPerWindow; ++k)
            sum += segments[k];
        // Divides by the samples in the window, giving the mean square per sample with the
        // channels' squares summed.
        result.push_back (sum / ((double) segmentsPerWindow * segmentLength));
    }
    return result;
}

double LoudnessAnalysis::integratedLufs() const
{
    // Block j covers segments j .. j + 3 (400 ms).
    const auto blocks = windows (4);
    auto gatedMean = [&] (double gate)
    {
        double sum = 0.0;
        int count = 0;
        for (double z : blocks)
        {
            // Blocks with no energy are skipped, as log10(0) would be -inf.
            if (z > 0.0 && loudnessOf (z) > gate)
            {
                sum += z;
                ++count;
            }
        }
        return count > 0 ? sum / count : 0.0;
    };

    // The first pass finds the mean of the blocks above -70 LUFS. If none pass, the result is
    // silence.
    const double absolute = gatedMean (-70.0);
    if (absolute <= 0.0)
        return silence;
    // The relative gate is 10 LU below the loudness of that mean: a -20 LUFS mean gives a -30 LUFS
    // gate. The gate never falls below -70.
    const double relative = gatedMean (juce::jmax (-70.0, loudnessOf (absolute) - 10.0));
    return relative > 0.0 ? loudnessOf (relative) : silence;
}

double LoudnessAnalysis::loudnessRangeLu() const
{
    // Short-term values every second (windows overlapping by two thirds), as the reference
    // implementations take them: a finer hop moves the percentiles of a short file.
    const auto shortTerm = windows (30);
    std::vector<double> passed;
    // Taking every 10th 3 s window gives one value per second.
    for (size_t j = 0; j < shortTerm.size(); j += 10)
        if (shortTerm[j] > 0.0 && loudnessOf (shortTerm[j]) > -70.0)
            passed.push_back (shortTerm[j]);
    if (passed.empty())
        return 0.0;
    double sum = 0.0;
    for (double z : passed)
        sum += z;
    // The gate is 20 LU below the loudness of the mean of the values that passed -70 LUFS.
    const double gate = loudnessOf (sum / (double) passed.size()) - 20.0;
    std::vector<double> kept;
    for (double z : passed)
        if (loudnessOf (z) > gate)
            kept.push_back (loudnessOf (z));
    if (kept.size() < 2)
        return 0.0;
    std::sort (kept.begin(), kept.end());
    // Uses the nearest rank on index (size - 1) × p. With 21 kept values, the 10th percentile is
    // index 2 and the 95th is index 19.
    auto percentile = [&] (double p) { return kept[(size_t) std::lround ((double) (kept.size() - 1) * p)]; };
    return percentile (0.95) - percentile (0.10);
}

double LoudnessAnalysis::maxMomentaryLufs() const
{
    const auto w = windows (4);
    // No complete window, or only silent ones, gives -inf.
    const double largest = w.empty() ? 0.0 : *std::max_element (w.begin(), w.end());
    return largest > 0.0 ? loudnessOf (largest) : silence;
}

double LoudnessAnalysis::maxShortTermLufs() const
{
    const auto w = windows (30);
    const double largest = w.empty() ? 0.0 : *std::max_element (w.begin(), w.end());
    return largest > 0.0 ? loudnessOf (largest) : silence;
}

// A peak of 0 gives -inf, and a full-scale peak of 1.0 gives 0 dB.
double LoudnessAnalysis::samplePeakDb() const { return juce::Decibels::gainToDecibels (samplePeak, -std::numeric_limits<double>::infinity()); }
double LoudnessAnalysis::truePeakDb() const { return juce::Decibels::gainToDecibels (truePeak, -std::numeric_limits<double>::infinity()); }
