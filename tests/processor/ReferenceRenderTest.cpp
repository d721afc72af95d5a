// The sound, pinned: short renders of a fixed programme in representative settings, compared with
// stored references, so an optimisation or a refactoring proves it changed nothing audible. The
// drift runs on a seeded generator with a clock that moves with the blocks.
//
// After an intended change of the sound, write new references with
//   BRENMOOR_WRITE_REFERENCES=1 build/tests/brenmoor_tests --gtest_filter='ReferenceRender*'
// and say in the commit why the sound changed.

#include "programme/DemoProgramme.h"
#include "support/ChainFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace testing_support;
using P = PluginProcessor;

namespace
{
// Stored samples may differ by rounding between compilers; anything audible is far larger.
constexpr double tolerance = 1.0e-5;
constexpr int renderSamples = 12000; // a quarter of a second at 48 kHz
constexpr int keepEvery = 50;        // the stored samples: every 50th, from each channel

struct ReferenceCase
{
    const char* name;
    Settings settings;
};

const std::vector<ReferenceCase>& cases()
{
    static const std::vector<ReferenceCase> table {
        { "defaults", {} },
        { "every-stage-vint",
          { { &P::paramSaturationSlider, 0.8f }, { &P::paramSweetButton, 1.0f }, { &P::pSweetSlider, 50.0f },
            { &P::paramO2Button, 1.0f }, { &P::paramO2Slider, 60.0f }, { &P::paramOomphButton, 1.0f },
            { &P::paramOomphSlider, 30.0f }, { &P::pOomphSmoothingSldr, 40.0f }, { &P::paramPoomphButton, 1.0f },
            { &P::paramPoomphSlider, 60.0f }, { &P::pPoomphSmoothingSldr, 40.0f }, { &P::pClipperButton, 1.0f },
            { &P::paramClipperSlider, -4.0f }, { &P::pKneeSlider, 4.0f }, { &P::paramMixSlider, 0.25f } } },
        { "hd-post-route-input-saturation",
          { { &P::pOsTypeSlider, 2.0f }, { &P::paramGainInSlider, 9.0f }, { &P::paramSaturationSlider, 1.5f },
            { &P::paramSatPosBtn, 1.0f }, { &P::paramRoutSwitchButton, 1.0f }, { &P::paramMainOutSlider, -4.0f },
            { &P::paramMixSlider, 0.5f }, { &P::paramModButton, 1.0f } } },
        { "int-dual-mono-clipper-delta",
          { { &P::pOsTypeSlider, 1.0f }, { &P::pDualMonoBtn, 1.0f }, { &P::paramPoomphButton, 1.0f },
            { &P::pClipperButton, 1.0f }, { &P::paramClipperSlider, -9.0f }, { &P::pClipperOutGainSlider, 3.0f },
            { &P::paramDeltaButton, 1.0f } } },
        { "no-oversampling-sweet-full",
          { { &P::pOsButton, 0.0f }, { &P::paramSweetButton, 1.0f }, { &P::pSweetSlider, 100.0f },
            { &P::pSweetFineSlider, 3.0f }, { &P::pPhaseBtn, 1.0f } } },
    };
    return table;
}

juce::AudioBuffer<double> programmeInput()
{
    const auto mix = programme::makeDemoMix (48000.0, (double) renderSamples / 48000.0);
    juce::AudioBuffer<double> input (2, renderSamples);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < renderSamples; ++i)
            input.setSample (c, i, (double) mix.getSample (c, juce::jmin (i, mix.getNumSamples() - 1)));
    return input;
}

juce::File referenceFile (const char* name)
{
    return juce::File (BRENMOOR_REFERENCE_FOLDER).getChildFile (juce::String (name) + ".txt");
}

juce::Array<double> keptSamples (const juce::AudioBuffer<double>& output)
{
    juce::Array<double> kept;
    for (int c = 0; c < output.getNumChannels(); ++c)
        for (int i = 0; i < output.getNumSamples(); i += keepEvery)
            kept.add (output.getSample (c, i));
    return kept;
}

class ReferenceRender : public ::testing::TestWithParam<size_t>
{
};
} // namespace

TEST_P (ReferenceRender, MatchesTheStoredRender)
{
    const auto& c = cases()[GetParam()];
    Chain chain (c.settings);
    chain.clock.setSeed (2024);
    const auto kept = keptSamples (chain.run (programmeInput()));

    const auto file = referenceFile (c.name);
    if (std::getenv ("BRENMOOR_WRITE_REFERENCES") != nullptr)
    {
        juce::StringArray lines;
        for (auto v : kept)
            lines.add (juce::String::formatted ("%.12g", v));
        ASSERT_TRUE (file.replaceWithText (lines.joinIntoString ("\n") + "\n")) << file.getFullPathName();
        return;
    }

    juce::StringArray stored;
    stored.addLines (file.loadFileAsString());
    stored.removeEmptyStrings();
    ASSERT_EQ (stored.size(), kept.size()) << "no reference at " << file.getFullPathName();

    int differing = 0;
    for (int i = 0; i < kept.size(); ++i)
    {
        const double expected = stored[i].getDoubleValue();
        if (std::abs (kept[i] - expected) > tolerance && ++differing <= 5)
            ADD_FAILURE() << c.name << ": stored sample " << i << " is " << expected << ", the render gives " << kept[i];
    }
    EXPECT_EQ (differing, 0);
}

INSTANTIATE_TEST_SUITE_P (Settings,
                          ReferenceRender,
                          ::testing::Range<size_t> (0, cases().size()),
                          [] (const auto& testInfo)
                          {
                              auto name = juce::String (cases()[testInfo.param].name).replaceCharacter ('-', '_');
                              return name.toStdString();
                          });
