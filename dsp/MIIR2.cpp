/*
 * A stereo peaking biquad whose per-channel frequency, Q and gain glide along six linear ramps.
 * Setters retarget the ramps and recompute the coefficients from the ramps' current values.
 * process and processChain advance every ramp by stepsPerBlock once per call, bypassed or not, but
 * leave the coefficients alone until the next setter or updateCoefficients call. Filtering uses a
 * transposed direct form II biquad whose two state values per channel persist across blocks and
 * are flushed of tiny values at each block's end. processChain runs several filters in series,
 * sample by sample, in groups of up to four.
 */
#include "MIIR2.h"

MIIR2::MIIR2 (int type) : filterType (type)
{
    // Initial frequency, Q and gain, left then right, in RampIndex order.
    const float initial[] = { 100.0f, 100.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    // floor (44100 * 0.001) = 44 steps, used until prepare sets the length for the real rate.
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
        // With all five normalised coefficients zero, b0 is zero, so every output sample is 0.
        std::fill_n (k->getRawCoefficients(), 5, 0.0);
    }
}

void MIIR2::prepare (juce::dsp::ProcessSpec newSpec, int newPowerOfTwo)
{
    spec = newSpec;
    if (newPowerOfTwo != 0)
        powerOfTwo = newPowerOfTwo;

    // At 48 kHz this is 48 steps. setLength snaps each ramp to its target, so the coefficients
    // computed next use the targets, and the cleared state starts the filter fresh.
    const int length = (int) std::floor (spec.sampleRate * rampSeconds);
    for (auto& r : ramps)
        r.setLength (length);

    updateCoefficients();

    for (auto& s : state)
        s = {};
}

int MIIR2::stepsPerBlock() const noexcept
{
    // At 44.1 kHz with powerOfTwo 0: 1 * 44100 * 0.0001 = 4.41, truncated to 4, so a 44-step ramp
    // finishes in the eleventh block.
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
            // Retargeting only on a real change keeps repeated equal calls from restarting the
            // ramp.
            if (! juce::approximatelyEqual (values[c], ramp.target))
                ramp.setTarget (values[c]);
        }
        else
        {
            // Without smoothing, the value goes straight to the coefficient inputs, and the ramp
            // is snapped so that later smoothed moves start from it.
            store[(size_t) c] = values[c];
            ramp.reset (values[c]);
        }
    }
    updateCoefficients();
}

void MIIR2::setFilterFreq (float left, float right)
{
    // A left frequency of 0 or below becomes 5 Hz, and a non-positive right then follows it: (0,
    // 0) gives 5 Hz on both channels.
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

    // At 44.1 kHz the ceiling is 0.476 * 44100 = 20991.6 Hz.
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
    // A is the square root of gain, and the frequency is held at 2 Hz or more. With gain 1, A is
    // 1, so b0 = 1, b1 = a1 and b2 = a2, and the filter passes the signal unchanged.
    const double A = juce::jmax (0.0, std::sqrt ((double) gain[(size_t) channel]));
    const double omega = juce::MathConstants<double>::twoPi * juce::jmax ((double) frequency[(size_t) channel], 2.0) / fs;
    const double alpha = std::sin (omega) / (2.0 * (double) q[(size_t) channel]);
    const double c2 = -2.0 * std::cos (omega);
    const double a0 = 1.0 + alpha / A;

    auto* k = coefficients[(size_t) channel]->getRawCoefficients();
    // Divided by a0 and stored in the order b0, b1, b2, a1, a2 that the processing loops read.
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
    // Ramps advance even while bypassed, so a filter coming out of bypass is as far along as one
    // that never was.
    advanceRamps();
    buffer.getArrayOfWritePointers(); // marks the buffer as holding signal

    if (bypassed)
        return;

    const int n = buffer.getNumSamples();
    // Only channels 0 and 1 are filtered; further channels pass unchanged, and a buffer with no
    // channels is left alone.
    if (buffer.getNumChannels() >= 2)
        processStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), n);
    else if (buffer.getNumChannels() == 1)
        processMono (buffer.getWritePointer (0), n);
}

// The framework's transposed direct form II biquad, operation for operation, with its state
// flushed to zero at the end of each block as it does.
namespace
{
// One channel's filter, loaded from its coefficients and stored state for the length of a block;
// store writes the flushed state back.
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
// Both channels of one filter side by side in a pair of doubles: the same operations on each
// channel as Biquad, so the same bits.
using Two = double __attribute__ ((vector_size (16)));

struct StereoBiquad
{
    Two b0, b1, b2, a1, a2, s1, s2;

    StereoBiquad() = default;
    StereoBiquad (const double* l, const double* r, const std::array<double, 2>& sl, const std::array<double, 2>& sr)
        : b0 { l[0], r[0] }, b1 { l[1], r[1] }, b2 { l[2], r[2] }, a1 { l[3], r[3] }, a2 { l[4], r[4] },
          s1 { sl[0], sr[0] }, s2 { sl[1], sr[1] } {}

    Two next (Two input) noexcept
    {
        const Two output = (input * b0) + s1;
        s1 = (input * b1) - (output * a1) + s2;
        s2 = (input * b2) - (output * a2);
        return output;
    }

    void store (std::array<double, 2>& left, std::array<double, 2>& right) const noexcept
    {
        double l1 = s1[0], l2 = s2[0], r1 = s1[1], r2 = s2[1];
        for (auto* v : { &l1, &l2, &r1, &r2 })
            juce::dsp::util::snapToZero (*v);
        left = { l1, l2 };
        right = { r1, r2 };
    }
};

// A run of filters in series over both channels, sample by sample: each filter waits only for
// the one before it on the same sample, so the processor overlaps their recursions.
template <size_t count>
void runSeries (std::array<StereoBiquad, count>& filters, double* left, double* right, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        Two x { left[i], right[i] };
        for (auto& f : filters)
            x = f.next (x);
        left[i] = x[0];
        right[i] = x[1];
    }
}
} // namespace

void MIIR2::processMono (double* x, int n) noexcept
{
    // Mono uses the left channel's coefficients and state only.
    Biquad f (coefficients[0]->getRawCoefficients(), state[0]);
    for (int i = 0; i < n; ++i)
        x[i] = f.next (x[i]);
    f.store (state[0]);
}

void MIIR2::processChain (MIIR2* const* filters, size_t count, juce::AudioBuffer<double>& buffer)
{
    // Collects the filters that are not bypassed, keeping their order, while every filter's ramps
    // still advance. At most 16 filters may be passed, as the assertion checks.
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
        // Each active filter runs over the whole block in turn.
        for (size_t k = 0; k < n && buffer.getNumChannels() == 1; ++k)
            active[k]->processMono (buffer.getWritePointer (0), buffer.getNumSamples());
        return;
    }

    // Four at a time: more would spill the filters' state out of the registers.
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    const int samples = buffer.getNumSamples();
    size_t k = 0;
    // Grouping leaves the result unchanged, since each filter's output depends only on its own
    // input sequence and the order is kept. For example, seven active filters run as one group of
    // four over the block, then a group of three.
    for (; k + 4 <= n; k += 4)
        processStereoSeries<4> (active.data() + k, left, right, samples);
    switch (n - k)
    {
        case 3: processStereoSeries<3> (active.data() + k, left, right, samples); break;
        case 2: processStereoSeries<2> (active.data() + k, left, right, samples); break;
        case 1: processStereoSeries<1> (active.data() + k, left, right, samples); break;
        default: break;
    }
}

template <size_t count>
void MIIR2::processStereoSeries (MIIR2* const* filters, double* left, double* right, int n) noexcept
{
    // Pairs each filter's left and right coefficients and states, runs the block, then writes each
    // filter's flushed state back.
    std::array<StereoBiquad, count> series;
    for (size_t k = 0; k < count; ++k)
    {
        const auto& f = *filters[k];
        series[k] = StereoBiquad (f.coefficients[0]->getRawCoefficients(), f.coefficients[1]->getRawCoefficients(),
                                  f.state[0], f.state[1]);
    }
    runSeries (series, left, right, n);
    for (size_t k = 0; k < count; ++k)
        series[k].store (filters[k]->state[0], filters[k]->state[1]);
}

void MIIR2::processStereo (double* left, double* right, int n) noexcept
{
    MIIR2* self = this;
    // A single filter takes the same paired path as a series of one.
    processStereoSeries<1> (&self, left, right, n);
}
