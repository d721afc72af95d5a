#include "SecondOrderIIRFilter.h"

SecondOrderIIRFilter::SecondOrderIIRFilter (double b0_, double b1_, double b2_, double a1_, double a2_)
    : b0At48k (b0_), b1At48k (b1_), b2At48k (b2_), a1At48k (a1_), a2At48k (a2_),
      b0 (b0_), b1 (b1_), b2 (b2_), a1 (a1_), a2 (a2_)
{
    const double KoverQ = (2.0 - 2.0 * a2) / (a2 - a1 + 1.0);
    const double K = std::sqrt ((a1 + a2 + 1.0) / (a2 - a1 + 1.0));
    Q = K / KoverQ;
    arctanK = std::atan (K);
    VB = (b0 - b2) / (1.0 - a2);
    VH = (b0 - b1 + b2) / (a2 - a1 + 1.0);
    VL = (b0 + b1 + b2) / (a1 + a2 + 1.0);
}

void SecondOrderIIRFilter::prepareToPlay (double sampleRate, int channels)
{
    numberOfChannels = juce::jmax (0, channels);
    z1.assign ((size_t) numberOfChannels, 0.0);
    z2.assign ((size_t) numberOfChannels, 0.0);

    if (sampleRate == 48000.0)
    {
        b0 = b0At48k;
        b1 = b1At48k;
        b2 = b2At48k;
        a1 = a1At48k;
        a2 = a2At48k;
        return;
    }

    const double K = std::tan (arctanK * 48000.0 / sampleRate);
    const double c = 1.0 / (1.0 + K / Q + K * K);
    b0 = (VH + VB * K / Q + VL * K * K) * c;
    b1 = 2.0 * (VL * K * K - VH) * c;
    b2 = (VH - VB * K / Q + VL * K * K) * c;
    a1 = 2.0 * (K * K - 1.0) * c;
    a2 = (1.0 - K / Q + K * K) * c;
}

void SecondOrderIIRFilter::processBlock (juce::AudioBuffer<double>& buffer)
{
    const int channels = juce::jmin (numberOfChannels, buffer.getNumChannels());
    const int n = buffer.getNumSamples();

    for (int c = 0; c < channels; ++c)
    {
        auto* x = buffer.getWritePointer (c);
        double s1 = z1[(size_t) c], s2 = z2[(size_t) c];
        for (int i = 0; i < n; ++i)
        {
            const double w = (x[i] - a1 * s1) - a2 * s2;
            const double y = (b0 * w + b1 * s1) + b2 * s2;
            s2 = s1;
            s1 = w;
            x[i] = std::abs (y) > 1.0e-8 ? y : 0.0;
        }
        z1[(size_t) c] = s1;
        z2[(size_t) c] = s2;
    }
    buffer.getArrayOfWritePointers(); // marks the buffer as holding signal
}
