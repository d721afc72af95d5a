#pragma once

// The render tool run in-process, and a fixture with an input of its own: a folder for the
// outputs, a home folder for the preset library, and a check that the input is never touched.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <string>

namespace render_testing
{
struct ToolRun
{
    int code = 0;
    std::string out, err;
};

// The tool with these arguments, its exit code and what it printed.
ToolRun runTool (const juce::StringArray& args);

class RenderTool : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    juce::String path (const char* name) const { return folder.getChildFile (name).getFullPathName(); }
    juce::String in() const { return input.getFullPathName(); }
    int temporaries() const { return folder.getNumberOfChildFiles (juce::File::findFiles, ".brenmoor-*"); }

    juce::String previousHome;
    juce::File folder, input;
    juce::MemoryBlock inputBytes;
};
} // namespace render_testing
