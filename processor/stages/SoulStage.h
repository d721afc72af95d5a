#pragma once

// The soul stage: the fixed saturation behind the input drive, always in the chain. Its two
// saturators follow the drive and the MOD switch, an output trim levels it, and it runs at the
// rate the OS switch and type choose.

#include "ChainStage.h"
#include "SaturatorPair.h"
#include "StageOversampler.h"

#include <array>

class SoulStage : public ChainStage
{
public:
    SoulStage (stk::Stk& sharedRate, float minimumDriveDb);

    void process (juce::AudioBuffer<double>& block) override;
    double latency() const noexcept override { return oversampler.latency(); }
    double latencyOf (OversamplingChoice choice) const noexcept { return oversampler.latencyOf (choice); }

    const OversamplingChoice& getOversampling() const noexcept { return oversampler.getChoice(); }

    // The two saturators (A: clip cascade, B: stage cascade) and the trim, for O2 and the tests.
    const Ossel& getSaturator (bool stageB) const noexcept { return stageB ? saturators.second : saturators.first; }
    float getTrimDb() const noexcept { return trimDb; }

    // The settings at a drive in dB (the soul follows the drive's value, not its parameter alone).
    void setDrive (float driveDb, bool mod);

private:
    void prepareStage (const juce::dsp::ProcessSpec& spec) override;
    void updateStage (const StageSettings& settings) override;
    void forgetSignal() override { saturators.forgetSignal(); }
    void saturateAndTrim (juce::AudioBuffer<double>& buffer);
    void trim (juce::AudioBuffer<double>& buffer) const;

    const float minimumDriveDb;
    SaturatorPair saturators;
    StageOversampler oversampler;
    std::array<float, 4> volumes { 0.015f, 0.19f, 0.045f, 0.57f };
    float trimDb = 0.0f;
};
