#include "FractionalDelay.h"

#include "DotProduct.h"

namespace
{
constexpr double kaiserBeta = 7.0;

// The modified Bessel function of the first kind, order 0, by its power series.
double besselI0 (double x) noexcept
{
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 64 && term > 1.0e-17 * sum; ++k)
    {
        const double half = x / (2.0 * k);
        term *= half * half;
        sum += term;
    }
    return sum;
}
} // namespace

FractionalDelay::FractionalDelay (int maximumDelaySamples) : whole (maximumDelaySamples) {}

void FractionalDelay::prepare (const juce::dsp::ProcessSpec& spec)
{
    whole.rampSeconds = rampSeconds;
    whole.prepare (spec);
    history.setSize (juce::jmax (1, (int) spec.numChannels), taps - 1 + (int) juce::jmax (1u, spec.maximumBlockSize));
    history.clear();
}

void FractionalDelay::setDelay (double delaySamples) noexcept
{
    const double d = juce::jlimit (0.0, (double) whole.getMaximumDelay(), delaySamples);
    const double wholeSamples = std::floor (d);
    const double fraction = d - wholeSamples;
    // The interpolator delays by its centre plus the fraction; the line delays by the rest. A
    // delay shorter than the full kernel's centre gets a shorter kernel.
    const int centre = juce::jmin (taps / 2 - 1, (int) wholeSamples);
    if (d != delay)
    {
        delay = d;
        interpolating = fraction > 1.0e-9;
        if (interpolating)
            designKernel (fraction, centre);
    }
    // Always handed on: a new preparation of the line starts it from where it stood.
    whole.setDelay (interpolating ? wholeSamples - centre : wholeSamples);
}

void FractionalDelay::designKernel (double fraction, int centre) noexcept
{
    kernelTaps = 2 * (centre + 1);
    const double halfLength = kernelTaps / 2.0;
    const double windowPeak = besselI0 (kaiserBeta);
    reversedKernel.fill (0.0);
    double sum = 0.0;
    for (int k = 0; k < kernelTaps; ++k)
    {
        const double t = (double) (k - centre) - fraction;
        const double sinc = std::sin (juce::MathConstants<double>::pi * t) / (juce::MathConstants<double>::pi * t);
        const double r = t / halfLength;
        const double window = besselI0 (kaiserBeta * std::sqrt (juce::jmax (0.0, 1.0 - r * r))) / windowPeak;
        reversedKernel[(size_t) (kernelTaps - 1 - k)] = sinc * window;
        sum += sinc * window;
    }
    // Unity gain at DC.
    for (int k = 0; k < kernelTaps; ++k)
        reversedKernel[(size_t) k] /= sum;
}

void FractionalDelay::process (juce::AudioBuffer<double>& buffer, bool interpolate) noexcept
{
    const int n = juce::jmin (buffer.getNumSamples(), history.getNumSamples() - (taps - 1));
    const int channels = juce::jmin (buffer.getNumChannels(), history.getNumChannels());
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        whole.process (c, buffer.getWritePointer (c), buffer.getNumSamples());

    // The history always follows the input, so a fraction that starts later starts from the
    // true past.
    for (int c = 0; c < channels; ++c)
    {
        auto* x = history.getWritePointer (c);
        auto* samples = buffer.getWritePointer (c);
        std::copy (samples, samples + n, x + taps - 1);
        if (interpolating && interpolate)
            dot_product::sliding (x + (taps - kernelTaps), reversedKernel.data(), (size_t) kernelTaps, samples, 1, (size_t) n);
        std::copy (x + n, x + n + taps - 1, x);
    }
}
