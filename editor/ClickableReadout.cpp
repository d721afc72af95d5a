/*
 * Makes a paint-free component that runs onClick on a completed left click, or on a screen
 * reader's press action. Its title and tooltip also serve as its accessible name and description.
 */
#include "ClickableReadout.h"

ClickableReadout::ClickableReadout (const juce::String& title, const juce::String& tooltip)
{
    setTitle (title);
    setTooltip (tooltip);
    setDescription (tooltip);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // It paints nothing, so hover and press need no repaint.
    setRepaintsOnMouseActivity (false);
}

void ClickableReadout::mouseUp (const juce::MouseEvent& e)
{
    // A plain click that ends where it began; a right press or a drag away does nothing.
    if (! e.mods.isLeftButtonDown() || e.mods.isPopupMenu() || ! getLocalBounds().contains (e.getPosition()) || e.mouseWasDraggedSinceMouseDown())
        return;
    if (onClick)
        onClick();
}

std::unique_ptr<juce::AccessibilityHandler> ClickableReadout::createAccessibilityHandler()
{
    // The press action calls the same onClick as a mouse click and does nothing while onClick is
    // unset.
    return std::make_unique<juce::AccessibilityHandler> (
        *this, juce::AccessibilityRole::button,
        juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [this] { if (onClick) onClick(); }));
}
