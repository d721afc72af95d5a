/*
 * Measures short-term loudness. Each block is copied, run through the two K-weighting filters and
 * squared, and the squares are summed into per-channel bins that together span six seconds.
 * prepareToPlay sizes and clears the bins and must run again whenever the rate or channel count
 * changes; the constructor calls it once for 44.1 kHz stereo. Each time a bin fills, the window's
 * weighted mean square is published as the loudness and the oldest bin is cleared for reuse.
 */
#include "LoudnessMeterAudioProcessor.h"

namespace
{
constexpr float silenceLufs = -300.0f;
} // namespace

// The two K-weighting stages, as the standard gives them for 48 kHz.
LoudnessMeterAudioProcessor::LoudnessMeterAudioProcessor()
    : measurementBuffer (2, 2048),
      preFilter (1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585),
      rlbFilter (1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621)
{
    prepareToPlay ({ 44100.0, 512, 2 });
}

void LoudnessMeterAudioProcessor::prepareToPlay (juce::dsp::ProcessSpec spec)
{
    const double fs = spec.sampleRate;
    const int channels = (int) spec.numChannels;

    if (measurementBuffer.getNumChannels() != channels || measurementBuffer.getNumSamples() != (int) fs)
        measurementBuffer.setSize (channels, (int) fs);

    preFilter.prepareToPlay (fs, channels);
    rlbFilter.prepareToPlay (fs, channels);

    // Bins per second: 20 where the rate divides, else the next multiple of 10 that does.
    const int rate = (int) fs;
    // Worked: 44100 % 20 == 0 gives r = 20, so 120 bins of 2205 samples. 22050 fails at 20 but
    // divides by 30, giving 180 bins of 735. Once r passes half the rate the search settles on 10
    // bins per second, and samplesPerBin is then truncated.
    int r = 20;
    while (rate % r != 0)
    {
        r += 10;
        if (r > fs / 2.0)
        {
            r = 10;
            break;
        }
    }

    numberOfBins = 6 * r;
    samplesPerBin = juce::jmax (1, (int) (fs / r));
    samplesInAllBins = numberOfBins * samplesPerBin;

    currentBin = 0;
    samplesInCurrentBin = 0;
    bins.assign ((size_t) channels, std::vector<double> ((size_t) numberOfBins, 0.0));
    channelMeanSquares.assign ((size_t) channels, 0.0);
    channelWeights.assign ((size_t) channels, 1.0);
    // Zero-based channels 3 and 4 get weight 1.41; every other channel counts 1.0.
    for (size_t c = 3; c < channelWeights.size() && c <= 4; ++c)
        channelWeights[c] = 1.41;

    windowLoudness.store (silenceLufs);
}

void LoudnessMeterAudioProcessor::processBlock (const juce::AudioBuffer<double>& block)
{
    const int n = block.getNumSamples();
    if (n < 1)
        return;

    // A copy of the block's shape; it only allocates when a block outgrows every earlier one.
    measurementBuffer.setSize (block.getNumChannels(), n, false, false, true);
    for (int c = 0; c < block.getNumChannels(); ++c)
        measurementBuffer.copyFrom (c, 0, block, c, 0, n);

    SecondOrderIIRFilter::processCascade (preFilter, rlbFilter, measurementBuffer);

    for (int c = 0; c < measurementBuffer.getNumChannels(); ++c)
    {
        auto* x = measurementBuffer.getWritePointer (c);
        for (int i = 0; i < n; ++i)
            x[i] *= x[i];
    }

    // Only channels present both in the block and in the prepared layout are binned; any others
    // are ignored.
    const int measured = (int) juce::jmin ((size_t) measurementBuffer.getNumChannels(), bins.size(),
                                           channelMeanSquares.size(), channelWeights.size());

    // Splits the block at bin boundaries. With 2205 samples per bin, 2000 already binned and a
    // 512-sample block, 205 samples complete the bin and the remaining 307 start the next. A block
    // ending exactly on a boundary closes the bin; the next pass then takes zero samples and
    // stops.
    int p = 0;
    for (;;)
    {
        const int need = samplesPerBin - samplesInCurrentBin;
        const int left = n - p;
        const int take = juce::jmin (left, need);

        for (int c = 0; c < measured; ++c)
        {
            const auto* squares = measurementBuffer.getReadPointer (c, p);
            double& bin = bins[(size_t) c][(size_t) currentBin];
            for (int i = 0; i < take; ++i)
                bin += squares[i];
        }
        samplesInCurrentBin += take;

        if (left < need)
            break;

        // A bin is complete: the window's mean square per channel, weighted and summed.
        if (measured > 0)
        {
            double total = 0.0;
            for (int c = 0; c < measured; ++c)
            {
                double sum = 0.0;
                for (double b : bins[(size_t) c])
                    sum += b;
                // The divisor is always the full window, so until six seconds have been binned the
                // empty bins pull the reading down.
                channelMeanSquares[(size_t) c] = sum / samplesInAllBins;
                total += channelWeights[(size_t) c] * channelMeanSquares[(size_t) c];
            }
            const float loudness = total > 0.0 ? juce::jmax ((float) (10.0 * std::log10 (total) - 0.691), silenceLufs) : silenceLufs;
            windowLoudness.store (loudness, std::memory_order_relaxed);
        }

        // The bin about to be filled still holds sums from six seconds ago, so it is zeroed before
        // it is reused.
        currentBin = (currentBin + 1) % numberOfBins;
        for (int c = 0; c < measured; ++c)
            bins[(size_t) c][(size_t) currentBin] = 0.0;
        samplesInCurrentBin = 0;
        p += take;
    }
}
