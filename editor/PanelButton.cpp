/*
 * Gives a panel switch its accessible title and a tooltip that adds the parameter's current text
 * when there is one; Space or Enter clicks it while it has focus.
 */
#include "PanelButton.h"

PanelButton::PanelButton (const panel_layout::Control& controlRow, juce::RangedAudioParameter* p)
    : row (controlRow), parameter (p)
{
    setTitle (row.title);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
}

juce::String PanelButton::getTooltip()
{
    // A switch with no parameter has only its title in the tooltip.
    if (parameter == nullptr)
        return row.title;
    return juce::String (row.title) + ": " + parameter->getCurrentValueAsText();
}

bool PanelButton::keyPressed (const juce::KeyPress& key)
{
    // Modified keys are not handled here, so shortcuts such as Ctrl+Z reach the parent components.
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;
    if (key.isKeyCode (juce::KeyPress::spaceKey) || key.isKeyCode (juce::KeyPress::returnKey))
    {
        triggerClick();
        return true;
    }
    return false;
}
