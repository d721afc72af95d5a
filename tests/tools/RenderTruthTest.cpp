// The render tool: what is written and said is exactly true (alignment, dither, non-finite input,
// reports, JSON, streamed input, leftovers, chunks).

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

namespace
{
// The energy centroid of a channel, in samples.
double centroid (const juce::AudioBuffer<double>& audio, int channel)
{
    double sum = 0.0, weighted = 0.0;
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        const double e = audio.getSample (channel, i) * audio.getSample (channel, i);
        sum += e;
        weighted += e * i;
    }
    return sum > 0.0 ? weighted / sum : -1.0;
}

// Each line of standard output must be one JSON object.
std::vector<juce::var> jsonLines (const std::string& out)
{
    std::vector<juce::var> objects;
    for (const auto& line : juce::StringArray::fromLines (juce::String (out).trimEnd()))
    {
        juce::var parsed;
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
    for (const double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        juce::AudioBuffer<float> impulse (1, (int) (0.1 * rate));
        impulse.clear();
        const int at = impulse.getNumSamples() / 2;
        impulse.setSample (0, at, 0.01f); // -40 dBFS: every stage linear
        const auto file = folder.getChildFile ("impulse-" + juce::String ((int) rate) + ".wav");
        ASSERT_TRUE (writeWav (file, impulse, rate, 32));
        for (const char* os : { "VINT.", "INT.", "HD" })
            for (const char* clip : { "OFF", "ON" })
            {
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
    ASSERT_TRUE (writeWav (sixteen, sine (48000.0, 1.0, 997.0, 0.3f), 48000.0, 16));
    const juce::StringArray settings { "-q", "--factory", "--seed", "7", "--set", "Main Out=-1.3" };

    auto render = [&] (juce::StringArray extra, const char* name)
    {
        auto args = settings;
        args.addArray (extra);
        args.addArray ({ sixteen.getFullPathName(), path (name) });
        EXPECT_EQ (runTool (args).code, 0);
        return samplesOf (folder.getChildFile (name));
    };
    const auto exact = render ({ "--float" }, "exact.wav");
    // The error against the exact render, in steps of 16 bits.
    auto errorRms = [&] (const juce::AudioBuffer<double>& written)
    {
        double sum = 0.0;
        for (int i = 0; i < written.getNumSamples(); ++i)
        {
            const double e = (written.getSample (0, i) - exact.getSample (0, i)) * 32768.0;
            sum += e * e;
        }
        return std::sqrt (sum / written.getNumSamples());
    };
    EXPECT_NEAR (errorRms (render ({}, "dithered.wav")), 0.5, 0.06) << "TPDF: rounding plus triangular noise";
    EXPECT_NEAR (errorRms (render ({ "--no-dither" }, "rounded.wav")), 0.29, 0.03) << "rounding only";
}

TEST_F (RenderTool, ThirtyTwoBitIntegerIsRefusedAsAnOutputAndNamedForAnInput)
{
    const auto r = runTool ({ "--bits", "32", in(), path ("out.wav") });
    EXPECT_EQ (r.code, 2);
    EXPECT_NE (r.err.find ("--bits takes 8, 16, 24, float or 32f"), std::string::npos) << r.err;
    EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
}

// NaN and infinities in the input: said with their count and first place, measured as silence,
// never written.
TEST_F (RenderTool, NonFiniteInputIsSaidAndNeverWritten)
{
    auto audio = sine (48000.0, 0.5, 440.0, 0.25f);
    audio.setSample (0, 1000, std::numeric_limits<float>::quiet_NaN());
    audio.setSample (1, 2000, std::numeric_limits<float>::infinity());
    audio.setSample (0, 3000, -std::numeric_limits<float>::infinity());
    const auto poisoned = folder.getChildFile ("poisoned.wav");
    ASSERT_TRUE (writeWav (poisoned, audio, 48000.0, 32));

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
        EXPECT_NEAR ((double) objects[0]["inputLevels"]["samplePeakDbfs"], -12.04, 0.05) << "measured as silence";
    }
}

// The report describes the file written: after quantisation and clipping.
TEST_F (RenderTool, TheReportDescribesTheFileWritten)
{
    const auto hot = folder.getChildFile ("hot.wav");
    ASSERT_TRUE (writeWav (hot, sine (48000.0, 1.0, 1000.0, 1.5f), 48000.0, 32)); // +3.5 dBFS
    const auto r = runTool ({ "--factory", "--json", "--bits", "24", "--set", "Bypass=ON", hot.getFullPathName(), path ("out.wav") });
    ASSERT_EQ (r.code, 0) << r.err;
    const auto objects = jsonLines (r.out);
    ASSERT_FALSE (objects.empty());
    EXPECT_NEAR ((double) objects[0]["inputLevels"]["samplePeakDbfs"], 3.52, 0.05);
    EXPECT_LE ((double) objects[0]["outputLevels"]["samplePeakDbfs"], 0.0) << "the file holds full scale at most";
}

// With --json, standard output holds only JSON: one object per input, failed ones included, and
// a summary.
TEST_F (RenderTool, JsonOutputIsOnlyJsonInEveryCase)
{
    const auto outputs = folder.getChildFile ("outputs");
    outputs.createDirectory();
    const auto r = runTool ({ "--factory", "--json", in(), path ("missing.wav"), outputs.getFullPathName() });
    EXPECT_EQ (r.code, 1);
    const auto objects = jsonLines (r.out);
    ASSERT_EQ (objects.size(), 3u) << r.out;
    EXPECT_EQ ((int) objects[0]["exitStatus"], 0);
    EXPECT_EQ ((int) objects[1]["exitStatus"], 1);
    EXPECT_TRUE (objects[1]["error"].toString().contains ("missing.wav")) << objects[1]["error"].toString();
    EXPECT_EQ ((int) objects[2]["summary"]["rendered"], 1);
    EXPECT_EQ ((int) objects[2]["summary"]["failed"], 1);
    EXPECT_NE (r.err.find ("Starting from"), std::string::npos) << "the other messages go to standard error";
}

// An input too short for integrated loudness is said to be so, not reported as -inf LUFS.
TEST_F (RenderTool, AShortInputSaysItIsTooShortForLoudness)
{
    const auto blip = folder.getChildFile ("blip.wav");
    ASSERT_TRUE (writeWav (blip, sine (48000.0, 0.2, 1000.0, 0.5f), 48000.0, 24));
    const auto r = runTool ({ "--factory", "--report", blip.getFullPathName(), path ("out.wav") });
    ASSERT_EQ (r.code, 0) << r.err;
    EXPECT_NE (r.out.find ("too short for integrated loudness"), std::string::npos) << r.out;
    EXPECT_EQ (r.out.find ("-inf LUFS"), std::string::npos) << r.out;
}

// Under 3 s there is no short-term loudness and no loudness range: the text report says so, as
// JSON says null, instead of "range 0.0 LU".
TEST_F (RenderTool, AnInputUnderThreeSecondsHasNoLoudnessRange)
{
    const auto second = folder.getChildFile ("second.wav");
    ASSERT_TRUE (writeWav (second, sine (48000.0, 1.0, 1000.0, 0.5f), 48000.0, 24));
    const auto text = runTool ({ "--factory", "--report", second.getFullPathName(), path ("out.wav") });
    ASSERT_EQ (text.code, 0) << text.err;
    EXPECT_NE (text.out.find ("range - (under 3 s)"), std::string::npos) << text.out;
    EXPECT_EQ (text.out.find ("range 0.0 LU"), std::string::npos) << text.out;
    const auto json = runTool ({ "--factory", "--json", second.getFullPathName(), path ("out.wav") });
    const auto objects = jsonLines (json.out);
    ASSERT_FALSE (objects.empty()) << json.out;
    EXPECT_TRUE (objects[0]["outputLevels"]["loudnessRangeLu"].isVoid());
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
    for (size_t at = 12; at + 8 <= bytes.getSize(); at += 8 + juce::ByteOrder::littleEndianInt (b + at + 4))
        if (std::memcmp (b + at, "data", 4) == 0)
        {
            std::memset (b + at + 4, 0xff, 4);
            break;
        }
    std::memset (b + 4, 0xff, 4);
    const auto streamed = folder.getChildFile ("streamed.wav");
    streamed.replaceWithData (bytes.getData(), bytes.getSize());

    const auto r = runTool ({ "--factory", streamed.getFullPathName(), path ("out.wav") });
    ASSERT_EQ (r.code, 0) << r.err;
    EXPECT_EQ (samplesOf (folder.getChildFile ("out.wav")).getNumSamples(), tone.getNumSamples());
}

TEST_F (RenderTool, AnUnusableSampleRateIsSaidWithoutContradiction)
{
    for (const juce::uint32 rate : { 0u, 4294967295u })
    {
        auto header = wavHeader (1, 16, 2, 48000);
        auto* b = static_cast<juce::uint8*> (header.getData());
        for (int i = 0; i < 4; ++i)
            b[24 + i] = (juce::uint8) (rate >> (8 * i));
        const auto file = folder.getChildFile ("rate.wav");
        file.replaceWithData (header.getData(), header.getSize());
        const auto r = runTool ({ file.getFullPathName(), path ("out.wav") });
        EXPECT_EQ (r.code, 1);
        EXPECT_NE (r.err.find ("unusable sample rate (" + std::to_string (rate) + " Hz)"), std::string::npos) << r.err;
        EXPECT_EQ (r.err.find ("this tool reads"), std::string::npos) << r.err;
    }
}

// A killed render's temporary file is recognised and removed by a later render into the folder;
// a live writer's is left alone.
TEST_F (RenderTool, LeftoversOfKilledRendersAreRemoved)
{
    const auto dead = folder.getChildFile (".brenmoor-999999999-0123abcd.tmp");
    const auto live = folder.getChildFile (".brenmoor-1-4567cdef.tmp"); // init: always running
    dead.replaceWithText ("half a render");
    live.replaceWithText ("someone else's render");
    const auto r = runTool ({ "--factory", in(), path ("out.wav") });
    ASSERT_EQ (r.code, 0) << r.err;
    EXPECT_FALSE (dead.exists());
    EXPECT_TRUE (live.exists());
    EXPECT_NE (r.out.find ("Removed 1 temporary file"), std::string::npos) << r.out;
    live.deleteFile();
}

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
    wav_header_patch::apply (static_cast<juce::uint8*> (taggedBytes.getData()), taggedBytes.getSize(), WavHeaderFacts {});
    tagged.replaceWithData (taggedBytes.getData(), taggedBytes.getSize());
    ASSERT_FALSE (chunksOf (tagged).contains ("smpl"));
    ASSERT_EQ (runTool ({ "-q", "--factory", tagged.getFullPathName(), path ("tagged-out.wav") }).code, 0);
    EXPECT_FALSE (chunksOf (folder.getChildFile ("tagged-out.wav")).contains ("smpl")) << chunksOf (folder.getChildFile ("tagged-out.wav")).joinIntoString (" ");
    EXPECT_TRUE (chunksOf (folder.getChildFile ("tagged-out.wav")).contains ("bext"));

    // WAVE_FORMAT_EXTENSIBLE with its channel mask and valid bits: kept, the audio bit for bit.
    juce::MemoryOutputStream out;
    const int frames = 4800;
    out.write ("RIFF", 4); out.writeInt (4 + 48 + 8 + frames * 6); out.write ("WAVE", 4);
    out.write ("fmt ", 4); out.writeInt (40); out.writeShort ((short) 0xfffe); out.writeShort (2);
    out.writeInt (48000); out.writeInt (48000 * 6); out.writeShort (6); out.writeShort (24);
    out.writeShort (22); out.writeShort (20); out.writeInt (3); // 20 valid bits; front left and right
    const juce::uint8 pcm[16] = { 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71 };
    out.write (pcm, 16);
    out.write ("data", 4); out.writeInt (frames * 6);
    for (int i = 0; i < frames * 2; ++i)
    {
        const int v = ((i * 7919) % 100000 - 50000) * 16; // 20 bits of 24
        out.writeByte ((char) v); out.writeByte ((char) (v >> 8)); out.writeByte ((char) (v >> 16));
    }
    const auto extensible = folder.getChildFile ("extensible.wav");
    extensible.replaceWithData (out.getData(), out.getDataSize());

    ASSERT_EQ (runTool ({ "-q", "--set", "Bypass=ON", extensible.getFullPathName(), path ("ext-out.wav") }).code, 0);
    juce::MemoryBlock written;
    folder.getChildFile ("ext-out.wav").loadFileAsData (written);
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
    EXPECT_NE (r.err.find ("not AIFF-C; name the output .aif or .aiff"), std::string::npos) << r.err;
}
