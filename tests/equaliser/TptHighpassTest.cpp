// The shelf and air bands' high-pass against the framework's state-variable filter it replaces.

#include "equaliser/TptHighpass.h"

#include <gtest/gtest.h>

#include <cstring>

TEST (TptHighpass, GivesTheFrameworkFiltersBitsBlockAfterBlock)
{
    // One, two and three channels (a pair side by side and one alone), cutoffs moved between
    // blocks as the equaliser moves them, and a quiet stretch where the state snaps to zero.
    juce::Random random (8);
    for (const juce::uint32 channels : { 1u, 2u, 3u })
    {
        SCOPED_TRACE (channels);
        const juce::dsp::ProcessSpec spec { 96000.0, 512, channels };
        juce::dsp::StateVariableTPTFilter<double> framework;
        framework.setType (juce::dsp::StateVariableTPTFilterType::highpass);
        framework.setResonance (1.0 / std::sqrt (2.0));
        framework.prepare (spec);
        TptHighpass ours;
        ours.setResonance (1.0 / std::sqrt (2.0));
        ours.prepare (spec);

        for (int block = 0; block < 8; ++block)
        {
            const double cutoff = 200.0 + 2500.0 * block;
            framework.setCutoffFrequency (cutoff);
            ours.setCutoffFrequency (cutoff);
            const int n = 64 + 61 * block;
            juce::AudioBuffer<double> a ((int) channels, n);
            for (int c = 0; c < (int) channels; ++c)
                for (int i = 0; i < n; ++i)
                    a.setSample (c, i, block == 5 ? 1.0e-12 : 2.0 * random.nextDouble() - 1.0);
            juce::AudioBuffer<double> b (a);
            juce::dsp::AudioBlock<double> blockA (a);
            framework.process (juce::dsp::ProcessContextReplacing<double> (blockA));
            ours.process (juce::dsp::AudioBlock<double> (b));
            for (int c = 0; c < (int) channels; ++c)
                ASSERT_EQ (0, std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (double) * (size_t) n)) << "block " << block;
            EXPECT_EQ (ours.getCutoffFrequency(), framework.getCutoffFrequency());
        }
    }
}
