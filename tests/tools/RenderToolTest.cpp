// The render tool end to end, in-process: what it writes and where, how it reads what it is given,
// how it refuses bad input without leaving anything half-written or touching the input, and that
// a render is what the processor does to the file, sample for sample.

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
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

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

// The samples of a file, exactly as stored: integers as k / 2^(bits-1), floats as they are.
juce::AudioBuffer<double> samplesOf (const juce::File& file)
{
    // On a failed open the result is an empty buffer, so callers' sample-count checks fail instead
    // of reading garbage.
    std::unique_ptr<AudioInput> input;
    if (AudioInput::open (file.getFullPathName(), input).failed())
        return {};
    // Sized by presentLength(), which for the streamed test below must still be the tone's real
    // length.
    juce::AudioBuffer<double> audio (input->channels(), (int) input->presentLength());
    input->read (audio, 0, 0, audio.getNumSamples());
    return audio;
}

juce::AudioBuffer<float> sine (double rate, double seconds, double frequency, float amplitude, int channels = 2)
{
    // The length is truncated from rate times seconds, for example 48000 × 0.2 = 9600 frames.
    juce::AudioBuffer<float> b (channels, (int) (rate * seconds));
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (c, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / rate));
    return b;
}

// A WAV header with any format tag and sample size, and a little data.
juce::MemoryBlock wavHeader (int tag, int bits, int channels = 2, int rate = 48000)
{
    juce::MemoryOutputStream out;
    // Bytes per frame. For example, 2 channels × 16 bits / 8 = 4.
    const int blockAlign = channels * bits / 8;
    // The RIFF size is 36 + 64: 4 for "WAVE", 24 for the fmt chunk with its header, 8 for the data
    // chunk's header, then 64 bytes of data.
    out.write ("RIFF", 4); out.writeInt (36 + 64); out.write ("WAVE", 4);
    // A plain 16-byte fmt body whatever the tag, so the test inputs carry tags the tool must name
    // and refuse.
    out.write ("fmt ", 4); out.writeInt (16); out.writeShort ((short) tag); out.writeShort ((short) channels);
    // Byte rate is rate × blockAlign, for example 48000 × 4 = 192000.
    out.writeInt (rate); out.writeInt (rate * blockAlign); out.writeShort ((short) blockAlign); out.writeShort ((short) bits);
    // 64 zero bytes: 16 frames at 4 bytes each in the default case.
    out.write ("data", 4); out.writeInt (64); out.writeRepeatedByte (0, 64);
    return out.getMemoryBlock();
}

class RenderTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The preset library lives in a home folder of the test's own.
        previousHome = juce::File ("~").getFullPathName();
        // createTempFile only picks an unused name, and createDirectory turns it into the test's
        // folder.
        folder = juce::File::createTempFile ("render-tool");
        folder.createDirectory();
        setenv ("HOME", folder.getChildFile ("home").getFullPathName().toRawUTF8(), 1);
        input = folder.getChildFile ("in.wav");
        // A 44.1 kHz, 24-bit demo mix, different in rate from most test files, used by the many
        // cases that call in().
        ASSERT_TRUE (writeWav (input, programme::makeDemoMix (44100.0, 0.5), 44100.0, 24));
        // The input's bytes are kept so TearDown can prove no render changed them.
        input.loadFileAsData (inputBytes);
    }

    void TearDown() override
    {
        // The input is never touched.
        juce::MemoryBlock now;
        input.loadFileAsData (now);
        // Fails the test if any render rewrote the input.
        EXPECT_EQ (now, inputBytes);
        // HOME is restored before the folder, and the home inside it, is deleted.
        setenv ("HOME", previousHome.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    juce::String path (const char* name) const { return folder.getChildFile (name).getFullPathName(); }
    juce::String in() const { return input.getFullPathName(); }
    // Counts the tool's ".brenmoor-*" temporary files directly in the folder, not in subfolders.
    int temporaries() const { return folder.getNumberOfChildFiles (juce::File::findFiles, ".brenmoor-*"); }

    juce::String previousHome;
    juce::File folder, input;
    juce::MemoryBlock inputBytes;
};
} // namespace

//==================================================================================================
// What is written.

TEST_F (RenderTool, TheOutputKeepsTheInputsFormatUnlessToldAndFollowsItsName)
{
    // Float and 16-bit versions of the demo mix sit beside the 24-bit input, so each case can tell
    // which format was kept.
    const auto floatInput = folder.getChildFile ("float.wav");
    ASSERT_TRUE (writeWav (floatInput, programme::makeDemoMix (48000.0, 0.2), 48000.0, 32));
    const auto sixteen = folder.getChildFile ("sixteen.wav");
    ASSERT_TRUE (writeWav (sixteen, programme::makeDemoMix (48000.0, 0.2), 48000.0, 16));

    struct Case { juce::String from; juce::StringArray extra; const char* to; const char* format; int bits; bool isFloat; };
    // With no option the source's sample size is kept, except that a float source written as .aiff
    // becomes 24-bit integer. --bits, --float and --format override the name, and --block changes
    // nothing here.
    const Case cases[] = {
        { in(), {}, "a.wav", "WAV", 24, false },
        { sixteen.getFullPathName(), {}, "b.wav", "WAV", 16, false },
        { floatInput.getFullPathName(), {}, "c.wav", "WAV", 32, true },
        { floatInput.getFullPathName(), {}, "d.aiff", "AIFF", 24, false },
        { in(), { "--bits", "16" }, "e.aif", "AIFF", 16, false },
        { in(), { "--float" }, "f.wav", "WAV", 32, true },
        { in(), { "--format", "aiff" }, "g.wav", "AIFF", 24, false },
        { in(), { "--block", "1" }, "h.wav", "WAV", 24, false },
    };
    for (const auto& c : cases)
    {
        juce::StringArray args (c.extra);
        // The source and the output come last, after any options.
        args.addArray ({ c.from, path (c.to) });
        const auto r = runTool (args);
        ASSERT_EQ (r.code, 0) << c.to << ": " << r.err;

        std::unique_ptr<AudioInput> written;
        // Both files are reopened through the tool's reader to compare format, rate, channels and
        // length.
        ASSERT_TRUE (AudioInput::open (path (c.to), written).wasOk()) << c.to;
        std::unique_ptr<AudioInput> source;
        ASSERT_TRUE (AudioInput::open (c.from, source).wasOk());
        EXPECT_EQ (written->formatName(), c.format) << c.to;
        EXPECT_EQ (written->bitsPerSample(), c.bits) << c.to;
        EXPECT_EQ (written->isFloat(), c.isFloat) << c.to;
        EXPECT_EQ (written->sampleRate(), source->sampleRate()) << c.to;
        EXPECT_EQ (written->channels(), 2) << c.to;
        // The stated length equals the input's, so latency never lengthens or shortens a render.
        EXPECT_EQ (written->promisedLength(), source->promisedLength()) << c.to << ": as long as the input";
    }
    // No ".brenmoor-*" file outlives the eight renders.
    EXPECT_EQ (temporaries(), 0);
}

TEST_F (RenderTool, OutputIsAlignedAndCompleteByDefaultAndHostLikeWhenRaw)
{
    // An impulse 10 samples before the end: the oversamplers delay it by their latency.
    const int length = 4000;
    juce::AudioBuffer<float> audio (2, length);
    audio.clear();
    // One 0.5 sample per channel at frame 3990 of 4000.
    audio.setSample (0, length - 10, 0.5f);
    audio.setSample (1, length - 10, 0.5f);
    const auto impulse = folder.getChildFile ("impulse.wav");
    ASSERT_TRUE (writeWav (impulse, audio, 48000.0, 24));

    for (const auto* os : { "VINT.", "HD" })
    {
        // Factory settings and float output, with the clipper's stage in the path. Each type in
        // turn.
        const juce::StringArray settings { "--factory", "--float", "--set", juce::String ("OS Type=") + os, "--set", "Clip SW=ON" };
        auto args = settings;
        args.addArray ({ impulse.getFullPathName(), path ("aligned.wav") });
        ASSERT_EQ (runTool (args).code, 0);
        args = settings;
        // --raw keeps the processor's delay, as a host's track would.
        args.addArray ({ "--raw", impulse.getFullPathName(), path ("raw.wav") });
        ASSERT_EQ (runTool (args).code, 0);

        const auto aligned = samplesOf (folder.getChildFile ("aligned.wav"));
        const auto raw = samplesOf (folder.getChildFile ("raw.wav"));
        ASSERT_EQ (aligned.getNumSamples(), length);
        ASSERT_EQ (raw.getNumSamples(), length);
        // Strictly greater only, so the first of equal peaks wins.
        int peak = 0;
        for (int i = 0; i < length; ++i)
            if (std::abs (aligned.getSample (0, i)) > std::abs (aligned.getSample (0, peak)))
                peak = i;
        EXPECT_NEAR (peak, length - 10, 1) << os << ": the impulse where it was";
        // The raw file's last 20 frames stay below 0.05, since the delayed impulse lands after
        // them.
        EXPECT_LT (raw.getMagnitude (0, length - 20, 20), 0.05) << os << ": a host's track still has it to come";
    }
}

TEST_F (RenderTool, TheFirstSampleAlreadyHasTheSettingsAskedFor)
{
    // A steady tone with half of the dry signal mixed in: no fade-in, no comb filter while the dry
    // delay would glide to the latency.
    const auto tone = folder.getChildFile ("tone.wav");
    // 997 Hz at 0.25 for one second, as 32-bit float.
    ASSERT_TRUE (writeWav (tone, sine (48000.0, 1.0, 997.0, 0.25f), 48000.0, 32));
    for (const auto* os : { "VINT.", "HD" })
    {
        ASSERT_EQ (runTool ({ "--factory", "--float", "--set", "Mix=50", "--set", juce::String ("OS Type=") + os, "--set", "Sat=60",
                              tone.getFullPathName(), path ("out.wav") }).code, 0);
        const auto out = samplesOf (folder.getChildFile ("out.wav"));
        const int tenMs = 480;
        // 480 frames is 10 ms at 48 kHz. The start is compared with 10 ms half a second in. Any
        // fade-in, or a dry delay still moving, would show as a level difference.
        const double start = out.getRMSLevel (0, 0, tenMs), steady = out.getRMSLevel (0, 24000, tenMs);
        EXPECT_NEAR (juce::Decibels::gainToDecibels (start / steady), 0.0, 0.2) << os;
    }
}

TEST_F (RenderTool, BypassAndSilentSettingsGiveBackTheInputBitForBit)
{
    const auto sixteen = folder.getChildFile ("sixteen.wav");
    // A 16-bit source, whose steps must survive bypass unchanged.
    ASSERT_TRUE (writeWav (sixteen, programme::makeDemoMix (48000.0, 0.3), 48000.0, 16));
    // Full scale both ways, where a conversion that scales by 2^n - 1 loses a step.
    juce::AudioBuffer<float> extremes (2, 1000);
    for (int i = 0; i < 1000; ++i)
        for (int c = 0; c < 2; ++c)
            extremes.setSample (c, i, i % 3 == 0 ? 1.0f : i % 3 == 1 ? -1.0f : (float) (i - 500) / 8388608.0f);
    const auto edges = folder.getChildFile ("edges.wav");
    ASSERT_TRUE (writeWav (edges, extremes, 48000.0, 24));

    // Default settings, not --factory, so only Bypass is expected to make the render exact.
    for (const auto& source : { input, sixteen, edges })
    {
        ASSERT_EQ (runTool ({ "--set", "Bypass=ON", source.getFullPathName(), path ("null.wav") }).code, 0);
        const auto before = samplesOf (source), after = samplesOf (folder.getChildFile ("null.wav"));
        ASSERT_EQ (after.getNumSamples(), before.getNumSamples());
        int differing = 0;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < before.getNumSamples(); ++i)
                differing += before.getSample (c, i) != after.getSample (c, i) ? 1 : 0;
        EXPECT_EQ (differing, 0) << source.getFileName();
    }
}

TEST_F (RenderTool, ClippingIsCountedAndFloatIsSuggested)
{
    juce::AudioBuffer<float> square (2, 48000);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 48000; ++i)
            square.setSample (c, i, (i / 50) % 2 == 0 ? 1.0f : -1.0f);
    const auto loud = folder.getChildFile ("square.wav");
    ASSERT_TRUE (writeWav (loud, square, 48000.0, 24));

    // +6 dB output pushes the square to about 2.0, past what 24-bit integer can store.
    auto r = runTool ({ "--factory", "--set", "Main Out=6", loud.getFullPathName(), path ("out.wav") });
    ASSERT_EQ (r.code, 0) << r.err;
    // The clip count goes to standard error with the output's format, and it suggests --float.
    EXPECT_NE (r.err.find ("samples clipped in the 24-bit WAV output"), std::string::npos) << r.err;
    EXPECT_NE (r.err.find ("--float"), std::string::npos);

    // AIFF holds no float: the advice is one that works.
    r = runTool ({ "--factory", "--set", "Main Out=6", loud.getFullPathName(), path ("out.aiff") });
    ASSERT_EQ (r.code, 0) << r.err;
    // For an AIFF output the advice also means writing WAV.
    EXPECT_NE (r.err.find ("lower the output level, or write WAV with --float"), std::string::npos) << r.err;

    r = runTool ({ "--factory", "--float", "--set", "Main Out=6", loud.getFullPathName(), path ("out.wav") });
    // No clipping is reported for float output.
    EXPECT_EQ (r.err.find ("clipped"), std::string::npos) << r.err;
    // A peak over 1.5 confirms the overs were written.
    EXPECT_GT (samplesOf (folder.getChildFile ("out.wav")).getMagnitude (0, 0, 48000), 1.5);
}

TEST_F (RenderTool, ASeedRepeatsTheRenderWhateverTheBlockSize)
{
    // Starts from factory settings with every optional stage switched on.
    const juce::StringArray everyStage { "--factory", "--set", "Sweet SW=ON", "--set", "Sweet=60", "--set", "Oomph SW=ON",
                                         "--set", "Poomph SW=ON", "--set", "Clip SW=ON", "--set", "O2 SW=ON", "--set", "O2=40" };
    // Returns the whole file's bytes, so a match means identical output.
    auto render = [&] (const char* name, juce::StringArray extra)
    {
        auto args = everyStage;
        args.addArray (extra);
        args.addArray ({ in(), path (name) });
        EXPECT_EQ (runTool (args).code, 0);
        juce::MemoryBlock bytes;
        folder.getChildFile (name).loadFileAsData (bytes);
        return bytes;
    };
    const auto first = render ("a.wav", { "--seed", "7" });
    EXPECT_EQ (render ("b.wav", { "--seed", "7" }), first);
    // Block sizes of 1 and 4096 must match the default block size byte for byte.
    EXPECT_EQ (render ("c.wav", { "--seed", "7", "--block", "1" }), first);
    EXPECT_EQ (render ("d.wav", { "--seed", "7", "--block", "4096" }), first);
    // Seed 8 must differ from seed 7.
    EXPECT_NE (render ("e.wav", { "--seed", "8" }), first) << "the drift is there, and follows the seed";
}

TEST_F (RenderTool, SaysWhereItsSettingsStartAndCanStartFromTheFactory)
{
    // A user's "Default" with the output 6 dB down.
    ASSERT_EQ (runTool ({ "--list-presets" }).code, 0);
    const auto deflt = juce::File ("~/Documents/Stavrel/Brenmoor/Presets/Default.KorvPreset");
    ASSERT_TRUE (deflt.existsAsFile()) << "the library is made on first use";
    {
        // A processor with Main Out at -6 dB, converted to the parameter's 0 to 1 value. Its state
        // overwrites Default.
        PluginProcessor processor;
        processor.getValueTreeState().getParameter (PluginProcessor::paramMainOutSlider)->setValueNotifyingHost (
            processor.getValueTreeState().getParameter (PluginProcessor::paramMainOutSlider)->convertTo0to1 (-6.0f));
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        deflt.replaceWithData (state.getData(), state.getSize());
    }

    // Without --factory the render starts from Default, and standard output says so.
    auto r = runTool ({ in(), path ("user.wav") });
    EXPECT_NE (r.out.find ("Starting from the preset \"Default\""), std::string::npos) << r.out;
    r = runTool ({ "--factory", in(), path ("factory.wav") });
    EXPECT_NE (r.out.find ("Starting from the factory settings"), std::string::npos) << r.out;
    const auto user = samplesOf (folder.getChildFile ("user.wav")), factory = samplesOf (folder.getChildFile ("factory.wav"));
    // RMS over the user render's length. The ratio must be -6 dB within 0.1.
    EXPECT_NEAR (juce::Decibels::gainToDecibels (user.getRMSLevel (0, 0, user.getNumSamples()) / factory.getRMSLevel (0, 0, user.getNumSamples())), -6.0, 0.1);

    // Runs --list-parameters after the given options and returns the lines printed.
    const auto listing = [] (juce::StringArray args)
    {
        args.add ("--list-parameters");
        return juce::StringArray::fromLines (juce::String (runTool (args).out));
    };
    // The Main Out line, or an empty string when the listing lacks one.
    const auto mainOut = [] (const juce::StringArray& lines)
    {
        for (const auto& line : lines)
            if (line.contains ("vx_korv_mainout_sldr"))
                return line;
        return juce::String();
    };
    // The value column shows the preset's -6.0 dB, the factory 0.0 dB, and a --set value. The
    // range column reads -24 to 6 dB.
    EXPECT_TRUE (mainOut (listing ({})).endsWith ("-6.0 dB")) << mainOut (listing ({}));
    EXPECT_TRUE (mainOut (listing ({ "--factory" })).endsWith ("0.0 dB"));
    EXPECT_TRUE (mainOut (listing ({ "--factory", "--set", "Main Out=-2.5" })).endsWith ("-2.5 dB"));
    EXPECT_TRUE (mainOut (listing ({})).contains ("-24 to 6 dB"));
}

TEST_F (RenderTool, SeveralInputsGoIntoAFolderUnderTheirOwnNames)
{
    const auto second = folder.getChildFile ("second.aiff");
    // A second input in AIFF, made by rendering the first.
    ASSERT_EQ (runTool ({ "-q", in(), second.getFullPathName() }).code, 0);
    const auto outputs = folder.getChildFile ("renders");
    outputs.createDirectory();

    // Several inputs into an existing folder, each output under its input's name and extension,
    // with nothing printed under -q.
    const auto r = runTool ({ "-q", in(), second.getFullPathName(), outputs.getFullPathName() });
    ASSERT_EQ (r.code, 0) << r.err;
    EXPECT_TRUE (r.out.empty()) << "quiet: " << r.out;
    EXPECT_NE (readerFor (outputs.getChildFile ("in.wav")), nullptr);
    EXPECT_TRUE (outputs.getChildFile ("second.aiff").existsAsFile());

    // Each of these is refused with code 2: several inputs into a file name, one input given
    // twice, and a trailing "/" after an existing file's name.
    EXPECT_EQ (runTool ({ in(), second.getFullPathName(), path ("not-a-folder.wav") }).code, 2);
    EXPECT_EQ (runTool ({ in(), in(), outputs.getFullPathName() }).code, 2);
    EXPECT_EQ (runTool ({ in(), path ("in.wav") + "/" }).code, 2) << "a file is not a folder";

    // A folder that does not exist yet is made: a name ending in "/", or one without an
    // extension after several inputs.
    ASSERT_EQ (runTool ({ "-q", in(), path ("new/deeper") + "/" }).code, 0);
    EXPECT_TRUE (folder.getChildFile ("new/deeper/in.wav").existsAsFile());
    // A last argument with no extension after several inputs is taken as a folder and made.
    ASSERT_EQ (runTool ({ "-q", in(), second.getFullPathName(), path ("more") }).code, 0);
    EXPECT_TRUE (folder.getChildFile ("more/second.aiff").existsAsFile());
}

TEST_F (RenderTool, MetadataIsKeptAndLevelsAreReported)
{
    juce::StringPairArray metadata;
    metadata.set (juce::WavAudioFormat::bwavDescription, "Bus print, take 3");
    metadata.set (juce::WavAudioFormat::bwavOriginator, "Brenmoor tests");
    const auto tagged = folder.getChildFile ("tagged.wav");
    {
        // The writer lives only inside this block, so it is destroyed and the file finished before
        // the render reads it. The writer owns the released stream.
        auto stream = tagged.createOutputStream();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.release(), 48000.0, 2, 24, metadata, 0));
        const auto tone = sine (48000.0, 2.0, 1000.0, 0.5f);
        writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples());
    }

    // A -12 dB clipper threshold on a sine peaking at -6 dBFS.
    const auto r = runTool ({ "--factory", "--json", "--set", "Clip SW=ON", "--set", "Clip=-12", tagged.getFullPathName(), path ("out.wav") });
    ASSERT_EQ (r.code, 0) << r.err;
    // The broadcast-wave description and originator are copied into the output.
    const auto kept = readerFor (folder.getChildFile ("out.wav"))->metadataValues;
    EXPECT_EQ (kept[juce::WavAudioFormat::bwavDescription], "Bus print, take 3");
    EXPECT_EQ (kept[juce::WavAudioFormat::bwavOriginator], "Brenmoor tests");

    // A 1 kHz sine at full scale in one channel reads -3.01 LUFS: at -6 dBFS in both, -6.02.
    const auto json = juce::JSON::parse (juce::StringArray::fromLines (r.out)[0]);
    const auto* levels = json["inputLevels"].getDynamicObject();
    ASSERT_NE (levels, nullptr) << r.out;
    EXPECT_NEAR ((double) levels->getProperty ("integratedLufs"), -6.02, 0.1);
    // The peak is 20 log10 0.5, or -6.02 dBFS.
    EXPECT_NEAR ((double) levels->getProperty ("samplePeakDbfs"), -6.02, 0.05);
    // The clipper must report more than 0.5 dB of gain reduction.
    EXPECT_GT ((double) json["clipperGainReductionDb"], 0.5) << "the clipper worked";
}

//==================================================================================================
// Where it is written.

TEST_F (RenderTool, WritesOnlyWhereItShouldAndKeepsWhatItReplaces)
{
    const bool root = geteuid() == 0;
    // target.wav is reached through the symbolic link link.wav.
    const auto linkTarget = folder.getChildFile ("target.wav");
    linkTarget.replaceWithText ("old");
    const auto link = folder.getChildFile ("link.wav");
    ASSERT_TRUE (linkTarget.createSymbolicLink (link, false));
    const auto keepsMode = folder.getChildFile ("mode.wav");
    keepsMode.replaceWithText ("old");
    // This mode must still be set after the file is replaced.
    chmod (keepsMode.getFullPathName().toRawUTF8(), 0640);
    const auto foreign = folder.getChildFile ("foreign.wav");
    foreign.replaceWithText ("old");
    if (root)
    {
        // Only root can give the file another owner, so this check runs only as root.
        EXPECT_EQ (chown (foreign.getFullPathName().toRawUTF8(), 65534, 65534), 0);
    }
    const auto readOnly = folder.getChildFile ("read-only.wav");
    readOnly.replaceWithText ("keep me");
    // A read-only output, which must be refused and left as it is.
    chmod (readOnly.getFullPathName().toRawUTF8(), 0444);
    const auto fifo = folder.getChildFile ("fifo");
    // A named pipe for the streaming check.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0644), 0);

    // /dev/null stays a device.
    EXPECT_EQ (runTool ({ "-q", in(), "/dev/null" }).code, 0);
    struct stat info {};
    ASSERT_EQ (stat ("/dev/null", &info), 0);
    // /dev/null must still be a character device after the render.
    EXPECT_TRUE (S_ISCHR (info.st_mode));

    // A FIFO gets the same bytes as a file would.
    ASSERT_EQ (runTool ({ "-q", "--seed", "1", in(), path ("file.wav") }).code, 0);
    juce::MemoryBlock fromFile, fromFifo;
    folder.getChildFile ("file.wav").loadFileAsData (fromFile);
    // A FIFO's open blocks until both ends are present, so this thread reads it to end-of-file
    // while the tool writes.
    std::thread reader ([&] { juce::FileInputStream s (fifo); s.readIntoMemoryBlock (fromFifo); });
    EXPECT_EQ (runTool ({ "-q", "--seed", "1", in(), fifo.getFullPathName() }).code, 0);
    reader.join();
    // The same seed gives the FIFO the file render's exact bytes.
    EXPECT_EQ (fromFifo, fromFile);
    // AIFF is refused for a pipe, with code 2.
    EXPECT_EQ (runTool ({ "-q", "--format", "aiff", in(), fifo.getFullPathName() }).code, 2) << "AIFF cannot stream";

    for (const auto& target : { link, keepsMode, foreign })
        EXPECT_EQ (runTool ({ "-q", in(), target.getFullPathName() }).code, 0) << target.getFileName();
    // The link survives, and its target now holds readable audio.
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_NE (readerFor (linkTarget), nullptr) << "the link's target holds the render";
    ASSERT_EQ (stat (keepsMode.getFullPathName().toRawUTF8(), &info), 0);
    // The permission bits are still 0640.
    EXPECT_EQ (info.st_mode & 07777, 0640u);
    if (root)
    {
        ASSERT_EQ (stat (foreign.getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_EQ (info.st_uid, 65534u);
    }

    const auto r = runTool ({ in(), readOnly.getFullPathName() });
    // A read-only output fails with code 1 and a message naming it read-only. The file keeps its
    // text and no temporary is left.
    EXPECT_EQ (r.code, 1);
    EXPECT_NE (r.err.find ("read-only"), std::string::npos) << r.err;
    EXPECT_EQ (readOnly.loadFileAsString(), "keep me");
    EXPECT_EQ (temporaries(), 0);
}

//==================================================================================================
// What it reads, and what it refuses.

TEST_F (RenderTool, InputIsRecognisedByItsContent)
{
    // The input copied to a name with no extension.
    const auto noName = folder.getChildFile ("take-3");
    input.copyFileTo (noName);
    // An AIFF render, copied next to a name ending in .wav.
    ASSERT_EQ (runTool ({ "-q", in(), path ("aiff-named.aiff") }).code, 0);
    const auto misnamed = folder.getChildFile ("really-aiff.wav");
    folder.getChildFile ("aiff-named.aiff").copyFileTo (misnamed);

    for (const auto& f : { noName, misnamed })
    {
        const auto r = runTool ({ "-q", f.getFullPathName(), path ("out.wav") });
        // Both render, so the reader goes by the bytes, not the name.
        EXPECT_EQ (r.code, 0) << f.getFileName() << ": " << r.err;
    }
}

TEST_F (RenderTool, ATruncatedInputIsRefusedOrRenderedAsFarAsItGoes)
{
    const auto half = folder.getChildFile ("half.wav");
    // The first half of the input's bytes, cut mid-data.
    half.replaceWithData (inputBytes.getData(), inputBytes.getSize() / 2);
    auto bytes = inputBytes;
    auto* data = static_cast<char*> (bytes.getData());
    size_t dataChunk = 12;
    // Scans byte by byte from 12, past the RIFF header, for the "data" chunk ID.
    while (dataChunk + 8 < bytes.getSize() && std::memcmp (data + dataChunk, "data", 4) != 0)
        ++dataChunk;
    const auto headerOnly = folder.getChildFile ("header.wav");
    // Keeps up to and including the data chunk's size field, so no samples at all.
    headerOnly.replaceWithData (data, dataChunk + 8);
    // A header that claims 4 GB of data on a file of under a megabyte.
    const juce::uint32 huge = 0xfffffff0u;
    // Overwrites the data chunk's size field in place.
    std::memcpy (data + dataChunk + 4, &huge, 4);
    const auto liar = folder.getChildFile ("liar.wav");
    liar.replaceWithData (bytes.getData(), bytes.getSize());

    for (const auto& f : { half, headerOnly, liar })
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        auto r = runTool ({ "-q", f.getFullPathName(), path ("out.wav") });
        // All three fail with code 1, leave no output, and give the same message.
        EXPECT_EQ (r.code, 1) << f.getFileName();
        EXPECT_NE (r.err.find ("cut short (premature end of file)"), std::string::npos) << r.err;
        EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
        // Under 20 s, so the huge claimed size is not read or waited for.
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 20000.0);
    }

    const auto r = runTool ({ "-q", "--accept-truncated", half.getFullPathName(), path ("out.wav") });
    ASSERT_EQ (r.code, 0) << r.err;
    // --accept-truncated renders what is there, with a warning.
    EXPECT_NE (r.err.find ("warning: "), std::string::npos);
    const auto rendered = samplesOf (folder.getChildFile ("out.wav")).getNumSamples();
    const auto whole = samplesOf (input).getNumSamples();
    // Within 10 frames of half. The header's bytes are all in the first half, so slightly fewer
    // than half the frames remain.
    EXPECT_NEAR (rendered, whole / 2, 10);
}

TEST_F (RenderTool, RefusesBadInputWithOneClearLineAndNoOutput)
{
    const auto sixChannels = folder.getChildFile ("six.wav");
    // Six channels, a count the tool refuses.
    ASSERT_TRUE (writeWav (sixChannels, juce::AudioBuffer<float> (6, 100), 48000.0, 16));
    const auto notAudio = folder.getChildFile ("notes.wav");
    notAudio.replaceWithText ("just text");
    const auto notState = folder.getChildFile ("bad.KorvPreset");
    // Text under a preset's extension, which --state must refuse.
    notState.replaceWithText ("VC2! but not really");
    const auto doubles = folder.getChildFile ("doubles.wav");
    // Format tag 3 with 64-bit samples, header only, which the tool must name as 64-bit float.
    const auto doublesHeader = wavHeader (3, 64);
    doubles.replaceWithData (doublesHeader.getData(), doublesHeader.getSize());
    const auto muLaw = folder.getChildFile ("mulaw.wav");
    // Format tag 7 with 8-bit samples, which the tool must name as mu-law.
    const auto muLawHeader = wavHeader (7, 8);
    muLaw.replaceWithData (muLawHeader.getData(), muLawHeader.getSize());

    struct Case { juce::StringArray args; int code; const char* says; };
    const auto out = path ("out.wav");
    // Each row gives the arguments, the exit code, and a fragment of the message. Note
    // "/./in.wav", the input spelled another way, which must still be recognised as the input.
    const Case cases[] = {
        { { path ("missing.wav"), out }, 1, "no such file" },
        { { folder.getFullPathName(), out }, 1, "it is a folder" },
        { { in() + "/inside.wav", out }, 1, "cannot read" },
        { { notAudio.getFullPathName(), out }, 1, "this tool reads WAV and AIFF with 8 to 32-bit integer or 32-bit float" },
        { { doubles.getFullPathName(), out }, 1, "it is 64-bit float WAV" },
        { { muLaw.getFullPathName(), out }, 1, "it is mu-law WAV" },
        { { sixChannels.getFullPathName(), out }, 1, "6 channels" },
        { { in(), in() }, 1, "must not be the input" },
        { { in(), folder.getFullPathName() + "/./in.wav" }, 1, "must not be the input" },
        { { in(), path ("no/such/folder/out.wav") }, 1, "its folder does not exist" },
        { { in(), path ("out.flac") }, 2, "not FLAC" },
        { { in(), path ("out.mp3") }, 2, "not MP3" },
        { { in(), path ("out") }, 2, "the name has no extension" },
        { { "-s", "Loudness=3", in(), out }, 2, "unknown parameter 'Loudness'" },
        { { "-s", "Main Out=12", in(), out }, 2, "Main Out takes a number from -24 to 6" },
        { { "--state", notState.getFullPathName(), in(), out }, 1, "not a Brenmoor state or preset" },
        { { "--state", folder.getFullPathName(), in(), out }, 1, "it is a folder" },
        { { "--block", "0", in(), out }, 2, "--block" },
        { { "--seed", "x", in(), out }, 2, "--seed" },
        { { "--bits", "12", in(), out }, 2, "--bits" },
        { { "--float", "--format", "aiff", in(), out }, 1, "name the output .wav for float" },
        { { "--frobnicate", in(), out }, 2, "unknown option" },
        { { "--raw=yes", in(), out }, 2, "takes no value" },
        { { in() }, 2, "needs an INPUT and an OUTPUT" },
        { { "--preset", "Nothing like it", in(), out }, 1, "no preset named 'Nothing like it'" },
    };

    for (const auto& c : cases)
    {
        const auto r = runTool (c.args);
        EXPECT_EQ (r.code, c.code) << c.args.joinIntoString (" ");
        EXPECT_NE (r.err.find (c.says), std::string::npos) << c.args.joinIntoString (" ") << " said: " << r.err;
        // Exactly one newline, so the refusal is a single line.
        EXPECT_EQ (std::count (r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // No case leaves an out.wav behind.
        EXPECT_FALSE (folder.getChildFile ("out.wav").exists()) << c.args.joinIntoString (" ");
    }
    // Nor a temporary file.
    EXPECT_EQ (temporaries(), 0);
}

TEST_F (RenderTool, DoubleDashEndsTheOptionsAndVersionAndHelpAnswer)
{
    const auto dashed = folder.getChildFile ("-dashed.wav");
    input.copyFileTo (dashed);
    // The relative name "-dashed.wav". The working folder is not the test folder, so "no such
    // file" shows "--" made the tool treat the name as a file, not an option.
    const auto r = runTool ({ "-q", "--", dashed.getFullPathName().replace (folder.getFullPathName() + "/", ""), path ("out.wav") });
    // A relative name that begins with '-' is a file after "--"; here it is not in the working folder.
    EXPECT_NE (r.err.find ("no such file"), std::string::npos) << r.err;
    // The full path of the same file renders.
    EXPECT_EQ (runTool ({ "-q", "--", dashed.getFullPathName(), path ("out.wav") }).code, 0);

    // The literal and the version macro join into one string at compile time.
    EXPECT_NE (runTool ({ "--version" }).out.find ("brenmoor-render " BRENMOOR_VERSION_STRING), std::string::npos);
    EXPECT_NE (runTool ({ "--help" }).out.find ("Exit status"), std::string::npos);
}

TEST_F (RenderTool, AnExistingOutputIsReplacedOnlyOnSuccess)
{
    const auto out = folder.getChildFile ("out.wav");
    out.replaceWithText ("previous render");

    // A Mix of 700 is a usage error with code 2, and the old file must be unchanged.
    EXPECT_EQ (runTool ({ "-s", "Mix=700", in(), out.getFullPathName() }).code, 2);
    EXPECT_EQ (out.loadFileAsString(), "previous render");
    const auto notAudio = folder.getChildFile ("notes.wav");
    notAudio.replaceWithText ("just text");
    // An unreadable input fails with code 1 and also leaves the old output alone.
    EXPECT_EQ (runTool ({ notAudio.getFullPathName(), out.getFullPathName() }).code, 1);
    EXPECT_EQ (out.loadFileAsString(), "previous render");

    // Only a successful render replaces it.
    EXPECT_EQ (runTool ({ in(), out.getFullPathName() }).code, 0);
    EXPECT_NE (readerFor (out), nullptr);
}

//==================================================================================================
// Parameter text on the command line.

TEST (RenderToolParameters, AcceptsNumbersInTheShownUnitsAndTheParametersWords)
{
    // The argument, the id it must resolve to, and the stored value.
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
        // Sets index and value, and returns a Result with any message.
        const auto result = parameter_input::parseAssignment (c.argument, a);
        ASSERT_TRUE (result.wasOk()) << c.argument << ": " << result.getErrorMessage();
        // The expected index comes through findParameter, not a fixed number.
        EXPECT_EQ (a.index, parameter_input::findParameter (c.id)) << c.argument;
        EXPECT_NEAR (a.value, c.value, 1e-6f) << c.argument;
    }
}

TEST (RenderToolParameters, RefusesAnythingElseSayingWhatItTakes)
{
    struct Case { const char* argument; const char* says; };
    // Each case gives an argument and a fragment of its refusal.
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
        // Every case must fail and give the expected message.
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
        // Both ends, the initial value, and the point 63 % along the range.
        for (const float v : { row.start, row.end, row.initial, 0.37f * row.start + 0.63f * row.end })
        {
            // Values are snapped when the interval is at least 0.1. For example, start 0, interval
            // 0.5 and v 3.7 give 3.5.
            const auto snapped = row.interval >= 0.1f ? row.start + row.interval * std::round ((v - row.start) / row.interval) : v;
            const auto text = parameter_input::textOf (i, snapped);
            float back = 0.0f;
            // The printed text is parsed back as the command line would be.
            const auto r = parameter_input::readValue (i, text, back);
            ASSERT_TRUE (r.wasOk()) << row.name << " '" << text << "': " << r.getErrorMessage();
            // Compared as text, so display rounding does not count.
            EXPECT_EQ (parameter_input::textOf (i, back), text) << row.name;
        }
    }
}

TEST (RenderToolParameters, ListsTheParametersInHostOrder)
{
    const auto r = runTool ({ "--factory", "--list-parameters" });
    ASSERT_EQ (r.code, 0);
    // trimEnd stops a last empty line from being counted.
    const auto lines = juce::StringArray::fromLines (juce::String (r.out).trimEnd());
    ASSERT_EQ (lines.size(), 32) << r.out; // where the values come from, a heading, 29 rows, a note
    EXPECT_TRUE (lines[2].startsWith ("0   vx_korv_infodump_btn"));
    // Index 18 is Main Out, with its range and 0.0 dB factory value.
    EXPECT_TRUE (lines[20].contains ("vx_korv_mainout_sldr") && lines[20].contains ("-24 to 6 dB") && lines[20].contains ("0.0 dB"));
    EXPECT_TRUE (lines[19].contains ("0 to 100 %D"));
    EXPECT_TRUE (lines[30].contains ("vx_korv_clip_knee_sldr"));
}

//==================================================================================================
// What is written and said is exactly true.

namespace
{
// The energy centroid of a channel, in samples.
double centroid (const juce::AudioBuffer<double>& audio, int channel)
{
    double sum = 0.0, weighted = 0.0;
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        // Energy is the square of the sample.
        const double e = audio.getSample (channel, i) * audio.getSample (channel, i);
        sum += e;
        weighted += e * i;
    }
    // The energy-weighted mean frame. For example, equal samples at frames 10 and 11 give 10.5.
    // All silence gives -1.
    return sum > 0.0 ? weighted / sum : -1.0;
}

// Each line of standard output must be one JSON object.
std::vector<juce::var> jsonLines (const std::string& out)
{
    std::vector<juce::var> objects;
    // trimEnd keeps a final newline from making an empty line.
    for (const auto& line : juce::StringArray::fromLines (juce::String (out).trimEnd()))
    {
        juce::var parsed;
        // A bad line fails the test but is still pushed as its parsed value, so the indices of
        // later lines stay where the tests expect them.
        EXPECT_TRUE (juce::JSON::parse (line, parsed).wasOk() && parsed.isObject()) << "not JSON: " << line;
        objects.push_back (parsed);
    }
    return objects;
}
} // namespace

// At every oversampling type, with and without the clipper, at every common rate, an impulse comes
// out where it went in, within half a sample.
TEST_F (RenderTool, TheOutputLinesUpWithTheInputWithinHalfASample)
{
    // 5 rates × 3 oversampling types × 2 clipper states makes 30 renders.
    for (const double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        // Mono, 0.1 s. At 44.1 kHz that is 4410 frames, with the impulse at 2205.
        juce::AudioBuffer<float> impulse (1, (int) (0.1 * rate));
        impulse.clear();
        const int at = impulse.getNumSamples() / 2;
        impulse.setSample (0, at, 0.01f); // -40 dBFS: every stage linear
        const auto file = folder.getChildFile ("impulse-" + juce::String ((int) rate) + ".wav");
        // Stored as float, so the impulse is exact.
        ASSERT_TRUE (writeWav (file, impulse, rate, 32));
        for (const char* os : { "VINT.", "INT.", "HD" })
            for (const char* clip : { "OFF", "ON" })
            {
                // Labels any failure with its rate, type and clipper state.
                SCOPED_TRACE (juce::String (rate) + " Hz " + os + " clip " + clip);
                const auto r = runTool ({ "-q", "--factory", "--float", "--set", juce::String ("OS Type=") + os, "--set",
                                          juce::String ("Clip SW=") + clip, file.getFullPathName(), path ("aligned.wav") });
                ASSERT_EQ (r.code, 0) << r.err;
                // Half a sample, and 0.05 for the measurement: the energy centroid of HD's cascaded
                // half-band stages sits 0.03 before their exact delay.
                EXPECT_NEAR (centroid (samplesOf (folder.getChildFile ("aligned.wav")), 0), (double) at, 0.55);
            }
    }
}

// Processed audio written to integers is dithered whatever the input's resolution; what passes
// unchanged stays bit for bit; --no-dither rounds.
TEST_F (RenderTool, EveryRequantisationOfProcessedAudioIsDithered)
{
    const auto sixteen = folder.getChildFile ("sixteen.wav");
    // A 16-bit sine at 0.3, so the input has 16-bit steps.
    ASSERT_TRUE (writeWav (sixteen, sine (48000.0, 1.0, 997.0, 0.3f), 48000.0, 16));
    // The fixed seed makes the dither repeatable. Main Out at -1.3 dB changes every sample, so
    // none passes through unchanged.
    const juce::StringArray settings { "-q", "--factory", "--seed", "7", "--set", "Main Out=-1.3" };

    auto render = [&] (juce::StringArray extra, const char* name)
    {
        auto args = settings;
        args.addArray (extra);
        args.addArray ({ sixteen.getFullPathName(), path (name) });
        EXPECT_EQ (runTool (args).code, 0);
        return samplesOf (folder.getChildFile (name));
    };
    // A float render with the same settings and seed as the reference.
    const auto exact = render ({ "--float" }, "exact.wav");
    // The error against the exact render, in steps of 16 bits.
    auto errorRms = [&] (const juce::AudioBuffer<double>& written)
    {
        double sum = 0.0;
        for (int i = 0; i < written.getNumSamples(); ++i)
        {
            // The difference, in 16-bit steps of 1/32768, channel 0 only.
            const double e = (written.getSample (0, i) - exact.getSample (0, i)) * 32768.0;
            sum += e * e;
        }
        return std::sqrt (sum / written.getNumSamples());
    };
    // Rounding error alone has variance 1/12 step². Triangular dither, two uniform steps, adds
    // 1/6. The total of 1/4 gives an RMS of 0.5.
    EXPECT_NEAR (errorRms (render ({}, "dithered.wav")), 0.5, 0.06) << "TPDF: rounding plus triangular noise";
    // Rounding alone gives 1/√12, about 0.289.
    EXPECT_NEAR (errorRms (render ({ "--no-dither" }, "rounded.wav")), 0.29, 0.03) << "rounding only";
}

TEST_F (RenderTool, ThirtyTwoBitIntegerIsRefusedAsAnOutputAndNamedForAnInput)
{
    const auto r = runTool ({ "--bits", "32", in(), path ("out.wav") });
    // Code 2, the choices listed, and no output.
    EXPECT_EQ (r.code, 2);
    EXPECT_NE (r.err.find ("--bits takes 8, 16, 24, float or 32f"), std::string::npos) << r.err;
    EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
}

// NaN and infinities in the input: said with their count and first place, measured as silence,
// never written.
TEST_F (RenderTool, NonFiniteInputIsSaidAndNeverWritten)
{
    auto audio = sine (48000.0, 0.5, 440.0, 0.25f);
    // NaN in channel 0 at 1000, +inf in channel 1 at 2000, -inf in channel 0 at 3000: three
    // samples, the first at frame 1000.
    audio.setSample (0, 1000, std::numeric_limits<float>::quiet_NaN());
    audio.setSample (1, 2000, std::numeric_limits<float>::infinity());
    audio.setSample (0, 3000, -std::numeric_limits<float>::infinity());
    const auto poisoned = folder.getChildFile ("poisoned.wav");
    ASSERT_TRUE (writeWav (poisoned, audio, 48000.0, 32));

    // Checked both bypassed and processed.
    for (const char* bypass : { "ON", "OFF" })
    {
        SCOPED_TRACE (juce::String ("Bypass ") + bypass);
        const auto r = runTool ({ "--factory", "--json", "--set", juce::String ("Bypass=") + bypass, poisoned.getFullPathName(),
                                  path ("out.wav") });
        ASSERT_EQ (r.code, 0) << r.err;
        EXPECT_NE (r.err.find ("holds 3 NaN or infinite samples (the first at frame 1000)"), std::string::npos) << r.err;
        const auto written = samplesOf (folder.getChildFile ("out.wav"));
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < written.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (written.getSample (c, i))) << c << " " << i;
        const auto objects = jsonLines (r.out);
        ASSERT_FALSE (objects.empty());
        EXPECT_EQ ((int) objects[0]["nonFiniteInputSamples"], 3);
        // -12.04 dBFS is 20 log10 0.25, the sine's own peak, so the infinities added nothing.
        EXPECT_NEAR ((double) objects[0]["inputLevels"]["samplePeakDbfs"], -12.04, 0.05) << "measured as silence";
    }
}

// The report describes the file written: after quantisation and clipping.
TEST_F (RenderTool, TheReportDescribesTheFileWritten)
{
    const auto hot = folder.getChildFile ("hot.wav");
    ASSERT_TRUE (writeWav (hot, sine (48000.0, 1.0, 1000.0, 1.5f), 48000.0, 32)); // +3.5 dBFS
    // Bypassed to 24-bit integer, so only quantisation changes the level.
    const auto r = runTool ({ "--factory", "--json", "--bits", "24", "--set", "Bypass=ON", hot.getFullPathName(), path ("out.wav") });
    ASSERT_EQ (r.code, 0) << r.err;
    const auto objects = jsonLines (r.out);
    ASSERT_FALSE (objects.empty());
    EXPECT_NEAR ((double) objects[0]["inputLevels"]["samplePeakDbfs"], 3.52, 0.05);
    // Integer samples cannot exceed full scale, so the written peak is at most 0 dBFS.
    EXPECT_LE ((double) objects[0]["outputLevels"]["samplePeakDbfs"], 0.0) << "the file holds full scale at most";
}

// With --json, standard output holds only JSON: one object per input, failed ones included, and
// a summary.
TEST_F (RenderTool, JsonOutputIsOnlyJsonInEveryCase)
{
    const auto outputs = folder.getChildFile ("outputs");
    outputs.createDirectory();
    // Two inputs into a folder, the second missing. The overall code is 1.
    const auto r = runTool ({ "--factory", "--json", in(), path ("missing.wav"), outputs.getFullPathName() });
    EXPECT_EQ (r.code, 1);
    const auto objects = jsonLines (r.out);
    // One object per input, in order, then the summary.
    ASSERT_EQ (objects.size(), 3u) << r.out;
    EXPECT_EQ ((int) objects[0]["exitStatus"], 0);
    EXPECT_EQ ((int) objects[1]["exitStatus"], 1);
    EXPECT_TRUE (objects[1]["error"].toString().contains ("missing.wav")) << objects[1]["error"].toString();
    EXPECT_EQ ((int) objects[2]["summary"]["rendered"], 1);
    EXPECT_EQ ((int) objects[2]["summary"]["failed"], 1);
    // Human messages go to standard error under --json.
    EXPECT_NE (r.err.find ("Starting from"), std::string::npos) << "the other messages go to standard error";
}

// An input too short for integrated loudness is said to be so, not reported as -inf LUFS.
TEST_F (RenderTool, AShortInputSaysItIsTooShortForLoudness)
{
    const auto blip = folder.getChildFile ("blip.wav");
    // A 0.2 s blip.
    ASSERT_TRUE (writeWav (blip, sine (48000.0, 0.2, 1000.0, 0.5f), 48000.0, 24));
    // --report prints the report as text on standard output.
    const auto r = runTool ({ "--factory", "--report", blip.getFullPathName(), path ("out.wav") });
    ASSERT_EQ (r.code, 0) << r.err;
    EXPECT_NE (r.out.find ("too short for integrated loudness"), std::string::npos) << r.out;
    EXPECT_EQ (r.out.find ("-inf LUFS"), std::string::npos) << r.out;
}

// A WAV streamed with its sizes unknown (0xFFFFFFFF, as sox writes to a pipe) is read to its end.
TEST_F (RenderTool, AStreamedWavOfUnknownLengthIsReadToItsEnd)
{
    const auto tone = sine (48000.0, 0.5, 440.0, 0.25f);
    const auto known = folder.getChildFile ("known.wav");
    ASSERT_TRUE (writeWav (known, tone, 48000.0, 16));
    juce::MemoryBlock bytes;
    known.loadFileAsData (bytes);
    auto* b = static_cast<juce::uint8*> (bytes.getData());
    // Walks the chunks from byte 12, each step 8 plus the stated size.
    for (size_t at = 12; at + 8 <= bytes.getSize(); at += 8 + juce::ByteOrder::littleEndianInt (b + at + 4))
        if (std::memcmp (b + at, "data", 4) == 0)
        {
            // The data chunk's size becomes 0xFFFFFFFF.
            std::memset (b + at + 4, 0xff, 4);
            break;
        }
    // So does the RIFF size at byte 4.
    std::memset (b + 4, 0xff, 4);
    const auto streamed = folder.getChildFile ("streamed.wav");
    streamed.replaceWithData (bytes.getData(), bytes.getSize());

    const auto r = runTool ({ "--factory", streamed.getFullPathName(), path ("out.wav") });
    ASSERT_EQ (r.code, 0) << r.err;
    // All 24000 frames of the 0.5 s tone come out.
    EXPECT_EQ (samplesOf (folder.getChildFile ("out.wav")).getNumSamples(), tone.getNumSamples());
}

TEST_F (RenderTool, AnUnusableSampleRateIsSaidWithoutContradiction)
{
    for (const juce::uint32 rate : { 0u, 4294967295u })
    {
        auto header = wavHeader (1, 16, 2, 48000);
        auto* b = static_cast<juce::uint8*> (header.getData());
        // Writes the rate little-endian at byte 24, after RIFF, size, WAVE, "fmt ", the fmt
        // length, the tag and the channel count (4 + 4 + 4 + 4 + 4 + 2 + 2).
        for (int i = 0; i < 4; ++i)
            b[24 + i] = (juce::uint8) (rate >> (8 * i));
        const auto file = folder.getChildFile ("rate.wav");
        file.replaceWithData (header.getData(), header.getSize());
        const auto r = runTool ({ file.getFullPathName(), path ("out.wav") });
        EXPECT_EQ (r.code, 1);
        // The message gives the exact rate, for example 4294967295 Hz, and not the generic "this
        // tool reads" line.
        EXPECT_NE (r.err.find ("unusable sample rate (" + std::to_string (rate) + " Hz)"), std::string::npos) << r.err;
        EXPECT_EQ (r.err.find ("this tool reads"), std::string::npos) << r.err;
    }
}

// A killed render's temporary file is recognised and removed by a later render into the folder;
// a live writer's is left alone.
TEST_F (RenderTool, LeftoversOfKilledRendersAreRemoved)
{
    // A temporary named with a process number taken to be unused.
    const auto dead = folder.getChildFile (".brenmoor-999999999-0123abcd.tmp");
    const auto live = folder.getChildFile (".brenmoor-1-4567cdef.tmp"); // init: always running
    dead.replaceWithText ("half a render");
    live.replaceWithText ("someone else's render");
    const auto r = runTool ({ "--factory", in(), path ("out.wav") });
    ASSERT_EQ (r.code, 0) << r.err;
    EXPECT_FALSE (dead.exists());
    EXPECT_TRUE (live.exists());
    // Only the dead one is removed and counted.
    EXPECT_NE (r.out.find ("Removed 1 temporary file"), std::string::npos) << r.out;
    // The tool left it alone, so the test removes it.
    live.deleteFile();
}

namespace
{
// The chunk IDs of a WAV file, in order.
juce::StringArray chunksOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    const auto* b = static_cast<const juce::uint8*> (bytes.getData());
    juce::StringArray ids;
    // Starts after the 12-byte RIFF header.
    for (size_t at = 12; at + 8 <= bytes.getSize();)
    {
        ids.add (juce::String (reinterpret_cast<const char*> (b + at), 4));
        const auto length = juce::ByteOrder::littleEndianInt (b + at + 4);
        // Odd sizes are padded to even. For example, a 21-byte chunk advances 8 + 21 + 1 = 30.
        at += 8 + length + (length & 1);
    }
    return ids;
}
} // namespace

// The output keeps the chunks and the format the input had, and adds none.
TEST_F (RenderTool, TheOutputKeepsTheInputsChunksAndFormatAndAddsNone)
{
    // With metadata (bext) and no sampler chunk: none appears.
    juce::StringPairArray metadata;
    metadata.set (juce::WavAudioFormat::bwavDescription, "Bus print");
    const auto tagged = folder.getChildFile ("tagged.wav");
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (tagged.createOutputStream().release(), 48000.0, 2, 24, metadata, 0));
        const auto tone = sine (48000.0, 0.2, 1000.0, 0.5f);
        writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples());
    }
    // The framework itself adds a sampler chunk to whatever it writes with metadata: take it out.
    juce::MemoryBlock taggedBytes;
    tagged.loadFileAsData (taggedBytes);
    // Rewrites the header in place with default facts, which must leave no "smpl" chunk, as the
    // assertion checks.
    wav_header_patch::apply (static_cast<juce::uint8*> (taggedBytes.getData()), taggedBytes.getSize(), WavHeaderFacts {});
    tagged.replaceWithData (taggedBytes.getData(), taggedBytes.getSize());
    ASSERT_FALSE (chunksOf (tagged).contains ("smpl"));
    // The render must not add "smpl" and must keep "bext".
    ASSERT_EQ (runTool ({ "-q", "--factory", tagged.getFullPathName(), path ("tagged-out.wav") }).code, 0);
    EXPECT_FALSE (chunksOf (folder.getChildFile ("tagged-out.wav")).contains ("smpl")) << chunksOf (folder.getChildFile ("tagged-out.wav")).joinIntoString (" ");
    EXPECT_TRUE (chunksOf (folder.getChildFile ("tagged-out.wav")).contains ("bext"));

    // WAVE_FORMAT_EXTENSIBLE with its channel mask and valid bits: kept, the audio bit for bit.
    juce::MemoryOutputStream out;
    const int frames = 4800;
    // The RIFF size is 4 for "WAVE", 48 for the 40-byte fmt body with its header, 8 for the data
    // header, and 6 bytes a frame, so 4800 frames hold 28800 bytes.
    out.write ("RIFF", 4); out.writeInt (4 + 48 + 8 + frames * 6); out.write ("WAVE", 4);
    out.write ("fmt ", 4); out.writeInt (40); out.writeShort ((short) 0xfffe); out.writeShort (2);
    // Byte rate 288000, 6-byte frames, in 24-bit containers.
    out.writeInt (48000); out.writeInt (48000 * 6); out.writeShort (6); out.writeShort (24);
    // 22 bytes of extension: 2 for valid bits, 4 for the mask, and the 16-byte table below.
    out.writeShort (22); out.writeShort (20); out.writeInt (3); // 20 valid bits; front left and right
    const juce::uint8 pcm[16] = { 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71 };
    out.write (pcm, 16);
    out.write ("data", 4); out.writeInt (frames * 6);
    for (int i = 0; i < frames * 2; ++i)
    {
        // From i = 0 this gives -800000, well inside ±2^23. Multiplying by 16 leaves the low 4
        // bits zero.
        const int v = ((i * 7919) % 100000 - 50000) * 16; // 20 bits of 24
        // Three bytes little-endian, low byte first.
        out.writeByte ((char) v); out.writeByte ((char) (v >> 8)); out.writeByte ((char) (v >> 16));
    }
    const auto extensible = folder.getChildFile ("extensible.wav");
    extensible.replaceWithData (out.getData(), out.getDataSize());

    // Bypass only, so the audio must come out unchanged.
    ASSERT_EQ (runTool ({ "-q", "--set", "Bypass=ON", extensible.getFullPathName(), path ("ext-out.wav") }).code, 0);
    juce::MemoryBlock written;
    folder.getChildFile ("ext-out.wav").loadFileAsData (written);
    // The header facts are read back from the written file.
    const auto facts = WavHeaderFacts::of (written);
    EXPECT_TRUE (facts.extensible);
    EXPECT_EQ (facts.channelMask, 3u);
    EXPECT_EQ (facts.validBits, 20);
    const auto before = samplesOf (extensible), after = samplesOf (folder.getChildFile ("ext-out.wav"));
    ASSERT_EQ (after.getNumSamples(), frames);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i)
            ASSERT_EQ (after.getSample (c, i), before.getSample (c, i)) << c << " " << i;

    // AIFF-C is read, but not written under a name that promises it.
    const auto r = runTool ({ in(), path ("out.aifc") });
    EXPECT_EQ (r.code, 2);
    // A .aifc name is refused with code 2, and the message suggests .aif or .aiff.
    EXPECT_NE (r.err.find ("not AIFF-C; name the output .aif or .aiff"), std::string::npos) << r.err;
}
