#pragma once

// The dry/wet mix: the processed block is handed over first, then the delayed dry block becomes
// the mix of the two. The wet proportion is 1 minus the mix knob and glides over 50 ms, except
// right after preparation, where it lands at once.

#include "ChainStage.h"
#include "dsp/MixUtil.h"

class MixStage : public ChainStage
{
public:
    // The processed signal of this block.
    void takeWet (const juce::AudioBuffer<double>& wet);
    // On entry the dry block (delayed like the processed path); on return the mix. While the
    // dry signal is not heard the dry block may hold anything: the mix is the processed block.
    void process (juce::AudioBuffer<double>& dryInOut) override;
    // Whether this block's mix hears the dry signal (decided by the settings of this block).
    bool hearsDry() const noexcept { return mixer.needsDry(); }

private:
    void prepareStage (const juce::dsp::ProcessSpec& spec) override;
    void updateStage (const StageSettings& settings) override;

    DSPMixer mixer;
    double wetProportion = 1.0;
    bool landNext = false;
};
