#pragma once

// A windowed-sinc (exact Blackman) low-pass that brings an oversampled signal back to the base
// rate, computing only the outputs it keeps over contiguous memory. At 2x the even and odd
// samples are filtered apart and added; a signal held in pairs takes half the products. Both
// agree with the plain sum over each window to rounding.

#include "DotProduct.h"
#include "HeldInPairs.h"

#include <juce_core/juce_core.h>

#include <type_traits>
#include <vector>

template <typename Sample>
class Decimator
{
public:
    void initialize (double baseSampleRate, double passbandEdgeHz, unsigned int decimationFactor, unsigned int order)
    {
        sampleRate = baseSampleRate;
        factor = (int) juce::jmax (1u, decimationFactor);
        oversampledRate = sampleRate * factor;

        const int even = (order % 2 == 0) ? (int) order : (int) order + 1;
        const int taps = even + 1;
        const int leading = factor - (taps % factor); // a whole factor when taps already divide
        length = (size_t) (taps + leading);

        const double omega = juce::MathConstants<double>::twoPi * ((sampleRate / 2.0 + passbandEdgeHz) / 2.0)
                             / ((double) factor * sampleRate);

        coefficients.assign (length, Sample (0));
        double sum = 0.0;
        for (int j = 0; j < taps; ++j)
        {
            const double t = j - even / 2;
            const double w = 0.4265907136715391
                             - 0.4965606190885641 * std::cos (juce::MathConstants<double>::twoPi * j / even)
                             + 0.07684866723989682 * std::cos (2.0 * juce::MathConstants<double>::twoPi * j / even);
            const double tap = (t == 0.0) ? omega : std::sin (omega * t) / t * w;
            coefficients[(size_t) leading + (size_t) j] = (Sample) tap;
            sum += tap;
        }

        // Unity gain at DC, with the scale rounded through single precision.
        const double scale = (double) (float) (1.0 / sum);
        for (auto& c : coefficients)
            c = (Sample) ((double) c * scale);

        history.assign (length + (size_t) factor * chunkOutputs, Sample (0));

        // For a signal held in pairs (each sample twice, as the hold oversampler gives
        // it), the two taps that meet the same value are added first.
        const size_t halfLength = factor == 2 ? length / 2 : 0;
        pairedCoefficients.assign (halfLength, Sample (0));
        evenCoefficients.assign (halfLength, Sample (0));
        oddCoefficients.assign (halfLength, Sample (0));
        for (size_t m = 0; m < halfLength; ++m)
        {
            pairedCoefficients[m] = coefficients[2 * m] + coefficients[2 * m + 1];
            evenCoefficients[m] = coefficients[2 * m];
            oddCoefficients[m] = coefficients[2 * m + 1];
        }
        // The windowed sinc reads the same backwards, and so do its even and odd taps (the even
        // ones after the leading zero that pads the length to whole pairs).
        if constexpr (std::is_same_v<Sample, double>)
        {
            evenSkip = halfLength > 0 && evenCoefficients[0] == 0.0 ? 1 : 0;
            evenSymmetric = halfLength > evenSkip && dot_product::isSymmetric (evenCoefficients.data() + evenSkip, halfLength - evenSkip);
            oddSymmetric = halfLength > 0 && dot_product::isSymmetric (oddCoefficients.data(), halfLength);
        }
        evens.assign (factor == 2 ? history.size() / 2 : 0, Sample (0));
        odds.assign (evens.size(), Sample (0));
        oddSums.assign (chunkOutputs, Sample (0));
        pairedHistory = length; // the zeros it starts from are pairs
    }

    // The oversampled input is appended behind the filter's history a chunk at a time, so each
    // output's window is one contiguous run.
    void decimate (const Sample* oversampledIn, Sample* out, unsigned long numOutputs) noexcept
    {
        const size_t n = length;
        for (unsigned long done = 0; done < numOutputs;)
        {
            const auto outputs = (size_t) juce::jmin ((unsigned long) chunkOutputs, numOutputs - done);
            const auto appended = (size_t) factor * outputs;
            std::copy (oversampledIn, oversampledIn + appended, history.begin() + (ptrdiff_t) n);
            const bool paired = factor == 2 && heldInPairs (oversampledIn, appended);
            if (factor == 2)
            {
                // The even and odd samples apart, each with its own taps: every output is then
                // two filters slid along contiguous runs. A window held in pairs meets each
                // value twice, so it takes the summed pairs of taps over the even samples alone.
                const size_t half = (n + appended) / 2;
                for (size_t k = 0; k < half; ++k)
                {
                    evens[k] = history[2 * k];
                    odds[k] = history[2 * k + 1];
                }
                if (paired && pairedHistory == n)
                {
                    dot_product::sliding (evens.data() + 1, pairedCoefficients.data(), n / 2, out + done, 1, outputs);
                }
                else
                {
                    if (evenSymmetric)
                        dot_product::slidingSymmetric (evens.data() + 1 + evenSkip, evenCoefficients.data() + evenSkip, n / 2 - evenSkip,
                                                       out + done, 1, outputs);
                    else
                        dot_product::sliding (evens.data() + 1, evenCoefficients.data(), n / 2, out + done, 1, outputs);
                    (oddSymmetric ? dot_product::slidingSymmetric : dot_product::sliding) (odds.data() + 1, oddCoefficients.data(), n / 2,
                                                                                          oddSums.data(), 1, outputs);
                    for (size_t o = 0; o < outputs; ++o)
                        out[done + o] += oddSums[o];
                }
            }
            else
            {
                for (size_t o = 0; o < outputs; ++o)
                    out[done + o] = dot (history.data() + (size_t) factor * (o + 1), coefficients.data(), n);
            }
            pairedHistory = paired ? juce::jmin (n, pairedHistory + appended) : 0;
            std::copy (history.begin() + (ptrdiff_t) appended, history.begin() + (ptrdiff_t) (appended + n), history.begin());
            oversampledIn += appended;
            done += outputs;
        }
    }

    size_t getLength() const noexcept { return length; }
    int getFactor() const noexcept { return factor; }
    const std::vector<Sample>& getCoefficients() const noexcept { return coefficients; }
    double getOversampledRate() const noexcept { return oversampledRate; }

private:
    static Sample dot (const Sample* a, const Sample* b, size_t count) noexcept
    {
        if constexpr (std::is_same_v<Sample, double>)
        {
            return dot_product::plain (a, b, count);
        }
        else
        {
            Sample s = 0;
            for (size_t k = 0; k < count; ++k)
                s += a[k] * b[k];
            return s;
        }
    }

    static constexpr size_t chunkOutputs = 256;

    double sampleRate = 44100.0;
    double oversampledRate = 88200.0;
    int factor = 2;
    std::vector<Sample> coefficients;
    size_t length = 0;
    std::vector<Sample> history; // the last `length` inputs, oldest first, then room for a block
    std::vector<Sample> pairedCoefficients, evenCoefficients, oddCoefficients, evens, odds, oddSums;
    size_t pairedHistory = 0; // how many of the last inputs are known to be held in pairs
    size_t evenSkip = 0;      // leading zero taps of the even filter
    bool evenSymmetric = false, oddSymmetric = false;
};
