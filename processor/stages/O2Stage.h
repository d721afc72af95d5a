#pragma once

// O2: after the mix, a clean and a driven copy of the soul saturation run side by side, and only
// the difference the extra drive makes is added to the signal. Both copies take the soul stage's
// volumes; the driven one is pushed by up to 0.11 further.

#include "ChainStage.h"
#include "SaturatorPair.h"

class SoulStage;

class O2Stage : public ChainStage
{
public:
    O2Stage (stk::Stk& sharedRate, const SoulStage& soul);

    void process (juce::AudioBuffer<double>& block) override;

    const Ossel& getSaturator (bool drive, bool stageB) const noexcept;

private:
    void prepareStage (const juce::dsp::ProcessSpec& spec) override;
    void updateStage (const StageSettings& settings) override;
    void forgetSignal() override
    {
        clean.forgetSignal();
        drive.forgetSignal();
    }

    const SoulStage& soul;
    SaturatorPair clean, drive;
    float outputGain = 1.0f;
    juce::AudioBuffer<double> cleanBuffer, driveBuffer;
};
