// The building blocks allocate nothing in their per-block and per-sample calls once prepared,
// as long as blocks stay within the prepared size.

#include "dsp/AudioBufferUtils.h"
#include "processor/HClipper.h"
#include "equaliser/SweetConfiguration.h"
#include "processor/PluginProcessor.h"
#include "dsp/FractionalDelay.h"
#include "dsp/MDelayLine2.h"
#include "dsp/MIIR2.h"
#include "dsp/MasterGain.h"
#include "dsp/MixUtil.h"
#include "dsp/Ossel.h"
#include "dsp/OverSampling.h"
#include "dsp/SecondOrderIIRFilter.h"
#include "support/AllocationCounter.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

using testing_support::AllocationCounter;

TEST (NoAllocation, BuildingBlocksAfterPreparation)
{
    if (! AllocationCounter::available())
        GTEST_SKIP() << "allocation counting is not available in this build";

    {
        // The counter sees the framework's buffers.
        AllocationCounter probe;
        // A fresh 2×100 buffer must register in the probe; if it did not, the zero counts below
        // would prove nothing.
        juce::AudioBuffer<double> fresh (2, 100);
        fresh.setSample (1, 99, 1.0);
        EXPECT_GT (probe.count(), 0u);
        EXPECT_EQ (fresh.getSample (1, 99), 1.0);
    }

    // Every block is prepared for this spec before counting starts, and the rounds below stay
    // within its 512 samples and two channels.
    juce::dsp::ProcessSpec spec { 48000.0, 512, 2 };
    MIIR2 peak (MIIR2::peak);
    peak.prepare (spec, 0);
    MDelayLine2 delay (1024);
    delay.prepare (spec);
    FractionalDelay fractional (1024);
    fractional.prepare (spec);
    SecondOrderIIRFilter weighting (1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621);
    weighting.prepareToPlay (48000.0, 2);
    MasterGain gain;
    DSPMixer mixer;
    mixer.prepare (spec, 1.0);
    OverSampling os;
    os.prepare (spec);
    stk::Stk rates;
    // Both saturators share one stk::Stk; only stage is switched to the stage cascade.
    Ossel clip (&rates), stage (&rates);
    stage.setCascadeMode (Ossel::stageCascade);
    clip.prepare (48000.0);
    stage.prepare (48000.0);

    juce::AudioBuffer<double> block (2, 512), oversampled, copy;
    // Both output buffers are sized here, outside the counted region: process sizes oversampled on
    // its first call, and copyInto sizes copy.
    os.process (block, oversampled); // first call sizes the caller's buffer
    AudioBufferUtils::copyInto (block, copy);

    AllocationCounter counter;
    juce::Random random (5);
    for (int round = 0; round < 20; ++round)
    {
        // nextInt (512) gives 0 to 511, so n runs from 1 to 512.
        const int n = 1 + random.nextInt (512); // any length within the prepared maximum
        // avoidReallocating is true, so resizing within the original 512 samples reuses the
        // storage.
        block.setSize (2, n, false, false, true);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                block.setSample (c, i, random.nextDouble() - 0.5);

        // Filter settings change every round, so any coefficient recomputation also runs inside
        // the counted region.
        peak.setFilterFreq (100.0f + (float) round, -1.0f);
        peak.setQGain (1.5f, 2.0f);
        peak.process (block);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
            {
                delay.pushSample (c, block.getSample (c, i));
                block.setSample (c, i, delay.popSample (c));
            }
        delay.setDelay (round);
        // The fractional delay moves by 1.25 samples a round (3.75 in round 3), so its fractional
        // part varies.
        fractional.setDelay (round * 1.25);
        {
            // piece refers to block's own channel memory over n samples instead of copying it.
            juce::AudioBuffer<double> piece (block.getArrayOfWritePointers(), 2, 0, n);
            fractional.process (piece);
        }

        weighting.processBlock (block);
        gain.setTargetGain (0.5 + round * 0.01);
        gain.process (block);

        clip.setVolume (0.3f);
        stage.setVolume (0.6f);
        os.process (block, oversampled);
        // The oversampled block has 2n samples per channel, and each sample passes through both
        // saturators in place.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 2 * n; ++i)
            {
                auto& x = oversampled.getWritePointer (c)[i];
                clip.render (x, c);
                stage.render (x, c);
            }
        os.decimator (block, oversampled);

        AudioBufferUtils::copyInto (block, copy);
        // The processed block fills the mixer's wet buffer, while copy is the buffer the mixer
        // processes.
        AudioBufferUtils::copyInto (block, mixer.wetBuffer);
        mixer.setWetProportion (0.7);
        mixer.processBlock (copy);
    }
    EXPECT_EQ (counter.count(), 0u);
}

TEST (NoAllocation, EqualiserModulesAndClipperAfterPreparation)
{
    if (! AllocationCounter::available())
        GTEST_SKIP() << "allocation counting is not available in this build";

    const juce::dsp::ProcessSpec spec { 48000.0, 512, 2 };
    ManualClockDriftSource drift (3);
    std::vector<std::unique_ptr<HaldenModule>> modules;
    for (const auto& name : { SweetConfiguration::midName, SweetConfiguration::sideName, SweetConfiguration::stereoName })
    {
        auto m = std::make_unique<HaldenModule> (name, spec);
        m->setDriftSource (&drift);
        SweetConfiguration::configure (*m);
        m->prepareToPlay (spec);
        // These parameter changes are made before counting starts.
        m->parameterChanged (46, 60.0f);
        m->parameterChanged (48, 50.0f);
        modules.push_back (std::move (m));
    }
    HClipper clipper;
    clipper.setDriftSource (&drift);
    clipper.prepare (spec);
    clipper.thresholdDb = -6.0;

    juce::AudioBuffer<double> block (2, 512);
    juce::MidiBuffer midi;
    juce::Random random (7);

    AllocationCounter counter;
    for (int round = 0; round < 30; ++round)
    {
        const int n = 1 + random.nextInt (512);
        block.setSize (2, n, false, false, true);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                block.setSample (c, i, 1.5 * (random.nextDouble() - 0.5));
        drift.advance (40); // every drift timer fires
        for (auto& m : modules)
        {
            // Band three's gain step changes every round (0, 3, 6, up to 87) before the check on
            // band three runs.
            m->bands[2].gainStep = (float) round * 3.0f;
            m->checkTheStateOfBandThree (0.0f, -1.0f);
            m->processBlockInDouble (block, midi);
        }
        clipper.advanceDisplay (n);
        clipper.process (block);
    }
    EXPECT_EQ (counter.count(), 0u);
}

TEST (NoAllocation, MeteringAndLoudnessInTheProcessorsBlock)
{
    if (! AllocationCounter::available())
        GTEST_SKIP() << "allocation counting is not available in this build";

    PluginProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    block.clear();
    processor.processBlock (block, midi); // the first block may size the float conversion buffer

    juce::Random random (11);
    // Counting covers only the 50 rounds after that first block.
    AllocationCounter counter;
    for (int round = 0; round < 50; ++round)
    {
        const int n = 1 + random.nextInt (512);
        block.setSize (2, n, false, false, true);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                block.setSample (c, i, (float) (random.nextDouble() - 0.5));
        // The timer callback runs between blocks, so any allocation it makes is counted too.
        processor.timerCallback (8);
        processor.processBlock (block, midi);
    }
    EXPECT_EQ (counter.count(), 0u);
}

TEST (NoAllocation, ProcessorBlockInEverySwitchCombination)
{
    if (! AllocationCounter::available())
        GTEST_SKIP() << "allocation counting is not available in this build";

    using P = PluginProcessor;
    const juce::String* switches[] = { &P::pOsButton, &P::paramSweetButton, &P::paramO2Button, &P::paramOomphButton,
                                       &P::paramPoomphButton, &P::paramSatPosBtn, &P::paramRoutSwitchButton,
                                       &P::pClipperButton, &P::paramDeltaButton, &P::pPhaseBtn };
    // There are ten switches, so numSwitches is 10.
    constexpr int numSwitches = (int) std::size (switches);

    for (int channels : { 1, 2 })
    {
        PluginProcessor processor;
        // The channel layout must be accepted before preparation, or the test stops for this
        // channel count.
        ASSERT_TRUE (testing_support::setChannels (processor, channels));
        for (auto* id : { &P::paramSaturationSlider, &P::paramO2Slider, &P::pSweetSlider, &P::pOomphSmoothingSldr, &P::pPoomphSmoothingSldr })
        {
            auto* p = processor.getValueTreeState().getParameter (*id);
            p->setValueNotifyingHost (0.6f);
        }
        // Sliders are set off their defaults before prepareToPlay, which uses 256-sample blocks.
        processor.prepareToPlay (48000.0, 256);

        juce::AudioBuffer<double> block (channels, 256);
        juce::MidiBuffer midi;
        juce::Random random (13);
        auto fill = [&] (int n)
        {
            block.setSize (channels, n, false, false, true);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < n; ++i)
                    block.setSample (c, i, random.nextDouble() - 0.5);
        };
        fill (256);
        // A first full block is processed outside any counter.
        processor.processBlock (block, midi);

        std::size_t allocations = 0;
        // 3 << 10 gives 3072 combinations. The low ten bits switch each parameter on or off, and
        // the bits above (0 to 2) choose the oversampling type. For example, 2049 turns on only
        // the first switch, with type 2.
        for (int combination = 0; combination < (3 << numSwitches); ++combination)
        {
            for (int s = 0; s < numSwitches; ++s)
                processor.getValueTreeState().getParameter (*switches[s])->setValueNotifyingHost (((combination >> s) & 1) != 0 ? 1.0f : 0.0f);
            auto* type = processor.getValueTreeState().getParameter (P::pOsTypeSlider);
            type->setValueNotifyingHost (type->convertTo0to1 ((float) (combination >> numSwitches)));

            fill (1 + random.nextInt (256));
            // The counter lives only around processBlock, so the parameter changes above are not
            // counted.
            AllocationCounter counter;
            processor.processBlock (block, midi);
            // Counts add up over every combination and are checked once per channel count.
            allocations += counter.count();
        }
        EXPECT_EQ (allocations, 0u) << channels << " channel(s)";
    }
}
