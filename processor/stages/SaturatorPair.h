#pragma once

// Two saturators in series, as every saturating stage uses them: each sample goes through the
// first and then the second, channel by channel (channels 0 and 1; others pass).

#include "dsp/Ossel.h"

#include <juce_audio_basics/juce_audio_basics.h>

class SaturatorPair
{
public:
    SaturatorPair (stk::Stk& sharedRate, int firstCascade, int secondCascade);

    void prepare (double sampleRate);
    void forgetSignal() noexcept
    {
        first.forgetSignal();
        second.forgetSignal();
    }
    // Each saturator over the whole block in turn: the same as sample by sample.
    void render (juce::AudioBuffer<double>& buffer) noexcept;

    Ossel first, second;
};
