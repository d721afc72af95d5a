#include "MIIR2.h"

MIIR2::MIIR2 (int type) : filterType (type)
{
    const float initial[] = { 100.0f, 100.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    const int length = (int) std::floor (44100.0 * rampSeconds);
    for (size_t i = 0; i < ramps.size(); ++i)
    {
        ramps[i].reset (initial[i]);
        ramps[i].setLength (length);
    }

    // Silence until the first coefficients are computed.
    for (auto& k : coefficients)
    {
        k = new juce::dsp::IIR::Coefficients<double> (0.0, 0.0, 0.0, 1.0, 0.0, 0.0);
        std::fill_n (k->getRawCoefficients(), 5, 0.0);
    }
}

void MIIR2::prepare (juce::dsp::ProcessSpec newSpec, int newPowerOfTwo)
{
    spec = newSpec;
    if (newPowerOfTwo != 0)
        powerOfTwo = newPowerOfTwo;

    const int length = (int) std::floor (spec.sampleRate * rampSeconds);
    for (auto& r : ramps)
        r.setLength (length);

    updateCoefficients();

    for (auto& s : state)
        s = {};
}

int MIIR2::stepsPerBlock() const noexcept
{
    return (int) (std::pow (2.0, powerOfTwo) * spec.sampleRate * stepFraction);
}

void MIIR2::setPair (RampIndex left, float leftValue, float rightValue, std::array<float, 2>& store)
{
    const float values[] = { leftValue, rightValue > 0.0f ? rightValue : leftValue };

    for (int c = 0; c < 2; ++c)
    {
        auto& ramp = ramps[(size_t) (left + c)];
        if (smoothingEnabled)
        {
            if (! juce::approximatelyEqual (values[c], ramp.target))
                ramp.setTarget (values[c]);
        }
        else
        {
            store[(size_t) c] = values[c];
            ramp.reset (values[c]);
        }
    }
    updateCoefficients();
}

void MIIR2::setFilterFreq (float left, float right)
{
    setPair (freqL, left > 0.0f ? left : 5.0f, right, frequency);
}

void MIIR2::setQValue (float left, float right) { setPair (qL, left, right, q); }

void MIIR2::setQGain (float left, float right) { setPair (gainL, left, right, gain); }

void MIIR2::updateCoefficients()
{
    if (smoothingEnabled)
    {
        for (int c = 0; c < 2; ++c)
        {
            frequency[(size_t) c] = ramps[(size_t) (freqL + c)].current;
            q[(size_t) c] = ramps[(size_t) (qL + c)].current;
            gain[(size_t) c] = ramps[(size_t) (gainL + c)].current;
        }
    }

    const auto ceiling = (float) (0.476 * spec.sampleRate);
    for (auto& f : frequency)
        if (f >= ceiling)
            f = ceiling;

    if (filterType != peak)
        return;

    for (int c = 0; c < 2; ++c)
        computePeak (c);
}

void MIIR2::computePeak (int channel)
{
    // The framework's peak-filter formula, written into the existing coefficient object so the
    // audio thread never allocates.
    const double fs = spec.sampleRate;
    const double A = juce::jmax (0.0, std::sqrt ((double) gain[(size_t) channel]));
    const double omega = juce::MathConstants<double>::twoPi * juce::jmax ((double) frequency[(size_t) channel], 2.0) / fs;
    const double alpha = std::sin (omega) / (2.0 * (double) q[(size_t) channel]);
    const double c2 = -2.0 * std::cos (omega);
    const double a0 = 1.0 + alpha / A;

    auto* k = coefficients[(size_t) channel]->getRawCoefficients();
    k[0] = (1.0 + alpha * A) / a0;
    k[1] = c2 / a0;
    k[2] = (1.0 - alpha * A) / a0;
    k[3] = c2 / a0;
    k[4] = (1.0 - alpha / A) / a0;
}

std::array<double, 5> MIIR2::getCoefficients (int channel) const
{
    const auto* k = coefficients[(size_t) channel]->getRawCoefficients();
    return { k[0], k[1], k[2], k[3], k[4] };
}

void MIIR2::advanceRamps() noexcept
{
    const int steps = stepsPerBlock();
    for (auto& r : ramps)
        r.skip (steps);
}

void MIIR2::process (juce::AudioBuffer<double>& buffer)
{
    advanceRamps();
    buffer.getArrayOfWritePointers(); // marks the buffer as holding signal

    if (bypassed)
        return;

    const int n = buffer.getNumSamples();
    if (buffer.getNumChannels() >= 2)
        processStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), n);
    else if (buffer.getNumChannels() == 1)
        processMono (buffer.getWritePointer (0), n);
}

// The framework's transposed direct form II biquad, operation for operation, with its state
// flushed to zero at the end of each block as it does.
namespace
{
struct Biquad
{
    double b0, b1, b2, a1, a2, s1, s2;

    Biquad (const double* k, const std::array<double, 2>& s)
        : b0 (k[0]), b1 (k[1]), b2 (k[2]), a1 (k[3]), a2 (k[4]), s1 (s[0]), s2 (s[1]) {}

    double next (double input) noexcept
    {
        const auto output = (input * b0) + s1;
        s1 = (input * b1) - (output * a1) + s2;
        s2 = (input * b2) - (output * a2);
        return output;
    }

    void store (std::array<double, 2>& s) noexcept
    {
        juce::dsp::util::snapToZero (s1);
        juce::dsp::util::snapToZero (s2);
        s = { s1, s2 };
    }
};
} // namespace

void MIIR2::processMono (double* x, int n) noexcept
{
    Biquad f (coefficients[0]->getRawCoefficients(), state[0]);
    for (int i = 0; i < n; ++i)
        x[i] = f.next (x[i]);
    f.store (state[0]);
}

void MIIR2::processChain (MIIR2* const* filters, size_t count, juce::AudioBuffer<double>& buffer)
{
    std::array<MIIR2*, 16> active {};
    size_t n = 0;
    for (size_t k = 0; k < count; ++k)
    {
        jassert (k < active.size());
        filters[k]->advanceRamps();
        if (! filters[k]->bypassed && n < active.size())
            active[n++] = filters[k];
    }
    buffer.getArrayOfWritePointers(); // marks the buffer as holding signal

    if (buffer.getNumChannels() < 2)
    {
        for (size_t k = 0; k < n && buffer.getNumChannels() == 1; ++k)
            active[k]->processMono (buffer.getWritePointer (0), buffer.getNumSamples());
        return;
    }

    size_t k = 0;
    for (; k + 1 < n; k += 2)
        processStereoPair (*active[k], *active[k + 1], buffer.getWritePointer (0), buffer.getWritePointer (1), buffer.getNumSamples());
    if (k < n)
        active[k]->processStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), buffer.getNumSamples());
}

void MIIR2::processStereoPair (MIIR2& first, MIIR2& second, double* left, double* right, int n) noexcept
{
    Biquad l1 (first.coefficients[0]->getRawCoefficients(), first.state[0]);
    Biquad r1 (first.coefficients[1]->getRawCoefficients(), first.state[1]);
    Biquad l2 (second.coefficients[0]->getRawCoefficients(), second.state[0]);
    Biquad r2 (second.coefficients[1]->getRawCoefficients(), second.state[1]);
    for (int i = 0; i < n; ++i)
    {
        left[i] = l2.next (l1.next (left[i]));
        right[i] = r2.next (r1.next (right[i]));
    }
    l1.store (first.state[0]);
    r1.store (first.state[1]);
    l2.store (second.state[0]);
    r2.store (second.state[1]);
}

void MIIR2::processStereo (double* left, double* right, int n) noexcept
{
    // Both channels in one loop: their recursions are independent, so the processor overlaps them.
    Biquad l (coefficients[0]->getRawCoefficients(), state[0]);
    Biquad r (coefficients[1]->getRawCoefficients(), state[1]);
    for (int i = 0; i < n; ++i)
    {
        left[i] = l.next (left[i]);
        right[i] = r.next (right[i]);
    }
    l.store (state[0]);
    r.store (state[1]);
}
