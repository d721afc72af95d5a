/*
 * Runs the render tool inside the test process and prepares each RenderTool test. runTool gathers
 * the exit code and both printed streams into strings. SetUp gives every test its own temporary
 * folder, a private HOME for the preset library and a 24-bit input whose bytes it keeps. TearDown
 * checks those bytes again, puts HOME back and deletes the folder.
 */
#include "RenderToolFixture.h"
#include "programme/DemoProgramme.h"
#include "render/RenderTool.h"
#include "support/AudioFiles.h"

#include <cstdlib>
#include <sstream>

namespace render_testing
{
ToolRun runTool (const juce::StringArray& args)
{
    std::ostringstream out, err;
    ToolRun r;
    r.code = render_tool::run (args, out, err, false);
    r.out = out.str();
    r.err = err.str();
    return r;
}

void RenderTool::SetUp()
{
    // The preset library lives in a home folder of the test's own.
    previousHome = juce::File ("~").getFullPathName();
    folder = juce::File::createTempFile ("render-tool");
    folder.createDirectory();
    // HOME points at a "home" folder inside the temporary one that does not exist yet, so the tool
    // finds no saved library until it makes one.
    setenv ("HOME", folder.getChildFile ("home").getFullPathName().toRawUTF8(), 1);
    input = folder.getChildFile ("in.wav");
    ASSERT_TRUE (testing_support::writeWav (input, programme::makeDemoMix (44100.0, 0.5), 44100.0, 24));
    input.loadFileAsData (inputBytes);
}

void RenderTool::TearDown()
{
    // The input is never touched.
    juce::MemoryBlock now;
    input.loadFileAsData (now);
    EXPECT_EQ (now, inputBytes);
    setenv ("HOME", previousHome.toRawUTF8(), 1);
    folder.deleteRecursively();
}
} // namespace render_testing
