// The block-ramped gain, the dry/wet mixer and the buffer copy.

#include "dsp/AudioBufferUtils.h"
#include "dsp/MasterGain.h"
#include "dsp/MixUtil.h"

#include <gtest/gtest.h>

namespace
{
// Fills every channel with one value, so that each expected output of a gain or mix is a single
// number.
juce::AudioBuffer<double> constant (int channels, int samples, double value)
{
    juce::AudioBuffer<double> b (channels, samples);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (b.getWritePointer (c), value, samples);
    return b;
}
} // namespace

TEST (MasterGain, RampsAcrossOneBlockAndStartsTheNextAtTheTarget)
{
    MasterGain gain;
    gain.setTargetGain (0.5);
    auto first = constant (2, 4, 1.0);
    gain.process (first); // fades in from silence: 0, 0.125, 0.25, 0.375
    EXPECT_DOUBLE_EQ (first.getSample (1, 3), 0.375);

    // The ramp starts from the previous gain, 0.5, and steps (1.0 - 0.5) / 4 = 0.125 per sample,
    // so the target is not reached inside the block.
    gain.setTargetGain (1.0);
    auto b = constant (2, 4, 1.0);
    gain.process (b);
    const double expected[] = { 0.5, 0.625, 0.75, 0.875 };
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ (b.getSample (c, i), expected[i]);

    // With the ramp done, the block runs at the target: 1.0 × 2.0.
    auto steady = constant (1, 3, 2.0);
    gain.process (steady);
    EXPECT_DOUBLE_EQ (steady.getSample (0, 0), 2.0);
}

TEST (MasterGain, SkipsEmptyAndSilentBlocksButStillReachesTheTarget)
{
    MasterGain gain;
    gain.setTargetGain (0.25);
    juce::AudioBuffer<double> empty (2, 0);
    gain.process (empty);
    // Even an empty block takes the previous gain to the target, so no ramp is left over.
    EXPECT_DOUBLE_EQ (gain.getPreviousGain(), 0.25);

    gain.setTargetGain (0.5);
    juce::AudioBuffer<double> silent (2, 8);
    silent.clear();
    gain.process (silent);
    // The silent block keeps its cleared flag, yet the gain still lands on 0.5.
    EXPECT_TRUE (silent.hasBeenCleared());
    EXPECT_DOUBLE_EQ (gain.getPreviousGain(), 0.5);

    auto b = constant (1, 2, 1.0);
    gain.process (b);
    // With no ramp pending, both samples get the flat 0.5.
    EXPECT_DOUBLE_EQ (b.getSample (0, 0), 0.5);
    EXPECT_DOUBLE_EQ (b.getSample (0, 1), 0.5);
}

TEST (MasterGain, DecibelConversion)
{
    // -100 dB gives exactly zero, not 10^-5.
    EXPECT_DOUBLE_EQ (MasterGain::decibelsToGain (-100.0f), 0.0);
    EXPECT_DOUBLE_EQ (MasterGain::decibelsToGain (0.0f), 1.0);
    // The conversion is done in float, so the expected value is the float power widened to double.
    EXPECT_DOUBLE_EQ (MasterGain::decibelsToGain (-6.0f), (double) std::pow (10.0f, -0.3f));
}

TEST (DSPMixer, WetOneGivesTheWetSignalAndWetZeroTheDryAfterTheRamp)
{
    struct Case { double wet; double expected; };
    // The mix is linear: wet 0.5 gives 0.5 × 0.25 + 0.5 × 1.0 = 0.625.
    for (const auto& c : { Case { 1.0, 0.25 }, Case { 0.0, 1.0 }, Case { 0.5, 0.625 } })
    {
        DSPMixer mixer;
        mixer.prepare ({ 48000.0, 512, 2 }, 1.0);
        mixer.setWetProportion (c.wet);

        // A prepare jumps to the proportion; a change after it ramps over 50 ms (2400 samples).
        juce::AudioBuffer<double> dry;
        // Six blocks of 512 make 3072 samples, past the 2400-sample ramp, so the last block reads
        // the settled mix.
        for (int block = 0; block < 6; ++block)
        {
            dry = constant (2, 512, 1.0);
            AudioBufferUtils::copyInto (constant (2, 512, 0.25), mixer.wetBuffer);
            mixer.processBlock (dry);
        }
        EXPECT_EQ (dry.getNumSamples(), 512);
        EXPECT_NEAR (dry.getSample (0, 511), c.expected, 1e-12) << "wet " << c.wet;
        EXPECT_NEAR (dry.getSample (1, 0), c.expected, 1e-12) << "wet " << c.wet;
    }
}

// The chain makes the dry block only while the mix hears it: at fully processed with no glide the
// mix is the wet block itself; a move away from it, and the glide back, need the dry block.
TEST (DSPMixer, NeedsTheDryBlockExactlyWhileItIsHeard)
{
    DSPMixer mixer;
    mixer.prepare ({ 48000.0, 512, 2 }, 1.0);
    EXPECT_FALSE (mixer.needsDry()) << "fully processed after a prepare";

    const auto run = [&] (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            auto dry = constant (2, 512, 1.0);
            AudioBufferUtils::copyInto (constant (2, 512, 0.25), mixer.wetBuffer);
            mixer.processBlock (dry);
        }
    };
    mixer.setWetProportion (0.8);
    EXPECT_TRUE (mixer.needsDry());
    mixer.setWetProportion (1.0);
    EXPECT_TRUE (mixer.needsDry()) << "the glide back to fully processed still hears the dry block";
    run (4); // 2048 samples: the 50 ms glide (2400) is still under way
    EXPECT_TRUE (mixer.needsDry());
    // A fifth block brings the total to 2560 samples, past 2400, so the glide has ended and the
    // dry block is no longer heard.
    run (1);
    EXPECT_FALSE (mixer.needsDry());

    DSPMixer halfway;
    // Preparing at 0.5 jumps straight there, and half of what is heard is the dry block.
    halfway.prepare ({ 48000.0, 512, 2 }, 0.5);
    EXPECT_TRUE (halfway.needsDry());
}

TEST (CopyInto, TakesTheSourceShapeAndItsSilence)
{
    juce::AudioBuffer<double> destination (2, 1024);
    destination.clear();
    destination.setSample (0, 0, 5.0);

    auto source = constant (1, 100, 0.5);
    // The destination takes the source's one channel and 100 samples, so its second channel and
    // the 5.0 are gone.
    AudioBufferUtils::copyInto (source, destination);
    EXPECT_EQ (destination.getNumChannels(), 1);
    EXPECT_EQ (destination.getNumSamples(), 100);
    EXPECT_EQ (destination.getSample (0, 99), 0.5);

    juce::AudioBuffer<double> silent (2, 64);
    silent.clear();
    // A cleared source leaves the destination all zero at the new length of 64.
    AudioBufferUtils::copyInto (silent, destination);
    EXPECT_EQ (destination.getNumSamples(), 64);
    EXPECT_EQ (destination.getMagnitude (0, 64), 0.0);
}
