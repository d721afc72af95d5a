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
    // Every setting is written before prepareToPlay, so the preparation at 48 kHz with 512-sample
    // blocks reads them all; the ids are passed by address because the processor's parameter ids
    // are static strings.
    explicit Configured (std::initializer_list<std::pair<const juce::String*, float>> settings)
    {
        for (const auto& [id, value] : settings)
            setPlain (processor, *id, value);
        processor.prepareToPlay (48000.0, 512);
    }
    // The reference points into this object's processor and is valid only while the Configured
    // lives.
    ChainStages& stages() { return processor.getStages(); }
    PluginProcessor processor;
};
} // namespace

TEST (ChainStages, SoulVolumesFollowTheDriveAndMod)
{
    // Drive maps linearly between -6 and 0 dB and is held above 0: at -3 dB with MOD off, 0.0225,
    // 0.385 and -3.05 are the midpoints of the -6 and 0 dB rows, and 24 dB gives the 0 dB row
    // again.
    struct Case { float drive, mod, stageB, stageA, trimDb; };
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
        Configured p ({ { &P::paramGainInSlider, c.drive }, { &P::paramModButton, c.mod } });
        EXPECT_NEAR (p.stages().soul.getSaturator (true).getVolume(), c.stageB, 1e-6f) << c.drive << " dB, MOD " << c.mod;
        EXPECT_NEAR (p.stages().soul.getSaturator (false).getVolume(), c.stageA, 1e-6f) << c.drive << " dB, MOD " << c.mod;
        EXPECT_NEAR (p.stages().soul.getTrimDb(), c.trimDb, 1e-5f) << c.drive << " dB, MOD " << c.mod;
    }
}

TEST (ChainStages, MainSaturationAndO2Volumes)
{
    // The saturation amount is split across the pair: up to 1 it goes to the first saturator (0.5
    // gives 0.5 and 0), and the excess goes to the second (1.5 gives 1.0 and 0.5).
    Configured half ({ { &P::paramSaturationSlider, 0.5f } });
    EXPECT_FLOAT_EQ (half.stages().saturation.getSaturator (false).getVolume(), 0.5f);
    EXPECT_FLOAT_EQ (half.stages().saturation.getSaturator (true).getVolume(), 0.0f);

    Configured full ({ { &P::paramSaturationSlider, 1.5f } });
    EXPECT_FLOAT_EQ (full.stages().saturation.getSaturator (false).getVolume(), 1.0f);
    EXPECT_FLOAT_EQ (full.stages().saturation.getSaturator (true).getVolume(), 0.5f);

    // The two saturators addressed with false read 0.57 and 0.045, the soul values at 0 dB and
    // above, which a 3 dB drive also reaches.
    Configured o2 ({ { &P::paramO2Slider, 100.0f }, { &P::paramGainInSlider, 3.0f } });
    EXPECT_NEAR (o2.stages().o2.getSaturator (true, false).getVolume(), 0.68f, 1e-6f);
    EXPECT_NEAR (o2.stages().o2.getSaturator (true, true).getVolume(), 0.155f, 1e-6f);
    EXPECT_NEAR (o2.stages().o2.getSaturator (false, false).getVolume(), 0.57f, 1e-6f);
    EXPECT_NEAR (o2.stages().o2.getSaturator (false, true).getVolume(), 0.045f, 1e-6f);
}

TEST (ChainStages, OomphAndPoomph)
{
    // From these three settings: 30 Hz gives a 30 × 1.618 = 48.54 Hz shape and a 30 / 1.618 =
    // 18.54 Hz attenuation filter, and smoothing scales the attenuation by -0.05 dB per percent.
    Configured on ({ { &P::paramOomphButton, 1.0f }, { &P::paramOomphSlider, 30.0f }, { &P::pOomphSmoothingSldr, 40.0f } });
    auto& peak = on.stages().oomph.getPeakFilter();
    EXPECT_FALSE (peak.isBypassed());
    EXPECT_FLOAT_EQ (peak.getTargetFrequency (0), 30.0f);
    EXPECT_NEAR (peak.getTargetGain (1), 1.406f, 1e-5f);
    EXPECT_NEAR (peak.getTargetQ (0), 0.55f, 1e-6f);
    EXPECT_NEAR (on.stages().oomph.getShapeFilter().frequencyHz, 48.54f, 1e-3f);
    EXPECT_NEAR (on.stages().oomph.getAttenuationFilter().frequencyHz, 18.54f, 1e-2f);
    EXPECT_NEAR (on.stages().oomph.getAttenuationFilter().gainOffsetDb, -2.0f, 1e-5f) << "40 % attenuation: -2 dB";
    EXPECT_FALSE (on.stages().oomph.getAttenuationFilter().driftEnabled);

    // With the button off the peak is bypassed, and the shape filter sits at 16.18 Hz rather than
    // following the 30 Hz slider.
    Configured off ({ { &P::paramOomphSlider, 30.0f } });
    EXPECT_TRUE (off.stages().oomph.getPeakFilter().isBypassed());
    EXPECT_NEAR (off.stages().oomph.getShapeFilter().frequencyHz, 16.18f, 1e-5f);

    // Poomph divides by 1.618 for its shape filter, where Oomph multiplies; 100 % smoothing gives
    // -5 dB, consistent with Oomph's -2 dB at 40 %.
    Configured poomph ({ { &P::paramPoomphButton, 1.0f }, { &P::paramPoomphSlider, 82.0f }, { &P::pPoomphSmoothingSldr, 100.0f } });
    EXPECT_NEAR (poomph.stages().poomph.getPeakFilter().getTargetGain (0), 1.7f, 1e-5f);
    EXPECT_NEAR (poomph.stages().poomph.getShapeFilter().frequencyHz, 82.0f / 1.618f, 1e-3f);
    EXPECT_NEAR (poomph.stages().poomph.getAttenuationFilter().gainOffsetDb, -5.0f, 1e-5f);
}

TEST (ChainStages, SweetPositions)
{
    struct Case { float sweet, fine, position; };
    // The slider-to-position map is not linear: 50 gives 35.75, not the midpoint 52.35 of 4.7 and
    // 100; the fine control moves only the dB offset, never the position.
    const Case cases[] = { { 0.0f, 0.0f, 4.7f }, { 50.0f, 0.0f, 35.75f }, { 100.0f, -5.0f, 100.0f } };
    for (const auto& c : cases)
    {
        Configured p ({ { &P::pSweetSlider, c.sweet }, { &P::pSweetFineSlider, c.fine } });
        auto& mid = p.stages().sweet.getModule (0);
        auto& side = p.stages().sweet.getModule (1);
        auto& stereo = p.stages().sweetStereo.getModule (0);
        EXPECT_NEAR (mid.bands[2].gainStep.load(), c.position, 0.01f) << c.sweet;
        EXPECT_NEAR (side.bands[2].gainStep.load(), c.position, 0.01f) << c.sweet;
        EXPECT_NEAR (stereo.shelfPosition.load(), c.position, 0.01f) << c.sweet;
        EXPECT_EQ (mid.bands[2].gainOffsetDb.load(), c.fine);
        // The soul amount is 19.9 per 100 of position (19.9 at position 100), while the side's O2
        // amount equals the position itself.
        EXPECT_NEAR (mid.soulAmount.load(), 19.9f * mid.bands[2].gainStep.load() / 100.0f, 1e-3f);
        EXPECT_NEAR (side.o2Amount.load(), side.bands[2].gainStep.load(), 1e-3f);
    }
}

TEST (ChainStages, StageSwitchesTakeTheControlsIdsIgnoringCase)
{
    PluginProcessor p;
    // An id typed in a different case from the one the processor uses still reaches its parameter;
    // a false value turns off the stage and the clipper's knee flag.
    p.setParam ("VX_KORV_CLIP_KNEE_SLDR", false);
    EXPECT_FALSE (p.isStageEnabled (P::kneeStage));
    EXPECT_FALSE (p.getClipper().kneeEnabled.load());
    p.setParam (P::pSweetSlider, false);
    EXPECT_FALSE (p.isStageEnabled (P::sweetStage));
    // Switching off the mix control must leave each of these four stages enabled.
    p.setParam ("vx_korv_mix_sldr", false);
    for (int stage : { P::oomphStage, P::poomphStage, P::o2Stage, P::saturationStage })
        EXPECT_TRUE (p.isStageEnabled (stage));
}

TEST (ChainStages, ResetForgetsEverythingTheStageHeard)
{
    // Every stage with settings away from the defaults; one pair of processors per stage: one
    // stage hears loud noise, the other silence; both are reset and hear the same programme.
    // Nothing of the noise may come through.
    const std::initializer_list<std::pair<const juce::String*, float>> settings {
        { &P::paramGainInSlider, 6.0f }, { &P::paramSaturationSlider, 1.2f }, { &P::paramO2Slider, 80.0f },
        { &P::paramOomphButton, 1.0f }, { &P::pOomphSmoothingSldr, 50.0f }, { &P::paramPoomphButton, 1.0f },
        { &P::pPoomphSmoothingSldr, 50.0f }, { &P::pSweetSlider, 70.0f }, { &P::paramMixSlider, 0.3f },
        { &P::paramClipperSlider, -6.0f }, { &P::pOsTypeSlider, 2.0f },
    };
    const auto loud = noise<double> (2, 4096, 7);
    const auto programme = noise<double> (2, 2048, 9);

    for (size_t i = 0; i < 10; ++i)
    {
        // Each processor gets its own manual clock, never advanced here, so drift cannot make the
        // two stages differ.
        ManualClockDriftSource usedClock, freshClock;
        Configured used (settings), fresh (settings);
        used.processor.setDriftSource (&usedClock);
        fresh.processor.setDriftSource (&freshClock);
        auto& usedStage = *used.stages().inOrder()[i];
        auto& freshStage = *fresh.stages().inOrder()[i];

        // The single block is filled with noise for the used stage, then cleared and reused, so
        // the fresh stage hears only silence over the same eight blocks.
        for (int start = 0; start < loud.getNumSamples(); start += 512)
        {
            juce::AudioBuffer<double> block (2, 512);
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, loud, c, start, 512);
            usedStage.process (block);
            block.clear();
            freshStage.process (block);
        }
        usedStage.reset();
        freshStage.reset();

        // After the reset both copies of the programme must come out bit for bit equal, so any
        // residue of the noise fails at its sample.
        for (int start = 0; start < programme.getNumSamples(); start += 512)
        {
            juce::AudioBuffer<double> a (2, 512), b (2, 512);
            for (int c = 0; c < 2; ++c)
            {
                a.copyFrom (c, 0, programme, c, start, 512);
                b.copyFrom (c, 0, programme, c, start, 512);
            }
            usedStage.process (a);
            freshStage.process (b);
            for (int c = 0; c < 2; ++c)
                for (int s = 0; s < 512; ++s)
                    ASSERT_EQ (a.getSample (c, s), b.getSample (c, s)) << "stage " << i << ", sample " << start + s;
        }
    }
}
