// The parameter set as the host sees it: order, IDs, names, ranges, steps, skews, defaults and
// the text of each default.

#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

namespace
{
// One parameter as a host should read it: its ID, its display name, its plain range with step and
// skew, its default in plain units, and the text shown at that default.
struct Row
{
    const char* id;
    const char* name;
    // These are plain units, compared field by field with the parameter's NormalisableRange. A
    // skew of 1 is linear, and an interval of 1 on a 0 to 1 range makes a two-state switch.
    float start, end, interval, skew, defaultValue;
    const char* defaultText;
};

// Rows follow the host's index order, because the test reads row i for parameter i. Moving or
// inserting a row misaligns every row after it. OS SW is the one two-state switch whose default is
// 1, so it shows "ON".
const Row hostOrder[] = {
    { "vx_korv_infodump_btn", "InfoDump", 0, 1, 1, 1, 0, " " },
    { "vx_korv_bypass_btn", "Bypass", 0, 1, 1, 1, 0, "OFF" },
    { "vx_korv_phase_btn", "Polarity Flip", 0, 1, 1, 1, 0, "OFF" },
    { "vx_korv_ostype_btn", "OS Type", 0, 2, 1, 1, 0, "VINT." },
    { "vx_korv_os_btn", "OS SW", 0, 1, 1, 1, 1, "ON" },
    { "vx_korv_delta_Btn", "Delta", 0, 1, 1, 1, 0, "OFF" },
    { "vx_korv_o2_btn", "O2 SW", 0, 1, 1, 1, 0, "OFF" },
    { "vx_korv_oomph_btn", "Oomph SW", 0, 1, 1, 1, 0, "OFF" },
    { "vx_korv_poomph_btn", "Poomph SW", 0, 1, 1, 1, 0, "OFF" },
    { "vx_korv_satpos_btn", "Sat. @ ", 0, 1, 1, 1, 0, "OUTPUT" },
    { "vx_korv_routswitch_btn", "Route SW", 0, 1, 1, 1, 0, "Pre" },
    { "vx_korv_sweet_btn", "Sweet SW", 0, 1, 1, 1, 0, "OFF" },
    { "vx_korv_mod_sldr", "MOD", 0, 1, 1, 1, 0, "OFF" },
    { "vx_korv_saturation_sldr", "Sat", 0, 1.5f, 0.00001f, 0.635f, 0, "0.0 %" },
    { "vx_korv_oomph_sldr", "Oomph", 10, 45, 0.1f, 1, 10, "10.0Hz" },
    { "vx_korv_poomph_sldr", "Poomph", 45, 82, 0.1f, 1, 45, "45.0Hz" },
    { "vx_korv_gainin_sldr", "IN Drive", -6, 24, 0.01f, 0.425f, 0, "0.0 dB" },
    { "vx_korv_mix_sldr", "Mix", 0, 1, 0.01f, 1, 0, "0.0 %D" },
    { "vx_korv_mainout_sldr", "Main Out", -24, 6, 0.01f, 3.1f, 0, "0.0 dB" },
    { "vx_korv_o2_sldr", "O2", 0, 100, 0.1f, 1, 0, "0.0%" },
    { "vx_korv_clipper_sldr", "Clip", -18, 0, 0.1f, 1, 0, "0.0dB" },
    { "vx_korv_sweet_sldr", "Sweet", 0, 100, 0.1f, 1, 0, "0.0%" },
    { "vx_korv_sweetfine_sldr", "Sweet FT", -5, 5, 0.1f, 1, 0, "0.0dB" },
    { "vx_korv_clipper_btn", "Clip SW", 0, 1, 0.1f, 1, 0, "OFF" },
    { "vx_korv_clipperoutgain_sldr", "Clip Out", -18, 9, 0.1f, 1, 0, "0.0 dB" },
    { "vx_korv_dualmono_btn", "Dual Mono", 0, 1, 0.1f, 1, 0, "OFF" },
    { "vx_korv_oomphsmoothing_sldr", "Oomph Attn", 0, 100, 1, 1, 0, "0 %" },
    { "vx_korv_poomphsmoothing_sldr", "Poomph Attn", 0, 100, 1, 1, 0, "0 %" },
    { "vx_korv_clip_knee_sldr", "Clip Knee", 0, 8.5f, 0.1f, 1, 0, "0 dB" },
};
} // namespace

TEST (ParameterCatalogue, HostSeesTwentyNineParametersInOrder)
{
    PluginProcessor processor;
    const auto& params = processor.getParameters();
    // This stops the test if the count differs, so the loop below never reads past the table's 29
    // rows.
    ASSERT_EQ (params.size(), 29);

    for (int i = 0; i < 29; ++i)
    {
        SCOPED_TRACE (hostOrder[i].id);
        const auto& row = hostOrder[i];
        // The cast gives null for a parameter of any other class, such as a bool or choice
        // parameter. So even the switches must be built as float parameters.
        auto* p = dynamic_cast<juce::AudioParameterFloat*> (params[i]);
        ASSERT_NE (p, nullptr) << "every parameter is a float parameter";

        EXPECT_EQ (p->getParameterID(), row.id);
        // A limit of 100 characters is longer than any name here, so the full name is compared.
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_EQ (p->getLabel(), "");
        EXPECT_FLOAT_EQ (p->range.start, row.start);
        EXPECT_FLOAT_EQ (p->range.end, row.end);
        EXPECT_FLOAT_EQ (p->range.interval, row.interval);
        EXPECT_FLOAT_EQ (p->range.skew, row.skew);
        EXPECT_FALSE (p->range.symmetricSkew);
        // The default is stored normalised. Converting it back through the range checks both the
        // default and that the range maps it exactly.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (static_cast<juce::AudioProcessorParameter*> (p)->getDefaultValue()), row.defaultValue);
        // On a freshly built processor, the current plain value must equal the default.
        EXPECT_FLOAT_EQ (p->get(), row.defaultValue);
        // Each parameter's own text function formats its default value. For example, Mix at 0
        // shows "0.0 %D" and InfoDump shows a single space.
        EXPECT_EQ (p->getCurrentValueAsText(), row.defaultText);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_FALSE (p->isOrientationInverted());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        // The processor's ID list and its static lookup must both agree with host order, so code
        // that indexes by either reaches the same parameter.
        EXPECT_EQ (processor.getParameterIds()[i], row.id);
        EXPECT_EQ (PluginProcessor::parameterIndexOf (row.id), i);
    }

    // Outside AAX, the gain-reduction parameter is not registered with the value tree state at
    // all.
    EXPECT_EQ (processor.getValueTreeState().getParameter (PluginProcessor::pAAXgrParam), nullptr);
}

// The mirror is read through ParamIndex values cast from host indices. That only lines up if the
// ParamIndex enum follows host order and each mirror starts at the host-visible default.
TEST (ParameterCatalogue, MirrorsStartAtTheDefaults)
{
    PluginProcessor processor;
    for (int i = 0; i < 29; ++i)
        EXPECT_FLOAT_EQ (processor.mirror ((ParamIndex::Index) i), hostOrder[i].defaultValue) << hostOrder[i].id;
}

TEST (ParameterCatalogue, GainReductionValueExistsOnlyUnderAAX)
{
    // The next processor constructed then behaves as an AAX instance and gains a thirtieth
    // parameter after the 29 regular ones.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
    {
        PluginProcessor processor;
        ASSERT_EQ (processor.getParameters().size(), 30);
        auto* gr = dynamic_cast<juce::AudioParameterFloat*> (processor.getParameters()[29]);
        ASSERT_NE (gr, nullptr);
        EXPECT_EQ (gr->getParameterID(), "vx_veyra_gainreduction_val");
        EXPECT_EQ (gr->getName (100), "GR");
        EXPECT_FLOAT_EQ (gr->range.interval, 0.001f);
        // The value starts at 1, read in steps of 0.001, and its text at that default is a bare
        // "1".
        EXPECT_FLOAT_EQ (gr->get(), 1.0f);
        EXPECT_EQ (gr->getCurrentValueAsText(), "1");
        // This category lets an AAX host treat the parameter as a gain-reduction meter rather than
        // an ordinary control.
        EXPECT_EQ (gr->getCategory(), juce::AudioProcessorParameter::compressorLimiterGainReductionMeter);
    }
    // The wrapper type is reset so that processors built by later tests in the same run are not
    // AAX instances.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
}
