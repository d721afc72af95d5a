#pragma once

// "Sweet": the equaliser modules of the chain, in two places. The first part (a mid and a side
// module boosting band three with soul and O2) runs before the main saturation; the stereo part
// (the high shelf) runs just before the mix. One knob moves both along one continuous position,
// the fine knob offsets band three.

#include "ChainStage.h"
#include "dsp/DriftSource.h"
#include "equaliser/HaldenModule.h"

#include <array>
#include <memory>

class SweetStage : public ChainStage
{
public:
    enum Part { midAndSide, stereo };
    explicit SweetStage (Part part);

    void process (juce::AudioBuffer<double>& block) override;
    void setDriftSource (DriftSource* source) noexcept;

    // The position, 4.7 to 100, the Sweet knob's value gives.
    static float positionOf (float sweet) noexcept;

    // Mid, side (first part) or the stereo module (stereo part).
    HaldenModule& getModule (int index) noexcept { return *modules[(size_t) index]; }

private:
    void prepareStage (const juce::dsp::ProcessSpec& spec) override;
    void updateStage (const StageSettings& settings) override;
    void forgetSignal() override;

    const Part part;
    std::array<std::unique_ptr<HaldenModule>, 2> modules;
};
