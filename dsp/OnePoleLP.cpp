/*
 * Derives the low-pass pole from a corner frequency and the holder's rate.
 */
#include "OnePoleLP.h"

#include <cmath>

OnePoleLP::OnePoleLP (stk::Stk* holder, double initialState) : rateHolder (holder), state (initialState) {}

void OnePoleLP::setCutoff (double cornerHz)
{
    const double rate = rateHolder != nullptr ? rateHolder->getSampleRate() : 44100.0;
    const unsigned int divisor = rateHolder != nullptr ? rateHolder->getRateDivisor() : 1u;
    constexpr double twoPi = 6.283185307179586476925286766559;
    // At 48 kHz with divisor 1 and a 3 Hz corner, p = exp(-0.000393), about 0.999607.
    pole = std::exp (-twoPi * cornerHz / (rate / (double) divisor));
}
