#pragma once

// The drift filter: a slight peak near 7.83 Hz behind the input drive, which the chain's slow
// random drift moves by a fraction of a percent. It has no parameter of its own.

#include "ChainStage.h"
#include "dsp/MIIR2.h"

class DriftFilterStage : public ChainStage
{
public:
    DriftFilterStage();

    void process (juce::AudioBuffer<double>& block) override { filter.process (block); }

    // Frequency, Q-gain and Q, all scaled by `factor` (1 + a drift of under 0.15 %).
    void drift (float factor);

private:
    void prepareStage (const juce::dsp::ProcessSpec& spec) override { filter.prepare (spec, 0); }
    void updateStage (const StageSettings&) override {}

    MIIR2 filter { MIIR2::peak };
};
