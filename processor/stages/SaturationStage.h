#pragma once

// The main saturation: two clip-cascade saturators in series, the first reaching full volume at
// two thirds of the knob and the second adding up to half a volume above it, at the rate the OS
// switch and type choose.

#include "ChainStage.h"
#include "SaturatorPair.h"
#include "StageOversampler.h"

class SaturationStage : public ChainStage
{
public:
    explicit SaturationStage (stk::Stk& sharedRate);

    void process (juce::AudioBuffer<double>& block) override;
    double latency() const noexcept override { return oversampler.latency(); }
    double latencyOf (OversamplingChoice choice) const noexcept { return oversampler.latencyOf (choice); }

    const Ossel& getSaturator (bool stageB) const noexcept { return stageB ? saturators.second : saturators.first; }

private:
    void prepareStage (const juce::dsp::ProcessSpec& spec) override;
    void updateStage (const StageSettings& settings) override;
    void forgetSignal() override { saturators.forgetSignal(); }

    SaturatorPair saturators;
    StageOversampler oversampler;
};
