// The settings the tone stages take from the parameters: the soul stage behind the drive, the
// main saturation, O2, Oomph, Poomph and Sweet.

#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

using namespace testing_support;
using P = PluginProcessor;

namespace
{
// Parameters set, then a preparation applies every follow-up (no block runs, so no drift).
struct Configured
{
    // Ids are passed by pointer to the processor's static id strings; values are plain, in each
    // parameter's own range.
    explicit Configured (std::initializer_list<std::pair<const juce::String*, float>> settings)
    {
        for (const auto& [id, value] : settings)
            setPlain (processor, *id, value);
        // Preparing after the settings applies every setting's effect on the stages without
        // processing a block.
        processor.prepareToPlay (48000.0, 512);
    }
    ToneStages& stages() { return processor.getToneStages(); }
    PluginProcessor processor;
};
} // namespace

TEST (ToneStages, SoulVolumesFollowTheDriveAndMod)
{
    // stageB is the soul stage asked for with true and stageA the one with false; trimDb is the
    // soul trim in dB.
    struct Case { float drive, mod, stageB, stageA, trimDb; };
    // The table expects the same results at 0 and 12 dB with MOD on, and at 0 and 24 dB with it
    // off; at 0 dB, MOD on lowers stage A from 0.57 to 0.19.
    const Case cases[] = {
        { -6.0f, 1.0f, 0.0f, 0.01f, -0.1f },
        { -6.0f, 0.0f, 0.0f, 0.2f, -1.8f },
        { -3.0f, 0.0f, 0.0225f, 0.385f, -3.05f },
        { 0.0f, 0.0f, 0.045f, 0.57f, -4.3f },
        { 0.0f, 1.0f, 0.015f, 0.19f, -1.7f },
        { 12.0f, 1.0f, 0.015f, 0.19f, -1.7f },
        { 24.0f, 0.0f, 0.045f, 0.57f, -4.3f },
    };
    for (const auto& c : cases)
    {
        // A fresh processor for each case, so no earlier case's settings carry over.
        Configured p ({ { &P::paramGainInSlider, c.drive }, { &P::paramModButton, c.mod } });
        EXPECT_NEAR (p.stages().getSoulStage (true).getVolume(), c.stageB, 1e-6f) << c.drive << " dB, MOD " << c.mod;
        EXPECT_NEAR (p.stages().getSoulStage (false).getVolume(), c.stageA, 1e-6f) << c.drive << " dB, MOD " << c.mod;
        EXPECT_NEAR (p.stages().getSoulTrimDb(), c.trimDb, 1e-5f) << c.drive << " dB, MOD " << c.mod;
    }
}

TEST (ToneStages, MainSaturationAndO2Volumes)
{
    // At 0.5 only the main saturation stage has volume; at 1.5 it is full and the other stage
    // takes 0.5, so both points fit the amount above 1 spilling over.
    Configured half ({ { &P::paramSaturationSlider, 0.5f } });
    EXPECT_FLOAT_EQ (half.stages().getSatStage (false).getVolume(), 0.5f);
    EXPECT_FLOAT_EQ (half.stages().getSatStage (true).getVolume(), 0.0f);

    Configured full ({ { &P::paramSaturationSlider, 1.5f } });
    EXPECT_FLOAT_EQ (full.stages().getSatStage (false).getVolume(), 1.0f);
    EXPECT_FLOAT_EQ (full.stages().getSatStage (true).getVolume(), 0.5f);

    // O2 at 100 with 3 dB drive: the false-first pair expects 0.57 and 0.045, the same figures the
    // soul stages expect at 0 dB drive without MOD.
    Configured o2 ({ { &P::paramO2Slider, 100.0f }, { &P::paramGainInSlider, 3.0f } });
    EXPECT_NEAR (o2.stages().getO2Stage (true, false).getVolume(), 0.68f, 1e-6f);
    EXPECT_NEAR (o2.stages().getO2Stage (true, true).getVolume(), 0.155f, 1e-6f);
    EXPECT_NEAR (o2.stages().getO2Stage (false, false).getVolume(), 0.57f, 1e-6f);
    EXPECT_NEAR (o2.stages().getO2Stage (false, true).getVolume(), 0.045f, 1e-6f);
}

TEST (ToneStages, OomphAndPoomph)
{
    // Oomph on at 30 Hz with 40 % smoothing.
    Configured on ({ { &P::paramOomphButton, 1.0f }, { &P::paramOomphSlider, 30.0f }, { &P::pOomphSmoothingSldr, 40.0f } });
    auto& peak = on.stages().getOomphFilter();
    EXPECT_FALSE (peak.isBypassed());
    EXPECT_FLOAT_EQ (peak.getTargetFrequency (0), 30.0f);
    EXPECT_NEAR (peak.getTargetGain (1), 1.406f, 1e-5f);
    EXPECT_NEAR (peak.getTargetQ (0), 0.55f, 1e-6f);
    // The band filters sit around the Oomph frequency: 30 × 1.618 ≈ 48.54 Hz and 30 / 1.618 ≈
    // 18.54 Hz.
    EXPECT_NEAR (on.stages().getBandFilter (0).frequencyHz, 48.54f, 1e-3f);
    EXPECT_NEAR (on.stages().getBandFilter (1).frequencyHz, 18.54f, 1e-2f);
    EXPECT_NEAR (on.stages().getBandFilter (1).gainOffsetDb, -2.0f, 1e-5f) << "40 % attenuation: -2 dB";
    // Drift is expected off on this band filter.
    EXPECT_FALSE (on.stages().getBandFilter (1).driftEnabled);

    // With the button off the filter is bypassed and band 0 does not follow the 30 Hz slider.
    Configured off ({ { &P::paramOomphSlider, 30.0f } });
    EXPECT_TRUE (off.stages().getOomphFilter().isBypassed());
    EXPECT_NEAR (off.stages().getBandFilter (0).frequencyHz, 16.18f, 1e-5f);

    // Poomph uses bands 2 and 3, and its divided frequency is written out as 82 / 1.618.
    Configured poomph ({ { &P::paramPoomphButton, 1.0f }, { &P::paramPoomphSlider, 82.0f }, { &P::pPoomphSmoothingSldr, 100.0f } });
    EXPECT_NEAR (poomph.stages().getPoomphFilter().getTargetGain (0), 1.7f, 1e-5f);
    EXPECT_NEAR (poomph.stages().getBandFilter (2).frequencyHz, 82.0f / 1.618f, 1e-3f);
    // At 100 % smoothing -5 dB, like -2 dB at 40 %: both fit -0.05 dB per percent.
    EXPECT_NEAR (poomph.stages().getBandFilter (3).gainOffsetDb, -5.0f, 1e-5f);
}

TEST (ToneStages, SweetPositions)
{
    struct Case { float sweet, fine, position; };
    // Sweet 0, 50 and 100 give positions 4.7, 35.75 and 100; the last case also sets the fine
    // offset to -5.
    const Case cases[] = { { 0.0f, 0.0f, 4.7f }, { 50.0f, 0.0f, 35.75f }, { 100.0f, -5.0f, 100.0f } };
    for (const auto& c : cases)
    {
        Configured p ({ { &P::pSweetSlider, c.sweet }, { &P::pSweetFineSlider, c.fine } });
        auto& mid = p.stages().getSweetModule (0);
        auto& side = p.stages().getSweetModule (1);
        auto& stereo = p.stages().getSweetModule (2);
        // Mid and side keep the position in band 2's gain step, while the stereo module keeps it
        // as its shelf position.
        EXPECT_NEAR (mid.bands[2].gainStep.load(), c.position, 0.01f) << c.sweet;
        EXPECT_NEAR (side.bands[2].gainStep.load(), c.position, 0.01f) << c.sweet;
        EXPECT_NEAR (stereo.shelfPosition.load(), c.position, 0.01f) << c.sweet;
        EXPECT_EQ (mid.bands[2].gainOffsetDb.load(), c.fine);
        // Soul amount is 19.9 % of the position: at 35.75 that is 19.9 × 0.3575 ≈ 7.11.
        EXPECT_NEAR (mid.soulAmount.load(), 19.9f * mid.bands[2].gainStep.load() / 100.0f, 1e-3f);
        // The side module's O2 amount equals its position.
        EXPECT_NEAR (side.o2Amount.load(), side.bands[2].gainStep.load(), 1e-3f);
    }
}

// Stages are switched by the id of one of their controls, in any letter case.
TEST (ToneStages, StageSwitchesTakeTheControlsIdsIgnoringCase)
{
    PluginProcessor p;
    // The knee stage turns off through its slider's id in upper case, which also clears the
    // clipper's knee flag.
    p.setParam ("VX_KORV_CLIP_KNEE_SLDR", false);
    EXPECT_FALSE (p.isStageEnabled (P::kneeStage));
    EXPECT_FALSE (p.getClipper().kneeEnabled.load());
    p.setParam (P::pSweetSlider, false);
    EXPECT_FALSE (p.isStageEnabled (P::sweetStage));
    // The mix slider's id must leave the four listed stages enabled.
    p.setParam ("vx_korv_mix_sldr", false);
    for (int stage : { P::oomphStage, P::poomphStage, P::o2Stage, P::saturationStage })
        EXPECT_TRUE (p.isStageEnabled (stage));
}
