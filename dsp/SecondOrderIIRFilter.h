#pragma once

// A biquad given by its coefficients at 48 kHz and re-derived for any other sample rate from the
// analog prototype those coefficients describe. The K-weighting of the loudness meter is two.

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

class SecondOrderIIRFilter
{
public:
    SecondOrderIIRFilter (double b0At48k, double b1At48k, double b2At48k, double a1At48k, double a2At48k);
    virtual ~SecondOrderIIRFilter() = default;

    virtual void prepareToPlay (double sampleRate, int numberOfChannels);
    virtual void releaseResources() {}

    // Direct form II, in place; outputs of magnitude up to 1e-8 become 0.
    void processBlock (juce::AudioBuffer<double>& buffer);

    // first.processBlock, then second.processBlock, on one or two channels with the same bits,
    // but sample by sample with the four recursions interleaved: each filter's next sample waits
    // on its last, so working them side by side keeps the processor busy.
    static void processCascade (SecondOrderIIRFilter& first, SecondOrderIIRFilter& second, juce::AudioBuffer<double>& buffer);

    struct Coefficients
    {
        double b0, b1, b2, a1, a2;
    };
    Coefficients getCoefficients() const noexcept { return { b0, b1, b2, a1, a2 }; }

    // The analog prototype.
    double getQ() const noexcept { return Q; }
    double getVH() const noexcept { return VH; }
    double getVB() const noexcept { return VB; }
    double getVL() const noexcept { return VL; }
    double getArctanK() const noexcept { return arctanK; }

private:
    const double b0At48k, b1At48k, b2At48k, a1At48k, a2At48k;
    double b0, b1, b2, a1, a2;
    double Q, VH, VB, VL, arctanK;
    int numberOfChannels = 0;
    std::vector<double> z1, z2;
};
