/*
 * Runs the saturator pair inside the stage's oversampler; updateStage picks the rate from the OS
 * settings and splits the saturation knob between the two saturators.
 */
#include "SaturationStage.h"

SaturationStage::SaturationStage (stk::Stk& sharedRate)
    : saturators (sharedRate, Ossel::clipCascade, Ossel::clipCascade)
{
}

void SaturationStage::prepareStage (const juce::dsp::ProcessSpec& spec)
{
    oversampler.prepare (spec);
    saturators.prepare (spec.sampleRate);
}

void SaturationStage::updateStage (const StageSettings& settings)
{
    oversampler.choose (OversamplingChoice::at (settings, spec().sampleRate));
    // Example: 1.3 gives the first saturator 1.0 and the second 0.3; 0.6 gives 0.6 and 0.
    const float a = settings[ParamIndex::saturation];
    saturators.first.setVolume (juce::jmin (a, 1.0f));
    saturators.second.setVolume (a > 1.0f ? a - 1.0f : 0.0f);
}

void SaturationStage::process (juce::AudioBuffer<double>& block)
{
    oversampler.run (block, [this] (juce::AudioBuffer<double>& raised) { saturators.render (raised); });
}
