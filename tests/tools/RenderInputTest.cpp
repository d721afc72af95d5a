// The render tool: how it reads what it is given, and how it refuses bad input without leaving
// anything half-written or touching the input.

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

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace render_testing;
using namespace testing_support;

// Two inputs must render with exit 0: a copy of the WAV input with no extension, and an AIFF file
// under a .wav name. So the format is taken from the bytes, not the name.
TEST_F (RenderTool, InputIsRecognisedByItsContent)
{
    const auto noName = folder.getChildFile ("take-3");
    input.copyFileTo (noName);
    // The .aiff name here is the output's; this render makes the AIFF that is then copied under a
    // .wav name.
    ASSERT_EQ (runTool ({ "-q", in(), path ("aiff-named.aiff") }).code, 0);
    const auto misnamed = folder.getChildFile ("really-aiff.wav");
    folder.getChildFile ("aiff-named.aiff").copyFileTo (misnamed);

    for (const auto& f : { noName, misnamed })
    {
        const auto r = runTool ({ "-q", f.getFullPathName(), path ("out.wav") });
        EXPECT_EQ (r.code, 0) << f.getFileName() << ": " << r.err;
    }
}

// The chunks before the audio taken as other readers take them: an empty chunk is stepped over
// (before the format or after it), damaged sizes and a missing audio chunk are said as such.
TEST_F (RenderTool, EmptyChunksAreSteppedOverAndDamagedSizesAreSaid)
{
    // 4800 frames is 0.1 s at 48 kHz.
    constexpr int frames = 4800;
    struct Chunk { const char* id; juce::MemoryBlock body; juce::uint32 claimed; };
    juce::MemoryOutputStream format;
    // The fmt body in WAV order: format tag 1 (integer PCM), 2 channels, 48000 Hz, 192000 bytes a
    // second, 4-byte frames and 16 bits. That is 16 bytes, as its claimed size says.
    format.writeShort (1); format.writeShort (2); format.writeInt (48000); format.writeInt (48000 * 4);
    format.writeShort (4); format.writeShort (16);
    juce::MemoryOutputStream samples;
    for (int i = 0; i < frames * 2; ++i)
        samples.writeShort ((short) (8000.0 * std::sin (i / 2 * 0.05)));
    // The data chunk claims 4800 × 4 = 19200 bytes, exactly what the samples hold.
    const Chunk fmt { "fmt ", format.getMemoryBlock(), 16 }, data { "data", samples.getMemoryBlock(), frames * 4 };
    // An empty chunk has a header claiming 0 bytes and no body.
    const auto empty = [] (const char* id) { return Chunk { id, {}, 0 }; };

    struct Case { const char* name; std::vector<Chunk> chunks; int code; const char* says; };
    // In the damaged case the LIST header sits at byte 36: 12 bytes of RIFF, size and WAVE, then
    // the fmt chunk's 8-byte header and 16-byte body. It claims 0x10000000 bytes, 268435456, far
    // past the end. The no-audio case has fmt and a short LIST but no data chunk.
    const Case cases[] = {
        { "empty-after-format.wav", { fmt, empty ("abcd"), data }, 0, "" },
        { "empty-before-format.wav", { empty ("LIST"), fmt, empty ("zzzz"), data }, 0, "" },
        { "damaged.wav", { fmt, Chunk { "LIST", juce::MemoryBlock (4, true), 0x10000000 }, data }, 1,
          "its chunk sizes are damaged: the 'LIST' chunk at byte 36 claims 268435456 bytes, past the end of the file" },
        { "no-audio.wav", { fmt, Chunk { "LIST", juce::MemoryBlock (4, true), 4 } }, 1, "it has no audio (data) chunk" },
    };
    for (const auto& c : cases)
    {
        juce::MemoryOutputStream body;
        body.write ("WAVE", 4);
        for (const auto& chunk : c.chunks)
        {
            body.write (chunk.id, 4);
            // Each chunk's claimed size is written as given rather than taken from its body, which
            // is how the damaged size gets in. MemoryOutputStream writes the int little-endian, as
            // RIFF expects.
            body.writeInt ((int) chunk.claimed);
            body.write (chunk.body.getData(), chunk.body.getSize());
        }
        juce::MemoryOutputStream file;
        file.write ("RIFF", 4);
        // The RIFF size counts everything after it: WAVE and all the chunks.
        file.writeInt ((int) body.getDataSize());
        file << body.getMemoryBlock();
        const auto wav = folder.getChildFile (c.name);
        wav.replaceWithData (file.getData(), file.getDataSize());

        const auto r = runTool ({ "-q", "--factory", wav.getFullPathName(), path ("out.wav") });
        EXPECT_EQ (r.code, c.code) << c.name << ": " << r.err;
        // No case may fall back on the general no-audio message; each failure has its own.
        EXPECT_EQ (r.err.find ("holds no audio"), std::string::npos) << c.name << ": " << r.err;
        if (c.code == 0)
            EXPECT_EQ (samplesOf (folder.getChildFile ("out.wav")).getNumSamples(), frames) << c.name;
        else
            EXPECT_NE (r.err.find (c.says), std::string::npos) << c.name << ": " << r.err;
        // Removed between cases so a success check never sees the previous case's output.
        folder.getChildFile ("out.wav").deleteFile();
    }
}

TEST_F (RenderTool, ATruncatedInputIsRefusedOrRenderedAsFarAsItGoes)
{
    const auto half = folder.getChildFile ("half.wav");
    // The first half of the input's bytes: the headers stay whole and the samples are cut.
    half.replaceWithData (inputBytes.getData(), inputBytes.getSize() / 2);
    auto bytes = inputBytes;
    auto* data = static_cast<char*> (bytes.getData());
    // Scans from byte 12, past RIFF, size and WAVE, for the data chunk's id. The scan stops 8
    // bytes short of the end, so the id and size it later uses stay inside the file.
    size_t dataChunk = 12;
    while (dataChunk + 8 < bytes.getSize() && std::memcmp (data + dataChunk, "data", 4) != 0)
        ++dataChunk;
    const auto headerOnly = folder.getChildFile ("header.wav");
    // Keeps everything through the data chunk's id and size, with no samples after it.
    headerOnly.replaceWithData (data, dataChunk + 8);
    // A header that claims 4 GB of data on a file of under a megabyte.
    const juce::uint32 huge = 0xfffffff0u;
    // The size field follows the 4-byte id; the value is copied in the host's byte order.
    std::memcpy (data + dataChunk + 4, &huge, 4);
    const auto liar = folder.getChildFile ("liar.wav");
    liar.replaceWithData (bytes.getData(), bytes.getSize());

    // Each of the three must exit 1 with the truncation message, leave no output and finish within
    // 20 s.
    for (const auto& f : { half, headerOnly, liar })
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        auto r = runTool ({ "-q", f.getFullPathName(), path ("out.wav") });
        EXPECT_EQ (r.code, 1) << f.getFileName();
        EXPECT_NE (r.err.find ("cut short (premature end of file)"), std::string::npos) << r.err;
        EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 20000.0);
    }

    // With --accept-truncated, the half file must render with exit 0 and a warning. Its output
    // must hold about half the input's frames, give or take 10.
    const auto r = runTool ({ "-q", "--accept-truncated", half.getFullPathName(), path ("out.wav") });
    ASSERT_EQ (r.code, 0) << r.err;
    EXPECT_NE (r.err.find ("warning: "), std::string::npos);
    const auto rendered = samplesOf (folder.getChildFile ("out.wav")).getNumSamples();
    const auto whole = samplesOf (input).getNumSamples();
    EXPECT_NEAR (rendered, whole / 2, 10);
}

// Every refusal must exit with its row's code and show the expected phrase on exactly one line of
// standard error. It must also leave no out.wav, and when all rows have run, no temporaries may
// remain.
TEST_F (RenderTool, RefusesBadInputWithOneClearLineAndNoOutput)
{
    const auto sixChannels = folder.getChildFile ("six.wav");
    // Six channels of 100 frames, 16-bit.
    ASSERT_TRUE (writeWav (sixChannels, juce::AudioBuffer<float> (6, 100), 48000.0, 16));
    const auto notAudio = folder.getChildFile ("notes.wav");
    notAudio.replaceWithText ("just text");
    const auto notState = folder.getChildFile ("bad.KorvPreset");
    notState.replaceWithText ("VC2! but not really");
    const auto doubles = folder.getChildFile ("doubles.wav");
    // Headers only; the expected messages call format 3 at 64 bits 64-bit float and format 7 at 8
    // bits mu-law.
    const auto doublesHeader = wavHeader (3, 64);
    doubles.replaceWithData (doublesHeader.getData(), doublesHeader.getSize());
    const auto muLaw = folder.getChildFile ("mulaw.wav");
    const auto muLawHeader = wavHeader (7, 8);
    muLaw.replaceWithData (muLawHeader.getData(), muLawHeader.getSize());

    struct Case { juce::StringArray args; int code; const char* says; };
    const auto out = path ("out.wav");
    // The rows cover paths (missing, a folder, a file used as a folder, the input as the output
    // under two spellings), formats, output names, each option's value and spelling, and --json
    // when standard output carries audio.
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
        { { in(), path ("out.ogg") }, 2, "not OGG" },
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
        { { "--frobnicate", in(), out }, 2, "unknown option --frobnicate (--help lists them)" },
        { { "--reprot", in(), out }, 2, "unknown option --reprot; did you mean --report?" },
        { { "--jsno", in(), out }, 2, "unknown option --jsno; did you mean --json?" },
        { { "--target-lfus=-14", in(), out }, 2, "did you mean --target-lufs?" },
        { { "--restore-factory-preset", in(), out }, 2, "did you mean --restore-factory-presets?" },
        { { "--raw=yes", in(), out }, 2, "takes no value" },
        { { "--json", in(), "-" }, 2, "--json writes to standard output, which the audio stream takes" },
        { { "--json-array", in(), "-" }, 2, "--json-array writes to standard output, which the audio stream takes" },
        { { in() }, 2, "needs an INPUT and an OUTPUT" },
        { { "--preset", "Nothing like it", in(), out }, 2, "no preset named 'Nothing like it'" },
        { { "--preset", "a/b", in(), out }, 2, "cannot contain \"/\"" },
        { { "--preset", ".hidden", in(), out }, 2, "cannot begin with a dot" },
        { { "--preset", "   ", in(), out }, 2, "needs a name" },
    };

    for (const auto& c : cases)
    {
        const auto r = runTool (c.args);
        EXPECT_EQ (r.code, c.code) << c.args.joinIntoString (" ");
        EXPECT_NE (r.err.find (c.says), std::string::npos) << c.args.joinIntoString (" ") << " said: " << r.err;
        // Counting newlines holds each message to a single line.
        EXPECT_EQ (std::count (r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE (folder.getChildFile ("out.wav").exists()) << c.args.joinIntoString (" ");
    }
    EXPECT_EQ (temporaries(), 0);
}

TEST_F (RenderTool, DoubleDashEndsTheOptionsAndVersionAndHelpAnswer)
{
    const auto dashed = folder.getChildFile ("-dashed.wav");
    input.copyFileTo (dashed);
    // Stripping the folder prefix leaves "-dashed.wav" relative to the working folder, where no
    // such file exists. The absolute path after "--" then renders.
    const auto r = runTool ({ "-q", "--", dashed.getFullPathName().replace (folder.getFullPathName() + "/", ""), path ("out.wav") });
    // A relative name that begins with '-' is a file after "--"; here it is not in the working folder.
    EXPECT_NE (r.err.find ("no such file"), std::string::npos) << r.err;
    EXPECT_EQ (runTool ({ "-q", "--", dashed.getFullPathName(), path ("out.wav") }).code, 0);

    // String-literal concatenation joins the tool name and the version macro at compile time.
    EXPECT_NE (runTool ({ "--version" }).out.find ("brenmoor-render " BRENMOOR_VERSION_STRING), std::string::npos);
    // The help must mention exit statuses. It is decoded as UTF-8 below, so a line's length counts
    // characters, not bytes.
    const auto help = runTool ({ "--help" }).out;
    EXPECT_NE (help.find ("Exit status"), std::string::npos);
    // It fits a terminal of 80 columns.
    for (const auto& line : juce::StringArray::fromLines (juce::String::fromUTF8 (help.data(), (int) help.size())))
        EXPECT_LE (line.length(), 80) << line;
}

// A failed run leaves the old file's contents as they were, whether it is refused at the command
// line (Mix=700, exit 2) or at the input (a text file, exit 1). Only a successful run replaces the
// file, with audio that a reader opens.
TEST_F (RenderTool, AnExistingOutputIsReplacedOnlyOnSuccess)
{
    const auto out = folder.getChildFile ("out.wav");
    out.replaceWithText ("previous render");

    EXPECT_EQ (runTool ({ "-s", "Mix=700", in(), out.getFullPathName() }).code, 2);
    EXPECT_EQ (out.loadFileAsString(), "previous render");
    const auto notAudio = folder.getChildFile ("notes.wav");
    notAudio.replaceWithText ("just text");
    EXPECT_EQ (runTool ({ notAudio.getFullPathName(), out.getFullPathName() }).code, 1);
    EXPECT_EQ (out.loadFileAsString(), "previous render");

    EXPECT_EQ (runTool ({ in(), out.getFullPathName() }).code, 0);
    EXPECT_NE (readerFor (out), nullptr);
}

//==================================================================================================
