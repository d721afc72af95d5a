#pragma once

// The low-end enhancers. Oomph: a peak between 10 and 45 Hz with a shape filter above it and an
// attenuation filter below. Poomph: a peak between 45 and 82 Hz with shape and attenuation
// filters below it. Each has its switch (off: the peak is bypassed), its frequency knob and its
// attenuation knob, and moves slightly with the chain's drift.

#include "ChainStage.h"
#include "dsp/DriftSource.h"
#include "dsp/MIIR2.h"
#include "equaliser/HaldenBandFilter.h"

class LowEndStage : public ChainStage
{
public:
    enum Kind { oomph, poomph };
    explicit LowEndStage (Kind kind);

    void process (juce::AudioBuffer<double>& block) override;

    // Moves the peak by (1 + left) and (1 + right); a right of -1 follows the left. Oomph moves
    // both channels together and takes the left only.
    void drift (float left, float right);
    void setDriftSource (DriftSource* source) noexcept;

    MIIR2& getPeakFilter() noexcept { return peak; }
    HaldenBandFilter& getShapeFilter() noexcept { return shape; }
    HaldenBandFilter& getAttenuationFilter() noexcept { return attenuation; }

private:
    void prepareStage (const juce::dsp::ProcessSpec& spec) override;
    void updateStage (const StageSettings& settings) override;
    void setOomph (float drift);
    void setPoomph (float driftLeft, float driftRight);
    static void setAttenuation (HaldenBandFilter& filter, float frequencyHz, float gainOffsetDb, bool gainStepFirst);

    const Kind kind;
    const ParamIndex::Index switchIndex, frequencyIndex, attenuationIndex;
    MIIR2 peak { MIIR2::peak };
    HaldenBandFilter shape, attenuation;
    bool attenuationOn = false;
};
