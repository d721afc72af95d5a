#pragma once

// A windowed-sinc (exact Blackman) low-pass that brings an oversampled signal back to the base
// rate, computing only the outputs it keeps. The history is a ring whose dot product runs in two
// contiguous spans instead of a modulo per tap.

#include <juce_core/juce_core.h>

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

        history.assign (length, Sample (0));
        writeIndex = 0;
    }

    void decimate (const Sample* oversampledIn, Sample* out, unsigned long numOutputs, bool = false) noexcept
    {
        const size_t n = length;
        for (unsigned long o = 0; o < numOutputs; ++o)
        {
            std::copy (oversampledIn, oversampledIn + factor, history.begin() + (ptrdiff_t) writeIndex);
            oversampledIn += factor;
            writeIndex += (size_t) factor;
            if (writeIndex >= n)
                writeIndex = 0;

            // history[(writeIndex + k) mod n] * coefficients[k], as two straight runs.
            const size_t firstRun = n - writeIndex;
            out[o] = dot (history.data() + writeIndex, coefficients.data(), firstRun)
                     + dot (history.data(), coefficients.data() + firstRun, writeIndex);
        }
    }

    size_t getLength() const noexcept { return length; }
    int getFactor() const noexcept { return factor; }
    const std::vector<Sample>& getCoefficients() const noexcept { return coefficients; }
    double getOversampledRate() const noexcept { return oversampledRate; }

private:
    // Four partial sums, so the compiler can keep several multiply-adds in flight.
    static Sample dot (const Sample* a, const Sample* b, size_t count) noexcept
    {
        Sample s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        size_t k = 0;
        for (; k + 4 <= count; k += 4)
        {
            s0 += a[k] * b[k];
            s1 += a[k + 1] * b[k + 1];
            s2 += a[k + 2] * b[k + 2];
            s3 += a[k + 3] * b[k + 3];
        }
        for (; k < count; ++k)
            s0 += a[k] * b[k];
        return (s0 + s1) + (s2 + s3);
    }

    double sampleRate = 44100.0;
    double oversampledRate = 88200.0;
    int factor = 2;
    std::vector<Sample> coefficients;
    size_t length = 0;
    std::vector<Sample> history;
    size_t writeIndex = 0;
};
