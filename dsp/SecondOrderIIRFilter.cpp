/*
 * A biquad given by its coefficients at 48 kHz, which re-derives them for other rates and filters
 * each channel in direct form II with per-channel state. The constructor inverts the
 * bilinear-transform design into a warped angle, a Q and three band gains. prepareToPlay rebuilds
 * the coefficients from these and clears the state, and it must come before any processing.
 * processCascade runs two such filters in series sample by sample, with two channels in SIMD lanes
 * where available, and gives the same bits as two processBlock calls.
 */
#include "SecondOrderIIRFilter.h"

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

SecondOrderIIRFilter::SecondOrderIIRFilter (double b0_, double b1_, double b2_, double a1_, double a2_)
    : b0At48k (b0_), b1At48k (b1_), b2At48k (b2_), a1At48k (a1_), a2At48k (a2_),
      b0 (b0_), b1 (b1_), b2 (b2_), a1 (a1_), a2 (a2_)
{
    // These invert prepareToPlay's formulas. There, a1 + a2 + 1 = 4cK², a2 - a1 + 1 = 4c and 2 -
    // 2a2 = 4cK/Q, so the ratios give K² and K/Q, and the V terms follow the same way. They need
    // nonzero denominators and a non-negative square-root argument.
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

    // At exactly 48 kHz the given coefficients are kept bit for bit, rather than their rounded
    // round trip.
    if (sampleRate == 48000.0)
    {
        b0 = b0At48k;
        b1 = b1At48k;
        b2 = b2At48k;
        a1 = a1At48k;
        a2 = a2At48k;
        return;
    }

    // Scaling the stored angle warps the frequency: K = 1 at 48 kHz (angle π/4) becomes tan(π/8),
    // about 0.414, at 96 kHz.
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
            // Outputs of magnitude 1e-8 or less become zero, but the state itself is not flushed.
            x[i] = std::abs (y) > 1.0e-8 ? y : 0.0;
        }
        z1[(size_t) c] = s1;
        z2[(size_t) c] = s2;
    }
    buffer.getArrayOfWritePointers(); // marks the buffer as holding signal
}

namespace
{
struct Recursion
{
    double b0, b1, b2, a1, a2, s1, s2;

    double next (double x) noexcept
    {
        const double w = (x - a1 * s1) - a2 * s2;
        const double y = (b0 * w + b1 * s1) + b2 * s2;
        s2 = s1;
        s1 = w;
        return std::abs (y) > 1.0e-8 ? y : 0.0;
    }
};

#if defined(__SSE2__)
// The same recursion on two channels at once, one in each lane: the same operations in the same
// order, so the same bits.
struct StereoRecursion
{
    __m128d b0, b1, b2, a1, a2, s1, s2;

    // Both lanes take the left coefficients, since the two channels of one filter share them; lane
    // 0 holds the left state.
    StereoRecursion (const Recursion& left, const Recursion& right) noexcept
        : b0 (_mm_set1_pd (left.b0)), b1 (_mm_set1_pd (left.b1)), b2 (_mm_set1_pd (left.b2)), a1 (_mm_set1_pd (left.a1)),
          a2 (_mm_set1_pd (left.a2)), s1 (_mm_set_pd (right.s1, left.s1)), s2 (_mm_set_pd (right.s2, left.s2))
    {
    }

    __m128d next (__m128d x) noexcept
    {
        const __m128d w = _mm_sub_pd (_mm_sub_pd (x, _mm_mul_pd (a1, s1)), _mm_mul_pd (a2, s2));
        const __m128d y = _mm_add_pd (_mm_add_pd (_mm_mul_pd (b0, w), _mm_mul_pd (b1, s1)), _mm_mul_pd (b2, s2));
        s2 = s1;
        s1 = w;
        // Clearing the sign bit gives |y|, and the compare mask then keeps y or yields +0.0, just
        // as the scalar test does.
        const __m128d magnitude = _mm_andnot_pd (_mm_set1_pd (-0.0), y);
        return _mm_and_pd (_mm_cmpgt_pd (magnitude, _mm_set1_pd (1.0e-8)), y);
    }

    void keep (Recursion& left, Recursion& right) const noexcept
    {
        left.s1 = _mm_cvtsd_f64 (s1);
        right.s1 = _mm_cvtsd_f64 (_mm_unpackhi_pd (s1, s1));
        left.s2 = _mm_cvtsd_f64 (s2);
        right.s2 = _mm_cvtsd_f64 (_mm_unpackhi_pd (s2, s2));
    }
};
#endif
} // namespace

void SecondOrderIIRFilter::processCascade (SecondOrderIIRFilter& first, SecondOrderIIRFilter& second, juce::AudioBuffer<double>& buffer)
{
    const int channels = juce::jmin (first.numberOfChannels, second.numberOfChannels, buffer.getNumChannels());
    // Layouts other than one or two channels, or filters with different channel counts, fall back
    // to two full passes.
    if (channels < 1 || channels > 2 || first.numberOfChannels != second.numberOfChannels)
    {
        first.processBlock (buffer);
        second.processBlock (buffer);
        return;
    }
    const int n = buffer.getNumSamples();
    auto recursion = [] (const SecondOrderIIRFilter& f, int c)
    { return Recursion { f.b0, f.b1, f.b2, f.a1, f.a2, f.z1[(size_t) c], f.z2[(size_t) c] }; };
    auto keep = [] (SecondOrderIIRFilter& f, int c, const Recursion& r)
    {
        f.z1[(size_t) c] = r.s1;
        f.z2[(size_t) c] = r.s2;
    };

    if (channels == 2 && first.numberOfChannels >= 2)
    {
        auto f0 = recursion (first, 0), f1 = recursion (first, 1), g0 = recursion (second, 0), g1 = recursion (second, 1);
        auto* x0 = buffer.getWritePointer (0);
        auto* x1 = buffer.getWritePointer (1);
#if defined(__SSE2__)
        StereoRecursion f (f0, f1), g (g0, g1);
        for (int i = 0; i < n; ++i)
        {
            // x0 goes in the low lane and x1 in the high lane, and each sample passes through the
            // first filter, then the second.
            const __m128d y = g.next (f.next (_mm_set_pd (x1[i], x0[i])));
            _mm_storel_pd (x0 + i, y);
            _mm_storeh_pd (x1 + i, y);
        }
        f.keep (f0, f1);
        g.keep (g0, g1);
#else
        for (int i = 0; i < n; ++i)
        {
            x0[i] = g0.next (f0.next (x0[i]));
            x1[i] = g1.next (f1.next (x1[i]));
        }
#endif
        // In the SIMD path, f.keep and g.keep have refreshed these locals first.
        keep (first, 0, f0);
        keep (first, 1, f1);
        keep (second, 0, g0);
        keep (second, 1, g1);
    }
    else
    {
        auto f0 = recursion (first, 0), g0 = recursion (second, 0);
        auto* x0 = buffer.getWritePointer (0);
        for (int i = 0; i < n; ++i)
            x0[i] = g0.next (f0.next (x0[i]));
        keep (first, 0, f0);
        keep (second, 0, g0);
    }
    buffer.getArrayOfWritePointers(); // marks the buffer as holding signal
}
