#pragma once

// The preset bar's drop-down list. A preset is loaded only when the user chooses it in the menu
// (or steps with the bar's buttons): the list takes no keyboard focus from a click, and arrow keys
// never move its selection (they go on to the host). Return or Space opens the menu. Its tooltip
// is the whole name, which the box may have to cut.

#include <juce_gui_basics/juce_gui_basics.h>

class PresetList : public juce::ComboBox
{
public:
    PresetList();

    bool keyPressed (const juce::KeyPress&) override;
    bool keyStateChanged (bool isKeyDown) override;
    void lookAndFeelChanged() override;
    juce::String getTooltip() override { return getText(); }
};
