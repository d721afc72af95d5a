// What each parameter shows for a value, and what typed text becomes, read through the
// parameter objects exactly as a host's text entry uses them.

#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

using testing_support::parameter;

namespace
{
struct ShownCase
{
    const char* id;
    float value;
    const char* text;
};

const ShownCase shown[] = {
    { "vx_korv_infodump_btn", 1.0f, " " },
    { "vx_korv_bypass_btn", 1.0f, "ON" },
    { "vx_korv_ostype_btn", 0.0f, "VINT." },
    { "vx_korv_ostype_btn", 1.0f, "INT." },
    { "vx_korv_ostype_btn", 2.0f, "HD" },
    { "vx_korv_satpos_btn", 1.0f, "INPUT" },
    { "vx_korv_satpos_btn", 0.0f, "OUTPUT" },
    { "vx_korv_routswitch_btn", 1.0f, "Post" },
    { "vx_korv_routswitch_btn", 0.0f, "Pre" },
    // The two switches that step by 0.1 show their state from 0.5 up.
    { "vx_korv_clipper_btn", 0.3f, "OFF" },
    { "vx_korv_clipper_btn", 0.6f, "ON" },
    { "vx_korv_dualmono_btn", 0.3f, "OFF" },
    { "vx_korv_dualmono_btn", 0.6f, "ON" },
    { "vx_korv_saturation_sldr", 0.8f, "80.0 %" },
    { "vx_korv_saturation_sldr", 1.5f, "150.0 %" },
    { "vx_korv_oomph_sldr", 10.0f, "10.0Hz" },
    { "vx_korv_poomph_sldr", 61.3f, "61.3Hz" },
    { "vx_korv_gainin_sldr", 12.5f, "12.5 dB" },
    { "vx_korv_mix_sldr", 0.0f, "0.0 %D" },
    { "vx_korv_mix_sldr", 0.25f, "25.0 %D" },
    { "vx_korv_mainout_sldr", -3.0f, "-3.0 dB" },
    { "vx_korv_o2_sldr", 42.5f, "42.5%" },
    { "vx_korv_clipper_sldr", -12.0f, "-12.0dB" },
    { "vx_korv_sweetfine_sldr", -5.0f, "-5.0dB" },
    { "vx_korv_clipperoutgain_sldr", 9.0f, "9.0 dB" },
    { "vx_korv_oomphsmoothing_sldr", 50.0f, "50 %" },
    { "vx_korv_clip_knee_sldr", 8.5f, "8.5 dB" },
};

struct TypedCase
{
    const char* id;
    const char* typed;
    float value;
};

// The value a parameter had before the text was typed: text without a number leaves it.
constexpr float keeps = -1000.0f;

const TypedCase typed[] = {
    { "vx_korv_clipper_sldr", "-12", -12.0f },
    { "vx_korv_clipper_sldr", "12", -12.0f },     // any sign means a level below zero
    { "vx_korv_clipper_sldr", "dB", keeps },      // no leading number: the value stays
    { "vx_korv_saturation_sldr", "80", 0.8f },
    { "vx_korv_saturation_sldr", "63 %", 0.63f },
    { "vx_korv_mainout_sldr", "  -3.5 dB", -3.5f },
    { "vx_korv_oomph_sldr", "30Hz", 30.0f },
    { "vx_korv_mix_sldr", "25", 0.25f },          // a number means what the box shows: 25 %D
    { "vx_korv_mix_sldr", "40 %D", 0.4f },
    { "vx_korv_ostype_btn", "2", 2.0f },
    { "vx_korv_gainin_sldr", "no number", keeps },
    { "vx_korv_mainout_sldr", "abc", keeps },
    { "vx_korv_gainin_sldr", "99", 24.0f },       // clamped to the range
    { "vx_korv_clipper_btn", "0.3", 0.3f },
    { "vx_korv_mainout_sldr", "inf", 6.0f },       // an infinity is the end of the range
    { "vx_korv_mainout_sldr", "-INF dB", -24.0f },
    { "vx_korv_saturation_sldr", "Infinity", 1.5f },
    { "vx_korv_clipper_sldr", "inf", -18.0f },    // the Clip text reads any number below zero
    { "vx_korv_mainout_sldr", "nan", keeps },     // NaN is no number
};
} // namespace

TEST (ParameterText, ValuesShowAsTheHostDisplaysThem)
{
    PluginProcessor processor;
    for (const auto& c : shown)
    {
        auto& p = parameter (processor, c.id);
        EXPECT_EQ (p.getText (p.convertTo0to1 (c.value), 0), c.text) << c.id << " at " << c.value;
        EXPECT_EQ (p.getText (p.convertTo0to1 (c.value), 2), c.text) << "the length limit is ignored";
    }
}

TEST (ParameterText, TypedTextReadsBackAsValues)
{
    PluginProcessor processor;
    for (const auto& c : typed)
    {
        auto& p = parameter (processor, c.id);
        p.setValueNotifyingHost (0.37f); // somewhere other than the default and the ends
        const float before = p.convertFrom0to1 (p.getValue());
        const float expected = c.value == keeps ? before : c.value;
        EXPECT_NEAR (p.convertFrom0to1 (p.getValueForText (c.typed)), expected, 1e-5f) << c.id << " '" << c.typed << "'";
    }
}

TEST (ParameterText, LeadingNumbersAreReadInAnyLocaleAndAtAnyLength)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { const char* typed; float value; };
    const Case cases[] = {
        { "-3 dB", -3.0f },     { "  +2.5x", 2.5f },  { ".5", 0.5f },        { "7.", 7.0f },
        { "1e2 Hz", 100.0f },   { "3e", 3.0f },       { "2e-1", 0.2f },      { "1,5", 1.0f },
        { "abc", nan },         { "", nan },          { "-", nan },          { ".", nan },
        { "1e3066666666", std::numeric_limits<float>::infinity() },
        { "-1e3066666666", -std::numeric_limits<float>::infinity() },
        { "1e-3066666666", 0.0f },
        { "inf", std::numeric_limits<float>::infinity() }, { "-Inf", -std::numeric_limits<float>::infinity() },
        { "nan", nan }, { "-nan", nan },
    };
    for (const auto& c : cases)
    {
        if (std::isnan (c.value))
            EXPECT_TRUE (std::isnan (ParameterText::readNumber (c.typed))) << "'" << c.typed << "' is no number";
        else
            EXPECT_EQ (ParameterText::readNumber (c.typed), c.value) << "'" << c.typed << "'";
    }
}
