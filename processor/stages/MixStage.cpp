/*
 * Mixes the block handed to takeWet with the dry block that process receives, through a mixer
 * whose wet proportion updateStage sets.
 */
#include "MixStage.h"

#include "dsp/AudioBufferUtils.h"

void MixStage::prepareStage (const juce::dsp::ProcessSpec& spec)
{
    mixer.prepare (spec, wetProportion);
    landNext = true;
}

void MixStage::updateStage (const StageSettings& settings)
{
    // Example: a mix knob at 0.25 gives a wet proportion of 0.75.
    const double proportion = 1.0 - (double) settings[ParamIndex::mix];
    if (landNext && proportion != wetProportion)
    {
        // The first setting after preparation: nothing plays yet, so the mixer starts there.
        wetProportion = proportion;
        mixer.prepare (spec(), wetProportion);
    }
    else
    {
        wetProportion = proportion;
        mixer.setWetProportion (proportion);
    }
    landNext = false;
}

void MixStage::process (juce::AudioBuffer<double>& dryInOut)
{
    // Without the dry signal the mix is just the wet copy, so takeWet has to run before process in
    // each block.
    if (mixer.needsDry())
        mixer.processBlock (dryInOut);
    else
        AudioBufferUtils::copyInto (mixer.wetBuffer, dryInOut);
}

void MixStage::takeWet (const juce::AudioBuffer<double>& wet)
{
    AudioBufferUtils::copyInto (wet, mixer.wetBuffer);
}
