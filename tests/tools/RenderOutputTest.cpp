// The render tool end to end, in-process: what it writes (format, alignment, settings, reports),
// and that a render is what the processor does to the file, sample for sample.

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

TEST_F (RenderTool, TheOutputKeepsTheInputsFormatUnlessToldAndFollowsItsName)
{
    // A 32-bit float file and a 16-bit file of the demo mix, beside the fixture's 24-bit input,
    // let the cases tell a kept format from a chosen one.
    const auto floatInput = folder.getChildFile ("float.wav");
    ASSERT_TRUE (writeWav (floatInput, programme::makeDemoMix (48000.0, 0.2), 48000.0, 32));
    const auto sixteen = folder.getChildFile ("sixteen.wav");
    ASSERT_TRUE (writeWav (sixteen, programme::makeDemoMix (48000.0, 0.2), 48000.0, 16));

    // Each case gives a source, the extra options, the output name, and the container, sample size
    // and float flag the written file must report.
    struct Case { juce::String from; juce::StringArray extra; const char* to; const char* format; int bits; bool isFloat; };
    // Row d shows that float cannot be kept in AIFF: a 32-bit float source written to d.aiff comes
    // out as 24-bit integer. Row g shows that --format overrides the .wav extension. Row h shows
    // that --block leaves the format alone.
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
        // The options go first and the source and output paths last, the order every call in these
        // tests uses.
        args.addArray ({ c.from, path (c.to) });
        const auto r = runTool (args);
        ASSERT_EQ (r.code, 0) << c.to << ": " << r.err;

        std::unique_ptr<AudioInput> written;
        // The written file and its source are both reopened through the tool's own reader, so rate
        // and length compare in the same terms.
        ASSERT_TRUE (AudioInput::open (path (c.to), written).wasOk()) << c.to;
        std::unique_ptr<AudioInput> source;
        ASSERT_TRUE (AudioInput::open (c.from, source).wasOk());
        EXPECT_EQ (written->formatName(), c.format) << c.to;
        EXPECT_EQ (written->bitsPerSample(), c.bits) << c.to;
        EXPECT_EQ (written->isFloat(), c.isFloat) << c.to;
        EXPECT_EQ (written->sampleRate(), source->sampleRate()) << c.to;
        EXPECT_EQ (written->channels(), 2) << c.to;
        // The length the output's header gives must equal the input's, whatever the format or
        // block size, so nothing is added for latency.
        EXPECT_EQ (written->promisedLength(), source->promisedLength()) << c.to << ": as long as the input";
    }
    // All eight renders together leave no ".brenmoor-*" temporary file in the folder.
    EXPECT_EQ (temporaries(), 0);
}

TEST_F (RenderTool, OutputIsAlignedAndCompleteByDefaultAndHostLikeWhenRaw)
{
    // An impulse 10 samples before the end: the oversamplers delay it by their latency.
    const int length = 4000;
    // 4000 silent frames at 48 kHz, except for a 0.5 sample in each channel at frame 3990.
    juce::AudioBuffer<float> audio (2, length);
    audio.clear();
    audio.setSample (0, length - 10, 0.5f);
    audio.setSample (1, length - 10, 0.5f);
    const auto impulse = folder.getChildFile ("impulse.wav");
    ASSERT_TRUE (writeWav (impulse, audio, 48000.0, 24));

    for (const auto* os : { "VINT.", "HD" })
    {
        // Factory settings and float output keep a saved preset and integer clipping from moving
        // the peak. With the clipper on, its stage is in the path too.
        const juce::StringArray settings { "--factory", "--float", "--set", juce::String ("OS Type=") + os, "--set", "Clip SW=ON" };
        auto args = settings;
        args.addArray ({ impulse.getFullPathName(), path ("aligned.wav") });
        ASSERT_EQ (runTool (args).code, 0);
        args = settings;
        // --raw writes what a host would record, with the processor's delay left in the output.
        args.addArray ({ "--raw", impulse.getFullPathName(), path ("raw.wav") });
        ASSERT_EQ (runTool (args).code, 0);

        const auto aligned = samplesOf (folder.getChildFile ("aligned.wav"));
        const auto raw = samplesOf (folder.getChildFile ("raw.wav"));
        ASSERT_EQ (aligned.getNumSamples(), length);
        ASSERT_EQ (raw.getNumSamples(), length);
        // The index of the largest magnitude in channel 0. It moves only on a strictly larger
        // sample, so a tie keeps the earlier frame.
        int peak = 0;
        for (int i = 0; i < length; ++i)
            if (std::abs (aligned.getSample (0, i)) > std::abs (aligned.getSample (0, peak)))
                peak = i;
        EXPECT_NEAR (peak, length - 10, 1) << os << ": the impulse where it was";
        // Frames 3980 to 3999 of the raw file must stay under 0.05: the impulse, delayed there,
        // has not arrived before the file ends.
        EXPECT_LT (raw.getMagnitude (0, length - 20, 20), 0.05) << os << ": a host's track still has it to come";
    }
}

TEST_F (RenderTool, TheFirstSampleAlreadyHasTheSettingsAskedFor)
{
    // A steady tone with half of the dry signal mixed in: no fade-in, no comb filter while the dry
    // delay would glide to the latency.
    const auto tone = folder.getChildFile ("tone.wav");
    // One second of 997 Hz at 0.25, stored as 32-bit float.
    ASSERT_TRUE (writeWav (tone, sine (48000.0, 1.0, 997.0, 0.25f), 48000.0, 32));
    for (const auto* os : { "VINT.", "HD" })
    {
        ASSERT_EQ (runTool ({ "--factory", "--float", "--set", "Mix=50", "--set", juce::String ("OS Type=") + os, "--set", "Sat=60",
                              tone.getFullPathName(), path ("out.wav") }).code, 0);
        const auto out = samplesOf (folder.getChildFile ("out.wav"));
        const int tenMs = 480;
        // The first 10 ms is compared with 10 ms from half a second in (frame 24000). A fade-in
        // would make the start quieter, and a dry path still gliding into line would make it
        // comb-filtered.
        const double start = out.getRMSLevel (0, 0, tenMs), steady = out.getRMSLevel (0, 24000, tenMs);
        // The two levels must agree within 0.2 dB.
        EXPECT_NEAR (juce::Decibels::gainToDecibels (start / steady), 0.0, 0.2) << os;
    }
}

TEST_F (RenderTool, BypassAndSilentSettingsGiveBackTheInputBitForBit)
{
    const auto sixteen = folder.getChildFile ("sixteen.wav");
    // A 16-bit source as well, whose coarse steps a bypassed render must give back exactly.
    ASSERT_TRUE (writeWav (sixteen, programme::makeDemoMix (48000.0, 0.3), 48000.0, 16));
    // Full scale both ways, where a conversion that scales by 2^n - 1 loses a step.
    juce::AudioBuffer<float> extremes (2, 1000);
    for (int i = 0; i < 1000; ++i)
        for (int c = 0; c < 2; ++c)
            extremes.setSample (c, i, i % 3 == 0 ? 1.0f : i % 3 == 1 ? -1.0f : (float) (i - 500) / 8388608.0f);
    const auto edges = folder.getChildFile ("edges.wav");
    ASSERT_TRUE (writeWav (edges, extremes, 48000.0, 24));

    // All three sources are rendered with default settings and no --factory, so Bypass alone has
    // to make the output identical.
    for (const auto& source : { input, sixteen, edges })
    {
        ASSERT_EQ (runTool ({ "--set", "Bypass=ON", source.getFullPathName(), path ("null.wav") }).code, 0);
        // samplesOf returns the stored values exactly, so != below is a bit-for-bit test.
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

    // Main Out at +6 dB lifts the square to about twice full scale, more than a 24-bit WAV can
    // hold.
    auto r = runTool ({ "--factory", "--set", "Main Out=6", loud.getFullPathName(), path ("out.wav") });
    ASSERT_EQ (r.code, 0) << r.err;
    // The clip count goes to standard error and names the output's sample size and container.
    EXPECT_NE (r.err.find ("samples clipped in the 24-bit WAV output"), std::string::npos) << r.err;
    EXPECT_NE (r.err.find ("--float"), std::string::npos);

    // AIFF holds no float: the advice is one that works.
    r = runTool ({ "--factory", "--set", "Main Out=6", loud.getFullPathName(), path ("out.aiff") });
    ASSERT_EQ (r.code, 0) << r.err;
    // The advice for AIFF has to include a switch to WAV, since --float alone cannot be used
    // there.
    EXPECT_NE (r.err.find ("lower the output level, or write WAV with --float"), std::string::npos) << r.err;

    r = runTool ({ "--factory", "--float", "--set", "Main Out=6", loud.getFullPathName(), path ("out.wav") });
    // Float output holds the overs, so nothing is reported as clipped.
    EXPECT_EQ (r.err.find ("clipped"), std::string::npos) << r.err;
    // A peak above 1.5 shows the float file kept the level past full scale instead of limiting it.
    EXPECT_GT (samplesOf (folder.getChildFile ("out.wav")).getMagnitude (0, 0, 48000), 1.5);
}

TEST_F (RenderTool, ASeedRepeatsTheRenderWhateverTheBlockSize)
{
    // Starts from factory settings with every optional stage on, so any stage whose randomness
    // ignored the seed or the block size would change the bytes.
    const juce::StringArray everyStage { "--factory", "--set", "Sweet SW=ON", "--set", "Sweet=60", "--set", "Oomph SW=ON",
                                         "--set", "Poomph SW=ON", "--set", "Clip SW=ON", "--set", "O2 SW=ON", "--set", "O2=40" };
    // Returns the whole output file, header included, so equality below means identical files.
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
    // Block sizes of 1 and 4096 must give the same bytes as the default, so no result depends on
    // where the blocks are cut.
    EXPECT_EQ (render ("c.wav", { "--seed", "7", "--block", "1" }), first);
    EXPECT_EQ (render ("d.wav", { "--seed", "7", "--block", "4096" }), first);
    // A different seed must change the bytes, which shows the seed drives something that ends up
    // in the output.
    EXPECT_NE (render ("e.wav", { "--seed", "8" }), first) << "the drift is there, and follows the seed";
}

TEST_F (RenderTool, SaysWhereItsSettingsStartAndCanStartFromTheFactory)
{
    // A user's "Default" with the output 6 dB down.
    ASSERT_EQ (runTool ({ "--list-presets" }).code, 0);
    const auto deflt = juce::File ("~/Documents/Stavrel/Brenmoor/Presets/Default.KorvPreset");
    ASSERT_TRUE (deflt.existsAsFile()) << "the library is made on first use";
    {
        // A fresh processor with Main Out set to -6 dB, mapped into the parameter's 0 to 1 range
        // by convertTo0to1. Its saved state replaces Default.
        PluginProcessor processor;
        processor.getValueTreeState().getParameter (PluginProcessor::paramMainOutSlider)->setValueNotifyingHost (
            processor.getValueTreeState().getParameter (PluginProcessor::paramMainOutSlider)->convertTo0to1 (-6.0f));
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        deflt.replaceWithData (state.getData(), state.getSize());
    }

    // Without --factory the tool starts from the user's Default and must say so on standard
    // output.
    auto r = runTool ({ in(), path ("user.wav") });
    EXPECT_NE (r.out.find ("Starting from the preset \"Default\""), std::string::npos) << r.out;
    r = runTool ({ "--factory", in(), path ("factory.wav") });
    EXPECT_NE (r.out.find ("Starting from the factory settings"), std::string::npos) << r.out;
    const auto user = samplesOf (folder.getChildFile ("user.wav")), factory = samplesOf (folder.getChildFile ("factory.wav"));
    // Both RMS levels are taken over the user render's length. Their ratio must come to -6 dB
    // within 0.1, the preset's output cut.
    EXPECT_NEAR (juce::Decibels::gainToDecibels (user.getRMSLevel (0, 0, user.getNumSamples()) / factory.getRMSLevel (0, 0, user.getNumSamples())), -6.0, 0.1);

    // Adds --list-parameters after the given options and splits what the tool prints into lines.
    const auto listing = [] (juce::StringArray args)
    {
        args.add ("--list-parameters");
        return juce::StringArray::fromLines (juce::String (runTool (args).out));
    };
    // Returns the Main Out line of a listing, or an empty string if there is none.
    const auto mainOut = [] (const juce::StringArray& lines)
    {
        for (const auto& line : lines)
            if (line.contains ("vx_korv_mainout_sldr"))
                return line;
        return juce::String();
    };
    // The listing's value column follows the preset, then the factory value, then a --set. Its
    // range column stays the same throughout.
    EXPECT_TRUE (mainOut (listing ({})).endsWith ("-6.0 dB")) << mainOut (listing ({}));
    EXPECT_TRUE (mainOut (listing ({ "--factory" })).endsWith ("0.0 dB"));
    EXPECT_TRUE (mainOut (listing ({ "--factory", "--set", "Main Out=-2.5" })).endsWith ("-2.5 dB"));
    EXPECT_TRUE (mainOut (listing ({})).contains ("-24 to 6 dB"));
}

TEST_F (RenderTool, SeveralInputsGoIntoAFolderUnderTheirOwnNames)
{
    const auto second = folder.getChildFile ("second.aiff");
    // Renders the input once to AIFF, to get a second input in another format.
    ASSERT_EQ (runTool ({ "-q", in(), second.getFullPathName() }).code, 0);
    const auto outputs = folder.getChildFile ("renders");
    outputs.createDirectory();

    // With several inputs, the last argument is taken as a folder. Each output keeps its input's
    // name and extension.
    const auto r = runTool ({ "-q", in(), second.getFullPathName(), outputs.getFullPathName() });
    ASSERT_EQ (r.code, 0) << r.err;
    // -q leaves standard output empty.
    EXPECT_TRUE (r.out.empty()) << "quiet: " << r.out;
    EXPECT_NE (readerFor (outputs.getChildFile ("in.wav")), nullptr);
    EXPECT_TRUE (outputs.getChildFile ("second.aiff").existsAsFile());

    // All three are refused with code 2: several inputs into a file name, the same input twice
    // (whose outputs would share one name), and a trailing "/" after a name that is an existing
    // file.
    EXPECT_EQ (runTool ({ in(), second.getFullPathName(), path ("not-a-folder.wav") }).code, 2);
    EXPECT_EQ (runTool ({ in(), in(), outputs.getFullPathName() }).code, 2);
    EXPECT_EQ (runTool ({ in(), path ("in.wav") + "/" }).code, 2) << "a file is not a folder";

    // A folder that does not exist yet is made: a name ending in "/", or one without an
    // extension after several inputs.
    ASSERT_EQ (runTool ({ "-q", in(), path ("new/deeper") + "/" }).code, 0);
    EXPECT_TRUE (folder.getChildFile ("new/deeper/in.wav").existsAsFile());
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
        // The writer lives only inside this block, so it is destroyed, finishing the file, before
        // the tool reads it. The writer takes over the released stream.
        auto stream = tagged.createOutputStream();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.release(), 48000.0, 2, 24, metadata, 0));
        const auto tone = sine (48000.0, 2.0, 1000.0, 0.5f);
        writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples());
    }

    // A clipper threshold of -12 dB under a -6 dBFS sine makes the clipper reduce the gain.
    const auto r = runTool ({ "--factory", "--json", "--set", "Clip SW=ON", "--set", "Clip=-12", tagged.getFullPathName(), path ("out.wav") });
    ASSERT_EQ (r.code, 0) << r.err;
    const auto kept = readerFor (folder.getChildFile ("out.wav"))->metadataValues;
    EXPECT_EQ (kept[juce::WavAudioFormat::bwavDescription], "Bus print, take 3");
    EXPECT_EQ (kept[juce::WavAudioFormat::bwavOriginator], "Brenmoor tests");

    // A 1 kHz sine at full scale in one channel reads -3.01 LUFS: at -6 dBFS in both, -6.02.
    const auto json = juce::JSON::parse (juce::StringArray::fromLines (r.out)[0]);
    const auto* levels = json["inputLevels"].getDynamicObject();
    ASSERT_NE (levels, nullptr) << r.out;
    EXPECT_NEAR ((double) levels->getProperty ("integratedLufs"), -6.02, 0.1);
    // The peak of a 0.5 sine is 20 log10 0.5 = -6.02 dBFS.
    EXPECT_NEAR ((double) levels->getProperty ("samplePeakDbfs"), -6.02, 0.05);
    EXPECT_GT ((double) json["clipperGainReductionDb"], 0.5) << "the clipper worked";
}

//==================================================================================================
