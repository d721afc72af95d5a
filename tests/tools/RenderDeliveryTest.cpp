// The render tool's delivery level: one gain after the processor so the output's integrated
// loudness equals the input's or a target, held at the true-peak ceiling and said so. Every
// figure is read back from the written file with an independent meter (libebur128).

#include "RenderToolFixture.h"
#include "programme/DemoProgramme.h"
#include "support/AudioFiles.h"

#include <ebur128.h>

#include <cmath>

using namespace render_testing;

namespace
{
// The two figures read back from a written file: integrated loudness in LUFS, and the largest true
// peak over the channels in dBTP.
struct Measured
{
    double integrated = 0.0, truePeak = 0.0;
};

// Reads every sample of the file, interleaves them for libebur128 and feeds them in one call; the
// reader is opened only for the file's sample rate. The state is made and destroyed here, so each
// measurement starts with no history. A file of all zeros leaves largest at zero, which gives a
// true peak of minus infinity.
Measured measure (const juce::File& file)
{
    const auto audio = testing_support::samplesOf (file);
    auto reader = testing_support::readerFor (file);
    const auto channels = audio.getNumChannels();
    auto* state = ebur128_init ((unsigned) channels, (unsigned long) reader->sampleRate, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    std::vector<double> frames ((size_t) (audio.getNumSamples() * channels));
    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int c = 0; c < channels; ++c)
            frames[(size_t) (i * channels + c)] = audio.getSample (c, i);
    ebur128_add_frames_double (state, frames.data(), (size_t) audio.getNumSamples());
    Measured m;
    ebur128_loudness_global (state, &m.integrated);
    double largest = 0.0;
    for (int c = 0; c < channels; ++c)
    {
        double p = 0.0;
        ebur128_true_peak (state, (unsigned) c, &p);
        largest = std::max (largest, p);
    }
    m.truePeak = 20.0 * std::log10 (largest);
    ebur128_destroy (&state);
    return m;
}

// Parses every output line that holds a "delivery" key, so the last such line wins. With no such
// line the result stays void, and the checks that follow it fail.
juce::var lastJson (const std::string& out)
{
    juce::var parsed;
    const auto lines = juce::StringArray::fromLines (juce::String (out).trim());
    for (const auto& line : lines)
        if (line.contains ("\"delivery\""))
            juce::JSON::parse (line, parsed);
    return parsed;
}

// Each test gets a 24-bit, 48 kHz demo programme, measured with the same meter that later reads
// every output, so matched loudness is judged against a like figure.
class RenderDelivery : public RenderTool
{
protected:
    void SetUp() override
    {
        // The base fixture's SetUp runs before folder is used.
        RenderTool::SetUp();
        // Eight seconds of the demo mix: long enough for the loudness of every preset to settle.
        programmeFile = folder.getChildFile ("programme.wav");
        // A fatal failure here ends SetUp, and the test body is then skipped.
        ASSERT_TRUE (testing_support::writeWav (programmeFile, programme::makeDemoMix (48000.0, 8.0), 48000.0, 24));
        programmeLoudness = measure (programmeFile).integrated;
    }

    juce::File programmeFile;
    double programmeLoudness = 0.0;
};
} // namespace

// Eighteen runs, six presets by three modes, all written to the same output name so each run
// replaces the last.
TEST_F (RenderDelivery, EveryPresetLandsOnItsTargetOrStopsAtTheCeilingAndSaysSo)
{
    struct Mode { const char* name; juce::StringArray options; };
    const Mode modes[] = { { "match", { "--match-loudness" } },
                           { "-14", { "--target-lufs", "-14" } },
                           { "-9 ceiling -1", { "--target-lufs", "-9", "--ceiling", "-1" } } };
    int held = 0, reached = 0;
    for (const auto* preset : { "Low End Weight", "Smooth Top", "Warm Bus", "Air and Presence", "Loud Master", "Safety Clipper" })
    {
        for (const auto& mode : modes)
        {
            SCOPED_TRACE (juce::String (preset) + ", " + mode.name);
            const auto output = folder.getChildFile ("delivered.wav");
            juce::StringArray args { "--json", "--float", "--seed", "3", "--preset", preset };
            args.addArray (mode.options);
            args.addArray ({ programmeFile.getFullPathName(), output.getFullPathName() });
            const auto run = runTool (args);
            ASSERT_EQ (run.code, 0) << run.err;
            EXPECT_EQ (temporaries(), 0) << "the first pass is removed";

            const auto json = lastJson (run.out);
            ASSERT_TRUE (json.isObject()) << run.out;
            const auto delivery = json["delivery"];
            const bool heldByCeiling = delivery["heldByCeiling"];
            // When matching, the target is the programme's own measured loudness; otherwise it is
            // the number after --target-lufs, so "-14" gives -14.0 and "-9" gives -9.0.
            const double target = mode.options.contains ("--match-loudness") ? programmeLoudness : mode.options[1].getDoubleValue();
            const double ceiling = -1.0; // given, or by default

            const auto m = measure (output);
            // When the ceiling holds the gain, the output must sit within 0.15 dB of it and fall
            // short of the target by more than 0.05 LU. When the target is reached, the output
            // must be within 0.1 LU of it, with its true peak at most 0.1 dB over the ceiling.
            if (heldByCeiling)
            {
                ++held;
                EXPECT_NEAR (m.truePeak, ceiling, 0.15);
                EXPECT_LT (m.integrated, target - 0.05);
                EXPECT_NE (run.err.find ("over the -1.0 dBTP ceiling: the gain stops at"), std::string::npos) << run.err;
            }
            else
            {
                ++reached;
                EXPECT_NEAR (m.integrated, target, 0.1);
                EXPECT_LE (m.truePeak, ceiling + 0.1);
            }
            // The reported gain must equal the wanted gain exactly when the target is reached, and
            // be strictly lower when the ceiling holds it.
            if (heldByCeiling)
                EXPECT_LT ((double) delivery["gainDb"], (double) delivery["wantedGainDb"]);
            else
                EXPECT_DOUBLE_EQ ((double) delivery["gainDb"], (double) delivery["wantedGainDb"]);
        }
    }
    // Both counters must move, so each branch above runs for at least one preset and mode.
    EXPECT_GT (held, 0) << "-9 LUFS puts some preset's true peak over -1 dBTP";
    EXPECT_GT (reached, 0);
}

TEST_F (RenderDelivery, SilenceIsSaidAndLeftAlone)
{
    const auto silent = folder.getChildFile ("silent.wav");
    // Two seconds of zeros in two channels at 48 kHz, written as 24-bit.
    juce::AudioBuffer<float> silence (2, 48000 * 2);
    silence.clear();
    ASSERT_TRUE (testing_support::writeWav (silent, silence, 48000.0, 24));
    // In both modes, silence must exit 0, be reported, be flagged tooQuiet in the JSON and get no
    // gain at all.
    for (const auto& mode : { juce::StringArray { "--match-loudness" }, juce::StringArray { "--target-lufs", "-14" } })
    {
        juce::StringArray args { "--json", "--factory" };
        args.addArray (mode);
        args.addArray ({ silent.getFullPathName(), path ("out.wav") });
        const auto run = runTool (args);
        EXPECT_EQ (run.code, 0) << run.err;
        EXPECT_NE (run.err.find ("too little signal to measure"), std::string::npos) << run.err;
        const auto delivery = lastJson (run.out)["delivery"];
        EXPECT_TRUE ((bool) delivery["tooQuiet"]);
        EXPECT_EQ ((double) delivery["gainDb"], 0.0);
    }
}

// Under 400 ms there is no loudness to measure: said as such (not "silent"), no gain towards the
// target, and the ceiling still holds without a clipped sample.
TEST_F (RenderDelivery, AFileTooShortToMeasureStillKeepsItsCeiling)
{
    const auto shortFile = folder.getChildFile ("short.wav");
    // 0.3 s is 14400 frames at 48 kHz, under the 400 ms that a loudness reading needs.
    ASSERT_TRUE (testing_support::writeWav (shortFile, programme::makeDemoMix (48000.0, 0.3), 48000.0, 24));
    struct Case { juce::StringArray mode; double ceiling; };
    // The third case names no ceiling, so -1 dBTP applies, as in the preset test.
    const Case cases[] = { { { "--target-lufs", "-14", "--ceiling", "-2" }, -2.0 },
                           { { "--match-loudness", "--ceiling", "-6" }, -6.0 },
                           { { "--target-lufs", "-9" }, -1.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode.joinIntoString (" "));
        // Main Out at 6, the top of its range, drives every case's peak over its ceiling, so the
        // limit is always in force.
        juce::StringArray args { "--json", "--factory", "--seed", "3", "--set", "Main Out=6" };
        args.addArray (c.mode);
        args.addArray ({ shortFile.getFullPathName(), path ("out.wav") });
        const auto run = runTool (args);
        ASSERT_EQ (run.code, 0) << run.err;
        EXPECT_NE (run.err.find ("too short to measure its loudness (under 400 ms)"), std::string::npos) << run.err;
        EXPECT_EQ (run.err.find ("silent"), std::string::npos) << run.err;
        EXPECT_EQ (run.err.find ("clipped"), std::string::npos) << run.err;
        const auto json = lastJson (run.out);
        const auto delivery = json["delivery"];
        EXPECT_TRUE ((bool) delivery["tooShort"]);
        EXPECT_FALSE ((bool) delivery["tooQuiet"]);
        EXPECT_TRUE ((bool) delivery["heldByCeiling"]) << "Main Out +6 puts the true peak over every ceiling here";
        EXPECT_TRUE (delivery["targetLufs"].isVoid()) << "null: no loudness was aimed at";
        EXPECT_EQ ((int) json["clippedSamples"], 0);
        // The output's true peak may exceed its case's ceiling by at most 0.15 dB.
        EXPECT_LE (measure (folder.getChildFile ("out.wav")).truePeak, c.ceiling + 0.15);
    }
}

TEST_F (RenderDelivery, ContradictionsAreRefusedBeforeAnythingRuns)
{
    struct Case { juce::StringArray args; const char* says; };
    // Each row pairs options with the start of the expected message: both loudness modes at once,
    // a ceiling with no mode, a target that is not a number, a positive target, a positive
    // ceiling, and --raw with matching.
    const Case cases[] = {
        { { "--match-loudness", "--target-lufs", "-14" }, "either --match-loudness or --target-lufs" },
        { { "--ceiling", "-1" }, "--ceiling limits the gain" },
        { { "--target-lufs", "loud" }, "--target-lufs takes a loudness" },
        { { "--target-lufs", "3" }, "--target-lufs takes a loudness" },
        { { "--match-loudness", "--ceiling", "+2" }, "--ceiling takes a true peak" },
        { { "--raw", "--match-loudness" }, "--raw writes what a host's track holds" },
    };
    // Every refusal must exit 2, name its problem and leave no output file behind.
    for (const auto& c : cases)
    {
        auto args = c.args;
        args.addArray ({ in(), path ("refused.wav") });
        const auto run = runTool (args);
        EXPECT_EQ (run.code, 2) << c.says;
        EXPECT_NE (run.err.find (c.says), std::string::npos) << run.err;
        EXPECT_FALSE (folder.getChildFile ("refused.wav").exists());
    }
    // Units are allowed after the numbers.
    const auto run = runTool ({ "-q", "--factory", "--target-lufs", "-16 LUFS", "--ceiling", "-2 dBTP", in(), path ("units.wav") });
    EXPECT_EQ (run.code, 0) << run.err;
}
