#pragma once

// The processor's tone stages and how their settings follow the parameters: the fixed "soul"
// saturation behind the input drive, the main saturation, O2, the low-end enhancers Oomph and
// Poomph, the drift filter and the three "Sweet" equaliser modules, with the oversamplers they run in.
//
// Update functions and processing run on the audio thread (or while processing is stopped).

#include "ParameterIndex.h"
#include "dsp/DriftSource.h"
#include "dsp/MIIR2.h"
#include "dsp/Ossel.h"
#include "dsp/HalfBandOversampler.h"
#include "dsp/OverSampling.h"
#include "equaliser/HaldenBandFilter.h"
#include "equaliser/HaldenModule.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>

class ToneStages
{
public:
    ToneStages (const ParameterMirrors& mirrors, float gainInMinDb);

    void setDriftSource (DriftSource* source);

    // The tone-stage steps of the processor's preparation (oversamplers, filters, saturators,
    // equaliser modules), before the parameters are applied again.
    void prepareOversamplers (const juce::dsp::ProcessSpec& spec);
    void prepareFilters (const juce::dsp::ProcessSpec& spec);
    void prepareSaturators (double sampleRate);
    void prepareSweet (const juce::dsp::ProcessSpec& spec);

    // Settings from the parameters.
    void updateFixedDGSoul (float driveDb);
    void updateKerrowMainSat (float amount);
    void updateO2 (float amount);
    void updateOomph (float drift);
    void updatePoomph (float driftLeft, float driftRight);
    void updateSweet();
    void setOomphBypassed (bool bypassed) { oomphFilter->setBypassed (bypassed); }
    void setPoomphBypassed (bool bypassed) { poomphFilter->setBypassed (bypassed); }

    // One drift step: the drift filter, Oomph and Poomph move by fractions of a percent.
    void driftStep (DriftSource& drift, bool dualMono);

    // Processing, in place.
    void processDriftFilter (juce::AudioBuffer<double>& buffer) { driftFilter->process (buffer); }
    void processSoul (juce::AudioBuffer<double>& buffer);
    void processFixedDGSoul (juce::AudioBuffer<double>& buffer);
    void processMainSaturation (juce::AudioBuffer<double>& buffer);
    void processKerrowMainSatWithOS (juce::AudioBuffer<double>& buffer);
    void processOomph (juce::AudioBuffer<double>& buffer);
    void processPoomph (juce::AudioBuffer<double>& buffer);
    void processSweetFirstHalf (juce::AudioBuffer<double>& buffer);
    void processSweetStereo (juce::AudioBuffer<double>& buffer);
    void processO2 (juce::AudioBuffer<double>& buffer);

    // Which entry of the half-band oversampler arrays is in use (0: none).
    int oversamplerIndex = 0;
    // The latency in samples, its fraction included, of one pass through entry `index` of each array.
    double soulOversamplerLatency (int index) const;
    double satOversamplerLatency (int index) const;

    // For tests and meters.
    const Ossel& getSoulStage (bool stageB) const noexcept { return stageB ? *soulStageB : *soulStageA; }
    const Ossel& getSatStage (bool stageB) const noexcept { return stageB ? *satStageB : *satStageA; }
    const Ossel& getO2Stage (bool drive, bool stageB) const noexcept;
    float getSoulTrimDb() const noexcept { return soulTrimDb; }
    MIIR2& getOomphFilter() noexcept { return *oomphFilter; }
    MIIR2& getPoomphFilter() noexcept { return *poomphFilter; }
    HaldenBandFilter& getBandFilter (int which) noexcept; // 0 oomph shape, 1 oomph attn, 2 poomph shape, 3 poomph attn
    HaldenModule& getSweetModule (int which) noexcept;     // 0 mid, 1 side, 2 stereo

private:
    float mirror (ParamIndex::Index index) const noexcept { return mirrors[(size_t) index].get(); }
    bool halfBandOversampling() const noexcept;
    void renderPair (Ossel& first, Ossel& second, juce::dsp::AudioBlock<double>& block);
    void applySoulTrim (juce::AudioBuffer<double>& buffer);
    void setBandFilterOffsets (HaldenBandFilter& filter, float frequencyHz, float gainOffsetDb);

    const ParameterMirrors& mirrors;
    const float gainInMinDb;

    std::unique_ptr<MIIR2> driftFilter, oomphFilter, poomphFilter;
    std::unique_ptr<HaldenBandFilter> oomphShapeFilter, oomphAttnFilter, poomphShapeFilter, poomphAttnFilter;

    stk::Stk sharedRate;
    std::unique_ptr<Ossel> soulStageA, soulStageB, satStageA, satStageB;
    std::unique_ptr<Ossel> o2CleanStageA, o2CleanStageB, o2DriveStageA, o2DriveStageB;
    std::array<float, 4> soulVolumes { 0.015f, 0.19f, 0.045f, 0.57f };
    float soulTrimDb = 0.0f;
    float o2OutputGain = 1.0f;
    juce::AudioBuffer<double> o2CleanBuffer, o2DriveBuffer;

    std::unique_ptr<HaldenModule> sweetMid, sweetSide, sweetStereo;

    std::array<std::unique_ptr<HalfBandOversampler>, 4> soulOversamplers, satOversamplers;
    std::unique_ptr<OverSampling> soulOversampler, satOversampler;
    juce::AudioBuffer<double> soulOversampledBuffer, satOversampledBuffer;
};
