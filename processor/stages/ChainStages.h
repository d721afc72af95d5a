#pragma once

// Every stage of the processing chain, in the order the signal meets them, with the rate holder
// their saturators share. The processor runs them; this sizes them, sets them and adds up their
// delays.

#include "ClipperStage.h"
#include "DriftFilterStage.h"
#include "LowEndStage.h"
#include "MixStage.h"
#include "O2Stage.h"
#include "SaturationStage.h"
#include "SoulStage.h"
#include "SweetStage.h"

#include <array>

class ChainStages
{
public:
    ChainStages (const StageSettings& settings, float minimumDriveDb);

    // Sizes every stage and brings it up to date with the settings.
    void prepare (const juce::dsp::ProcessSpec& spec);
    void setDriftSource (DriftSource* source) noexcept;

    // The drift filter, Oomph and Poomph move by under 0.15 %: four or five draws from `drift`.
    void driftStep (DriftSource& drift, bool dualMono);

    // The delay the chain adds before the mix (the dry path waits as long), and the clipper's.
    double latencyBeforeMix() const noexcept { return soul.latency() + saturation.latency(); }
    // The same for the settings at another rate (what the host will get once it prepares there).
    double latencyBeforeMixAt (double sampleRate) const noexcept;

    stk::Stk sharedRate;
    const StageSettings& settings;

    DriftFilterStage driftFilter;
    SoulStage soul;
    SweetStage sweet { SweetStage::midAndSide };
    SaturationStage saturation { sharedRate };
    LowEndStage oomph { LowEndStage::oomph }, poomph { LowEndStage::poomph };
    SweetStage sweetStereo { SweetStage::stereo };
    MixStage mix;
    O2Stage o2 { sharedRate, soul };
    ClipperStage clipper;

    // Every stage, in the order the signal meets them.
    std::array<ChainStage*, 10> inOrder() noexcept
    {
        return { &driftFilter, &soul, &sweet, &saturation, &oomph, &poomph, &sweetStereo, &mix, &o2, &clipper };
    }
};
