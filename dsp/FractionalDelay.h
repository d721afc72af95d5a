#pragma once

// A latency-compensation delay of any length, its fraction of a sample included: the whole
// samples go through an MDelayLine2 (with its ramp), the fraction through a windowed-sinc
// interpolator (48 taps, Kaiser window), flat within 0.005 dB to 20 kHz at 44.1 kHz and exact in
// its delay to a thousandth of a sample over the audio band. A whole number of samples passes
// bit for bit: the interpolator is then left out. Up to two channels.

#include "MDelayLine2.h"

#include <array>

class FractionalDelay
{
public:
    static constexpr int taps = 48;

    explicit FractionalDelay (int maximumDelaySamples);

    // Sizes the interpolator's history for the block size; allocates.
    void prepare (const juce::dsp::ProcessSpec& spec);

    // Clamped to [0, maximum]. The whole samples are reached along the line's ramp; a new fraction
    // takes effect at once. No allocation: callable from the audio thread.
    void setDelay (double delaySamples) noexcept;
    double getDelay() const noexcept { return delay; }

    // In place, every channel of the buffer (at most the prepared block size). For a block nobody
    // hears, `interpolate` false keeps the line and the history moving without the interpolator's
    // sums: the block then holds the whole-sample delay only, and the next block heard is exact.
    void process (juce::AudioBuffer<double>& buffer, bool interpolate = true) noexcept;

    // The ramp length of the whole samples, used from the next prepare on (as MDelayLine2's).
    float rampSeconds = 1.0f;

private:
    void designKernel (double fraction, int centre) noexcept;

    MDelayLine2 whole;
    double delay = 0.0;
    bool interpolating = false;
    int kernelTaps = taps;
    // The kernel reversed, so that a window of the history read forwards meets it in order.
    std::array<double, taps> reversedKernel {};
    // Per channel: the last taps - 1 inputs of the interpolator, then room for a block.
    juce::AudioBuffer<double> history;
};
