#pragma once

// A real processor with its main panel, prepared and playing, in a home folder of its own (so the
// preset library is fresh), optionally on screen for tests that need the pointer over a control.

#include "editor/GUI.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace editor_testing
{
class Panel : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Processes a block of the given constant level (dB) through the processor.
    void play (float levelDb, int blocks = 1);
    void set (const juce::String& id, float plain);
    float get (const juce::String& id);
    void showOnScreen();
    void moveMouseTo (juce::Component&);
    juce::File presetFolder() const { return processor->presetManager.presetFolder; }

    juce::String previousHome;
    juce::File home;
    std::unique_ptr<PluginProcessor> processor;
    std::unique_ptr<PluginGUI> panel;
};

// A mouse event of the main pointer on a component, with the given modifiers.
juce::MouseEvent mouseEventOn (juce::Component&, juce::ModifierKeys mods = {});
} // namespace editor_testing
