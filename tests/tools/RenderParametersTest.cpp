// The render tool: parameter text on the command line.

#include "RenderToolFixture.h"
#include "processor/ParameterCatalogue.h"
#include "processor/ParameterIndex.h"
#include "processor/PluginProcessor.h"
#include "programme/DemoProgramme.h"
#include "render/AudioInput.h"
#include "render/ParameterAssignment.h"
#include "render/RenderTool.h"
#include "render/WavHeaderPatch.h"
#include "support/AudioFiles.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace render_testing;
using namespace testing_support;

TEST (RenderToolParameters, AcceptsNumbersInTheShownUnitsAndTheParametersWords)
{
    // Each case gives the argument, the parameter id it must resolve to, and the value in the
    // parameter's stored units.
    struct Case { const char* argument; const char* id; float value; };
    const Case cases[] = {
        { "vx_korv_mainout_sldr=-3", "vx_korv_mainout_sldr", -3.0f },
        { "Main Out=-3 dB", "vx_korv_mainout_sldr", -3.0f },
        { "main out = -3.0dB", "vx_korv_mainout_sldr", -3.0f },
        { "Main Out=+1.5e0 DB", "vx_korv_mainout_sldr", 1.5f },
        { "Sat=80 %", "vx_korv_saturation_sldr", 0.8f },
        { "Sat=80", "vx_korv_saturation_sldr", 0.8f },
        { "Mix=50 %D", "vx_korv_mix_sldr", 0.5f },
        { "Mix=50", "vx_korv_mix_sldr", 0.5f },
        { "Oomph=38.5Hz", "vx_korv_oomph_sldr", 38.5f },
        { "Sat. @=INPUT", "vx_korv_satpos_btn", 1.0f },
        { "OS Type=HD", "vx_korv_ostype_btn", 2.0f },
        { "OS Type=int", "vx_korv_ostype_btn", 1.0f },
        { "OS Type=2", "vx_korv_ostype_btn", 2.0f },
        { "Clip SW=ON", "vx_korv_clipper_btn", 1.0f },
        { "Clip SW=0", "vx_korv_clipper_btn", 0.0f },
        { "Route SW=Post", "vx_korv_routswitch_btn", 1.0f },
        { "Clip=-6 dB", "vx_korv_clipper_sldr", -6.0f },
        // What the editor's value box makes of the same text: a threshold is below zero.
        { "Clip=3", "vx_korv_clipper_sldr", -3.0f },
        { "Clip=6 dB", "vx_korv_clipper_sldr", -6.0f },
        { "Mix=25", "vx_korv_mix_sldr", 0.25f },
    };
    for (const auto& c : cases)
    {
        ParameterAssignment a;
        // Fills the assignment's index and value, and returns a Result that carries the message on
        // failure.
        const auto result = parameter_input::parseAssignment (c.argument, a);
        ASSERT_TRUE (result.wasOk()) << c.argument << ": " << result.getErrorMessage();
        // The expected index comes from findParameter, so the test does not depend on the
        // parameter order.
        EXPECT_EQ (a.index, parameter_input::findParameter (c.id)) << c.argument;
        EXPECT_NEAR (a.value, c.value, 1e-6f) << c.argument;
    }
}

TEST (RenderToolParameters, RefusesAnythingElseSayingWhatItTakes)
{
    // Each case gives an argument and a fragment its error message must contain.
    struct Case { const char* argument; const char* says; };
    const Case cases[] = {
        { "Main Out=-3,5 dB", "a decimal point, not a comma" },
        { "Main Out=3-5", "Main Out takes a number from -24 to 6, optionally followed by dB" },
        { "Main Out=0x3", "not '0x3'" },
        { "Main Out=-+3", "not '-+3'" },
        { "Main Out=-3 foo", "not '-3 foo'" },
        { "Main Out=-3 %", "not '-3 %'" },
        { "Main Out=inf", "not 'inf'" },
        { "Main Out=nan", "not 'nan'" },
        { "Main Out=", "no value given" },
        { "Sat=0.8 Hz", "Sat takes a number from 0 to 150, optionally followed by %" },
        { "Mix=150 %D", "outside the range" },
        { "Clip=20 dB", "Clip takes a number from -18 to 0" },
        { "Clip SW=perhaps", "Clip SW takes OFF or ON (or 0 or 1)" },
        { "Clip SW=0.5", "not '0.5'" },
        { "OS Type=3", "OS Type takes VINT., INT. or HD (or 0, 1 or 2)" },
        { "Main Out", "expected NAME=VALUE" },
    };
    for (const auto& c : cases)
    {
        ParameterAssignment a;
        const auto result = parameter_input::parseAssignment (c.argument, a);
        ASSERT_TRUE (result.failed()) << c.argument;
        EXPECT_TRUE (result.getErrorMessage().contains (c.says)) << c.argument << ": " << result.getErrorMessage();
    }
}

TEST (RenderToolParameters, EveryTextTheToolPrintsReadsBack)
{
    const auto& rows = parameterCatalogue();
    for (int i = 0; i < ParamIndex::numCommon; ++i)
    {
        const auto& row = rows[(size_t) i];
        // For each parameter it tries both ends, the initial value, and a point 63 % of the way
        // along the range.
        for (const float v : { row.start, row.end, row.initial, 0.37f * row.start + 0.63f * row.end })
        {
            // Values are snapped to the grid when the interval is at least 0.1. For example, start
            // 0, interval 0.5 and v 3.7 give round(7.4) = 7, so 3.5.
            const auto snapped = row.interval >= 0.1f ? row.start + row.interval * std::round ((v - row.start) / row.interval) : v;
            const auto text = parameter_input::textOf (i, snapped);
            float back = 0.0f;
            // The printed text must read back through the same parser the command line uses.
            const auto r = parameter_input::readValue (i, text, back);
            ASSERT_TRUE (r.wasOk()) << row.name << " '" << text << "': " << r.getErrorMessage();
            // The round trip is compared as text, so rounding in the display does not count as a
            // mismatch.
            EXPECT_EQ (parameter_input::textOf (i, back), text) << row.name;
        }
    }
}

TEST (RenderToolParameters, ListsTheParametersInHostOrder)
{
    const auto r = runTool ({ "--factory", "--list-parameters" });
    ASSERT_EQ (r.code, 0);
    // trimEnd drops the final newline, so no empty last line is counted.
    const auto lines = juce::StringArray::fromLines (juce::String (r.out).trimEnd());
    ASSERT_EQ (lines.size(), 32) << r.out; // where the values come from, a heading, 29 rows, a note
    EXPECT_TRUE (lines[2].startsWith ("0   vx_korv_infodump_btn"));
    EXPECT_TRUE (lines[20].contains ("vx_korv_mainout_sldr") && lines[20].contains ("-24 to 6 dB") && lines[20].contains ("0.0 dB"));
    EXPECT_TRUE (lines[19].contains ("0 to 100 %D"));
    EXPECT_TRUE (lines[30].contains ("vx_korv_clip_knee_sldr"));
}

//==================================================================================================
