/*
 * Adds keys, a right-click menu and a tooltip to a panel slider; its layout row supplies the
 * title, the key step and the kind. The key handler, the reset and the menu all change the value
 * through setAsGesture. mouseDown decides whether a right press may open the menu. mouseUp then
 * builds the menu with createContextMenu and sends the chosen id to handleMenuResult through a
 * SafePointer, because the slider may be deleted while the menu is open.
 */
#include "PanelSlider.h"

#include "looks/SliderLAF.h"

// The component's name is the row's parameter id, and the editor's getControlParameterIndex finds
// the parameter by that name.
PanelSlider::PanelSlider (const panel_layout::Control& controlRow, juce::RangedAudioParameter& p)
    : juce::Slider (controlRow.parameter), row (controlRow), parameter (p)
{
    setTitle (row.title);
    setWantsKeyboardFocus (true);
    // A click turns or steps the control; only Tab gives it the focus (and its mark).
    setMouseClickGrabsKeyboardFocus (false);
}

juce::String PanelSlider::getTooltip()
{
    return juce::String (row.title) + ": " + parameter.getCurrentValueAsText() + " " + parameter.getLabel();
}

void PanelSlider::setAsGesture (double plainValue)
{
    // The synchronous notification delivers the value change while the drag scope is still open,
    // so listeners see it between the drag's start and its end.
    const ScopedDragNotification gesture (*this);
    setValue (plainValue, juce::sendNotificationSync);
}

void PanelSlider::resetToDefault()
{
    // The default comes back normalised to 0..1, and convertFrom0to1 turns it into the plain value
    // that the slider's range uses.
    setAsGesture (parameter.convertFrom0to1 (parameter.getDefaultValue()));
}

bool PanelSlider::showValueBox()
{
    // Returns false when the look is not a SliderLAF or opens no editor, so Enter is reported as
    // not handled.
    auto* look = dynamic_cast<LAFs::SliderLAF*> (&getLookAndFeel());
    return look != nullptr && look->openValueEditor();
}

bool PanelSlider::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Alt and Shift combinations are left for other handlers.
    if (mods.isAltDown() || mods.isShiftDown())
        return false;
    const double range = getMaximum() - getMinimum();
    // For example, a knob with keyStep 0.5 moves 0.5 per arrow, 0.05 with Cmd or Ctrl held, and 5
    // per Page key. A selector ignores the fine step and moves one step even for Page keys.
    const double step = (double) row.keyStep * (mods.isCommandDown() && ! isSelector() ? 0.1 : 1.0);
    const int code = key.getKeyCode();

    // Cmd combined with anything but an arrow is not taken, so Cmd+Z and similar shortcuts still
    // reach the editor.
    if (mods.isCommandDown() && ! (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey
                                    || code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey))
        return false;

    auto moveBy = [this] (double amount)
    {
        // jlimit clamps the result, so a step past either end stops at that end.
        setAsGesture (juce::jlimit (getMinimum(), getMaximum(), getValue() + amount));
        return true;
    };

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        return moveBy (step);
    if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        return moveBy (-step);
    if (code == juce::KeyPress::pageUpKey)
        return moveBy (isSelector() ? step : 10.0 * step);
    if (code == juce::KeyPress::pageDownKey)
        return moveBy (isSelector() ? -step : -10.0 * step);
    // Moving by the whole range always reaches the minimum after clamping, whatever the current
    // value; End does the same for the maximum.
    if (code == juce::KeyPress::homeKey)
        return moveBy (-range);
    if (code == juce::KeyPress::endKey)
        return moveBy (range);
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        resetToDefault();
        return true;
    }
    // Enter counts as handled only when a value box actually opened.
    if (code == juce::KeyPress::returnKey)
        return showValueBox();
    return false;
}

void PanelSlider::mouseDown (const juce::MouseEvent& e)
{
    // A right press that is released where it was opens the menu; a right drag stays the fine
    // adjustment. The selector steps back on a right click instead.
    menuPress = e.mods.isPopupMenu() && ! isSelector();
    juce::Slider::mouseDown (e);
}

void PanelSlider::mouseUp (const juce::MouseEvent& e)
{
    juce::Slider::mouseUp (e);
    // std::exchange clears the flag on every release, so a stale flag never carries over. A
    // dragged right press stays an adjustment and opens no menu.
    if (! std::exchange (menuPress, false) || e.mouseWasDraggedSinceMouseDown())
        return;

    // The host context stays null outside an editor or without one, and createContextMenu then
    // offers only this control's own items.
    juce::AudioProcessorEditorHostContext* host = nullptr;
    if (auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>())
        host = editor->getHostContext();
    // The menu returns its choice asynchronously, and by then the slider may be gone.
    juce::Component::SafePointer<PanelSlider> self (this);
    createContextMenu (host).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                            [self] (int result)
                                            {
                                                if (self != nullptr)
                                                    self->handleMenuResult (result);
                                            });
}

juce::PopupMenu PanelSlider::createContextMenu (juce::AudioProcessorEditorHostContext* host)
{
    juce::PopupMenu menu;
    menu.addItem (resetItem, "Reset to Default");
    menu.addItem (typeValueItem, juce::String ("Type a Value") + juce::String::fromUTF8 ("\xe2\x80\xa6"));

    // What the host offers for this parameter (a VST3 host: its automation items); it handles its
    // own items when they are chosen from its equivalent menu.
    hostMenu = host != nullptr ? host->getContextMenuForParameter (&parameter) : nullptr;
    if (hostMenu != nullptr)
    {
        // Items are copied with their own actions, so a host item runs its action itself when
        // chosen rather than going through handleMenuResult.
        const auto offered = hostMenu->getEquivalentPopupMenu();
        if (offered.getNumItems() > 0)
        {
            menu.addSeparator();
            for (juce::PopupMenu::MenuItemIterator it (offered); it.next();)
                menu.addItem (it.getItem());
        }
    }
    return menu;
}

void PanelSlider::handleMenuResult (int result)
{
    // Any other id, including 0 for a dismissed menu, does nothing here.
    if (result == resetItem)
        resetToDefault();
    else if (result == typeValueItem)
        showValueBox();
}
