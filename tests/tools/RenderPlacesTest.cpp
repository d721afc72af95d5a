// The render tool: where it writes, and what it keeps of what it replaces.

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

TEST_F (RenderTool, WritesOnlyWhereItShouldAndKeepsWhatItReplaces)
{
    // Only root may change a file's owner, so the ownership check runs only as root.
    const bool root = geteuid() == 0;
    const auto linkTarget = folder.getChildFile ("target.wav");
    linkTarget.replaceWithText ("old");
    const auto link = folder.getChildFile ("link.wav");
    // link.wav is a symbolic link to target.wav, so a write through the link can be checked.
    ASSERT_TRUE (linkTarget.createSymbolicLink (link, false));
    const auto keepsMode = folder.getChildFile ("mode.wav");
    keepsMode.replaceWithText ("old");
    // Mode 0640 must survive the file being replaced.
    chmod (keepsMode.getFullPathName().toRawUTF8(), 0640);
    const auto foreign = folder.getChildFile ("foreign.wav");
    foreign.replaceWithText ("old");
    if (root)
    {
        // The file is handed to another owner, whom the replacement must keep.
        EXPECT_EQ (chown (foreign.getFullPathName().toRawUTF8(), 65534, 65534), 0);
    }
    const auto readOnly = folder.getChildFile ("read-only.wav");
    readOnly.replaceWithText ("keep me");
    // A read-only file, which the tool must refuse and leave intact.
    chmod (readOnly.getFullPathName().toRawUTF8(), 0444);
    const auto fifo = folder.getChildFile ("fifo");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0644), 0);

    // /dev/null stays a device.
    EXPECT_EQ (runTool ({ "-q", in(), "/dev/null" }).code, 0);
    struct stat info {};
    ASSERT_EQ (stat ("/dev/null", &info), 0);
    // The tool must write into /dev/null, not replace it with a file.
    EXPECT_TRUE (S_ISCHR (info.st_mode));

    // A FIFO gets the same bytes as a file would.
    ASSERT_EQ (runTool ({ "-q", "--seed", "1", in(), path ("file.wav") }).code, 0);
    juce::MemoryBlock fromFile, fromFifo;
    folder.getChildFile ("file.wav").loadFileAsData (fromFile);
    // Opening a FIFO blocks until both ends are open, so a thread reads it while the tool writes.
    // It reads until the writer closes.
    std::thread reader ([&] { juce::FileInputStream s (fifo); s.readIntoMemoryBlock (fromFifo); });
    EXPECT_EQ (runTool ({ "-q", "--seed", "1", in(), fifo.getFullPathName() }).code, 0);
    reader.join();
    // With the same seed, the stream carries exactly the bytes of the file render.
    EXPECT_EQ (fromFifo, fromFile);
    // AIFF into a FIFO is refused with code 2.
    EXPECT_EQ (runTool ({ "-q", "--format", "aiff", in(), fifo.getFullPathName() }).code, 2) << "AIFF cannot stream";

    for (const auto& target : { link, keepsMode, foreign })
        EXPECT_EQ (runTool ({ "-q", in(), target.getFullPathName() }).code, 0) << target.getFileName();
    // The link is still a link, and its target now reads as audio.
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_NE (readerFor (linkTarget), nullptr) << "the link's target holds the render";
    ASSERT_EQ (stat (keepsMode.getFullPathName().toRawUTF8(), &info), 0);
    // The permission bits are exactly 0640 again.
    EXPECT_EQ (info.st_mode & 07777, 0640u);
    if (root)
    {
        ASSERT_EQ (stat (foreign.getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_EQ (info.st_uid, 65534u);
    }

    const auto r = runTool ({ in(), readOnly.getFullPathName() });
    // A read-only output fails with code 1, says why, keeps its text and leaves no temporary file
    // behind.
    EXPECT_EQ (r.code, 1);
    EXPECT_NE (r.err.find ("read-only"), std::string::npos) << r.err;
    EXPECT_EQ (readOnly.loadFileAsString(), "keep me");
    EXPECT_EQ (temporaries(), 0);
}

//==================================================================================================
