// The render tool end to end, in-process: what it writes, and how it refuses bad input without
// leaving anything half-written or touching the input.

#include "programme/DemoProgramme.h"
#include "render/ParameterAssignment.h"
#include "render/RenderTool.h"
#include "support/AudioFiles.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <sstream>

using testing_support::readerFor;
using testing_support::writeWav;

namespace
{
struct ToolRun
{
    int code = 0;
    std::string out, err;
};

ToolRun runTool (const juce::StringArray& args)
{
    std::ostringstream out, err;
    ToolRun r;
    r.code = render_tool::run (args, out, err, false);
    r.out = out.str();
    r.err = err.str();
    return r;
}

class RenderTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::createTempFile ("render-tool");
        folder.createDirectory();
        input = folder.getChildFile ("in.wav");
        ASSERT_TRUE (writeWav (input, programme::makeDemoMix (44100.0, 0.5), 44100.0, 16));
        inputBytes.reset();
        input.loadFileAsData (inputBytes);
    }

    void TearDown() override
    {
        // The input is never touched, and nothing but what a test wrote is left in the folder.
        juce::MemoryBlock now;
        input.loadFileAsData (now);
        EXPECT_EQ (now, inputBytes);
        folder.deleteRecursively();
    }

    juce::String path (const char* name) const { return folder.getChildFile (name).getFullPathName(); }
    int filesInFolder() const { return folder.getNumberOfChildFiles (juce::File::findFiles); }

    juce::File folder, input;
    juce::MemoryBlock inputBytes;
};
} // namespace

TEST_F (RenderTool, RendersAtTheInputsRateAndLengthIn24BitOrFloat)
{
    struct Case { juce::StringArray extra; int bits; };
    const Case cases[] = { { {}, 24 }, { { "--float" }, 32 }, { { "--block", "1" }, 24 }, { { "--align", "--block", "4096" }, 24 } };

    for (const auto& c : cases)
    {
        juce::StringArray args { input.getFullPathName(), path ("out.wav") };
        args.addArray (c.extra);
        const auto r = runTool (args);
        ASSERT_EQ (r.code, 0) << r.err;

        auto reader = readerFor (folder.getChildFile ("out.wav"));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ ((int) reader->bitsPerSample, c.bits);
        EXPECT_EQ (reader->usesFloatingPointData, c.bits == 32);
        EXPECT_EQ (reader->sampleRate, 44100.0);
        EXPECT_EQ (reader->numChannels, 2u);
        EXPECT_EQ (reader->lengthInSamples, (juce::int64) 22050);
    }
    EXPECT_EQ (filesInFolder(), 2) << "no temporary file is left behind";
}

TEST_F (RenderTool, RefusesBadInputWithOneClearLineAndNoOutput)
{
    const auto sixChannels = folder.getChildFile ("six.wav");
    ASSERT_TRUE (writeWav (sixChannels, juce::AudioBuffer<float> (6, 100), 48000.0, 16));
    const auto notAudio = folder.getChildFile ("notes.wav");
    notAudio.replaceWithText ("just text");
    const auto notState = folder.getChildFile ("bad.KorvPreset");
    notState.replaceWithText ("VC2! but not really");

    struct Case { juce::StringArray args; int code; const char* says; };
    const auto in = input.getFullPathName();
    const auto out = path ("out.wav");
    const Case cases[] = {
        { { path ("missing.wav"), out }, 1, "no such file" },
        { { notAudio.getFullPathName(), out }, 1, "not a WAV or AIFF" },
        { { sixChannels.getFullPathName(), out }, 1, "6 channels" },
        { { in, in }, 1, "must not be the input" },
        { { in, folder.getFullPathName() + "/./in.wav" }, 1, "must not be the input" },
        { { in, path ("no/such/folder/out.wav") }, 1, "folder does not exist" },
        { { "-s", "Loudness=3", in, out }, 2, "unknown parameter 'Loudness'" },
        { { "-s", "Main Out=12", in, out }, 2, "-24 to 6 dB" },
        { { "-s", "Mix=150 %D", in, out }, 2, "Mix takes 0 to 1" },
        { { "-s", "Clip SW=perhaps", in, out }, 2, "not a value of Clip SW" },
        { { "--state", notState.getFullPathName(), in, out }, 1, "not a Brenmoor state or preset" },
        { { "--block", "0", in, out }, 2, "--block" },
        { { "--frobnicate", in, out }, 2, "unknown option" },
        { { in }, 2, "needs an INPUT and an OUTPUT" },
    };

    for (const auto& c : cases)
    {
        const auto r = runTool (c.args);
        EXPECT_EQ (r.code, c.code) << c.args.joinIntoString (" ");
        EXPECT_NE (r.err.find (c.says), std::string::npos) << r.err;
        EXPECT_EQ (std::count (r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE (folder.getChildFile ("out.wav").exists()) << c.args.joinIntoString (" ");
    }
    EXPECT_EQ (filesInFolder(), 4);
}

TEST_F (RenderTool, AnExistingOutputIsReplacedOnlyOnSuccess)
{
    const auto out = folder.getChildFile ("out.wav");
    out.replaceWithText ("previous render");

    EXPECT_EQ (runTool ({ "-s", "Mix=7", input.getFullPathName(), out.getFullPathName() }).code, 2);
    EXPECT_EQ (out.loadFileAsString(), "previous render");

    EXPECT_EQ (runTool ({ input.getFullPathName(), out.getFullPathName() }).code, 0);
    EXPECT_NE (readerFor (out), nullptr);
}

TEST (RenderToolParameters, ReadsIdsNamesPlainValuesAndShownTexts)
{
    struct Case { const char* argument; const char* id; float value; };
    const Case cases[] = {
        { "vx_korv_mainout_sldr=-3", "vx_korv_mainout_sldr", -3.0f },
        { "Main Out=-3 dB", "vx_korv_mainout_sldr", -3.0f },
        { "main out = -3.0 dB", "vx_korv_mainout_sldr", -3.0f },
        { "Sat=80 %", "vx_korv_saturation_sldr", 0.8f },
        { "Sat=0.8", "vx_korv_saturation_sldr", 0.8f },
        { "Sat. @=INPUT", "vx_korv_satpos_btn", 1.0f },
        { "OS Type=HD", "vx_korv_ostype_btn", 2.0f },
        { "OS Type=int.", "vx_korv_ostype_btn", 1.0f },
        { "Clip SW=ON", "vx_korv_clipper_btn", 1.0f },
        { "Route SW=Post", "vx_korv_routswitch_btn", 1.0f },
        { "Clip=6 dB", "vx_korv_clipper_sldr", -6.0f }, // the Clip text reads any number as a level below zero
    };

    for (const auto& c : cases)
    {
        ParameterAssignment a;
        const auto result = parameter_input::parseAssignment (c.argument, a);
        ASSERT_TRUE (result.wasOk()) << c.argument << ": " << result.getErrorMessage();
        EXPECT_EQ (a.index, parameter_input::findParameter (c.id)) << c.argument;
        EXPECT_NEAR (a.value, c.value, 1e-6f) << c.argument;
    }

    // A plain number is taken as it stands, so it must lie inside the range.
    ParameterAssignment clip;
    EXPECT_TRUE (parameter_input::parseAssignment ("Clip=6", clip).failed());
}

TEST (RenderToolParameters, ListsTheParametersInHostOrder)
{
    const auto r = runTool ({ "--list-parameters" });
    ASSERT_EQ (r.code, 0);
    const auto lines = juce::StringArray::fromLines (juce::String (r.out).trimEnd());
    ASSERT_EQ (lines.size(), 29);
    EXPECT_TRUE (lines[0].startsWith (" 0  vx_korv_infodump_btn"));
    EXPECT_TRUE (lines[18].contains ("vx_korv_mainout_sldr") && lines[18].contains ("-24 to 6 dB") && lines[18].contains ("\"0.0 dB\""));
    EXPECT_TRUE (lines[28].contains ("vx_korv_clip_knee_sldr"));
}
