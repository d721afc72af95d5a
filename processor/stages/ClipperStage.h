#pragma once

// The clipper as a stage of the chain: its threshold, knee, output gain and dual-mono colour
// from the parameters; its 4x oversampling delay as the stage's latency.

#include "ChainStage.h"
#include "processor/HClipper.h"

class ClipperStage : public ChainStage
{
public:
    void process (juce::AudioBuffer<double>& block) override { clipper.process (block); }
    double latency() const noexcept override { return clipper.getLatency(); }

    HClipper& getClipper() noexcept { return clipper; }
    const HClipper& getClipper() const noexcept { return clipper; }

private:
    void prepareStage (const juce::dsp::ProcessSpec& spec) override { clipper.prepare (spec); }
    void updateStage (const StageSettings& settings) override;
    void forgetSignal() override { clipper.forgetSignal(); }

    HClipper clipper;
};
