#include "PresetList.h"

PresetList::PresetList()
{
    setMouseClickGrabsKeyboardFocus (false);
}

bool PresetList::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::returnKey || key == juce::KeyPress::spaceKey)
    {
        showPopup();
        return true;
    }
    return false;
}

bool PresetList::keyStateChanged (bool) { return false; }

void PresetList::lookAndFeelChanged()
{
    juce::ComboBox::lookAndFeelChanged();
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    // The box itself takes the pointer, so that its tooltip (the whole name) is the one shown.
    for (auto* child : getChildren())
        if (auto* text = dynamic_cast<juce::Label*> (child))
            text->setInterceptsMouseClicks (false, false);
}
