/*
 * Embeds the plug-in editor in the host's X11 parent and keeps it in step with the host's port
 * values. Port events record in hostValue what the host holds. Each idle call first dispatches the
 * framework's messages, then writes every parameter whose current port number differs from
 * hostValue, and tells a running instance to expect the echo. The processor's gesture begin and
 * end become host touch calls, with the final value written before the release. Resizes go both
 * ways; hostRequestedResize stops a size set by the host from being sent back to it.
 */
#include "Lv2Ui.h"
#include "Lv2Plugin.h"
#include "Lv2PortValue.h"
#include "editor/PluginEditor.h"

#include <cmath>
#include <limits>

// Without instance access the UI builds its own processor; ownProcessor is declared before
// processor, so the reference can bind to it.
Lv2Ui::Lv2Ui (Lv2Plugin* instance, const Host& hostIn)
    : plugin (instance),
      host (hostIn),
      ownProcessor (instance == nullptr ? std::make_unique<PluginProcessor>() : nullptr),
      processor (instance != nullptr ? instance->getProcessor() : *ownProcessor)
{
    // NaN differs from every number, so each port counts as not yet told until the host or this
    // editor sets it.
    hostValue.fill (std::numeric_limits<float>::quiet_NaN());
    editor.reset (processor.createEditorIfNeeded());
    // Without an editor nothing is shown and no listener is added; hasEditor lets the caller find
    // this out.
    if (editor == nullptr)
        return;

    processor.addListener (this);
    shownPreset = processor.getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString();

    // The size is the editor's bounds in this component's coordinates, so any transform on the
    // editor is included.
    const auto bounds = getLocalArea (editor.get(), editor->getLocalBounds());
    setSize (bounds.getWidth(), bounds.getHeight());
    addAndMakeVisible (*editor);
    setOpaque (true);
    setVisible (false);
    removeFromDesktop();
    addToDesktop (0, host.parent);
    editor->addComponentListener (this);
    setVisible (true);
    askHostForSize();
}

Lv2Ui::~Lv2Ui()
{
    processor.removeListener (this);
    if (editor != nullptr)
    {
        editor->removeComponentListener (this);
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }
    removeFromDesktop();
}

LV2UI_Widget Lv2Ui::getWidget()
{
    return (LV2UI_Widget) getWindowHandle();
}

void Lv2Ui::portEvent (uint32_t port, uint32_t size, uint32_t format, const void* buffer)
{
    // Only plain float values (format 0) for parameter ports are taken; the enabled port lies past
    // hostValue and is dropped.
    if (format != 0 || size != sizeof (float) || buffer == nullptr || port >= hostValue.size())
        return;
    const float value = *static_cast<const float*> (buffer);
    hostValue[port] = value;
    // The running processor has taken the host's value already; a processor of the editor's own
    // takes it here.
    if (plugin == nullptr)
        Lv2PortValue::apply (processor, port, value);
}

int Lv2Ui::idle()
{
    loop.dispatchPending();
    sendChangedValues();
    followPresetOfState();
    return 0;
}

void Lv2Ui::sendChangedValues()
{
    for (uint32_t port = 0; port < hostValue.size(); ++port)
    {
        // Without instance access a value the host has not told yet is the host's to give.
        if (plugin == nullptr && std::isnan (hostValue[port]))
            continue;
        sendValueIfChanged (port);
    }
}

void Lv2Ui::sendValueIfChanged (uint32_t port)
{
    // When the processor's number equals what the host holds, nothing is written. Otherwise
    // hostValue is updated before the write, so the next idle does not send the value again.
    const float value = Lv2PortValue::of (processor, port);
    if (value == hostValue[port])
        return;
    // The instance is told before the host write, so the next block takes the port's new number as
    // the editor's echo and not as a change made by the host.
    if (plugin != nullptr)
        plugin->expectPortValue (port, value);
    hostValue[port] = value;
    if (host.write != nullptr)
        host.write (host.controller, port, sizeof (float), 0, &value);
}

void Lv2Ui::touch (uint32_t port, bool grabbed)
{
    if (host.touch != nullptr && host.touch->touch != nullptr)
        host.touch->touch (host.touch->handle, port, grabbed);
}

void Lv2Ui::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    if (! juce::isPositiveAndBelow (index, (int) Lv2Ports::numParameters))
        return;
    touch (portOfParameter (index), true);
}

void Lv2Ui::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    if (! juce::isPositiveAndBelow (index, (int) Lv2Ports::numParameters))
        return;
    // The gesture's last value goes out before the host lets go of the control.
    const auto port = portOfParameter (index);
    sendValueIfChanged (port);
    touch (port, false);
}

void Lv2Ui::followPresetOfState()
{
    // A preset the host loaded (its preset menu) names itself in the state: the bar shows it.
    const auto name = processor.getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString();
    // Only a changed name refreshes the preset bar, so polling on every idle costs one string
    // comparison.
    if (name == shownPreset)
        return;
    shownPreset = name;
    if (auto* pluginEditor = dynamic_cast<PluginEditor*> (editor.get()))
        pluginEditor->getMainPanel().getPresetBar().refreshList();
}

int Lv2Ui::resizeTo (int width, int height)
{
    // While the flag is set, the editor's resize that follows from this one does not ask the host
    // for the size it has just given.
    const juce::ScopedValueSetter<bool> scope (hostRequestedResize, true);
    setSize (width, height);
    return 0;
}

void Lv2Ui::resized()
{
    // Also set here because askHostForSize calls setSize too, which would otherwise loop back
    // through componentMovedOrResized.
    const juce::ScopedValueSetter<bool> scope (hostRequestedResize, true);
    if (editor != nullptr)
    {
        const auto area = editor->getLocalArea (this, getLocalBounds());
        editor->setBoundsConstrained ({ area.getWidth(), area.getHeight() });
    }
}

void Lv2Ui::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    // Only a resize the editor makes by itself goes to the host.
    if (! hostRequestedResize && wasResized)
        askHostForSize();
}

void Lv2Ui::askHostForSize()
{
    if (editor == nullptr)
        return;
    const auto bounds = getLocalArea (editor.get(), editor->getLocalBounds());
    if (host.resize != nullptr && host.resize->ui_resize != nullptr)
        host.resize->ui_resize (host.resize->handle, bounds.getWidth(), bounds.getHeight());
    // The component is sized even when the host offers no resize feature, so the widget still
    // matches the editor.
    setSize (bounds.getWidth(), bounds.getHeight());
    repaint();
}
