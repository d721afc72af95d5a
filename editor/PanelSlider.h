#pragma once

// A knob, fader, value box or selector of the panel, as its layout row describes it, with what
// users expect of a control beyond the mouse: a tooltip with its name and value, keys on focus
// (arrows, Page Up/Down, Home/End, Delete, Enter), a right-click menu (reset, type a value, the
// host's own items) and its name to screen readers. Every change it makes itself reaches the host
// inside a gesture.

#include "looks/PanelLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

class PanelSlider : public juce::Slider
{
public:
    PanelSlider (const panel_layout::Control& row, juce::RangedAudioParameter& parameter);

    juce::String getTooltip() override;
    bool keyPressed (const juce::KeyPress&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    // The right-click menu's own items.
    enum MenuItem { resetItem = 1, typeValueItem = 2, firstHostItem = 100 };
    // The menu for this control: its own items, then what the host offers for its parameter.
    juce::PopupMenu createContextMenu (juce::AudioProcessorEditorHostContext* host);
    void handleMenuResult (int result);

    // Sets the parameter to a plain value as one gesture (one step of the edit history).
    void setAsGesture (double plainValue);
    void resetToDefault();
    // Opens the value box for typing, where the control has one.
    bool showValueBox();

    const panel_layout::Control& row;

private:
    bool isSelector() const noexcept { return row.kind == panel_layout::Kind::selector; }

    juce::RangedAudioParameter& parameter;
    bool menuPress = false;
    std::unique_ptr<juce::HostProvidedContextMenu> hostMenu;
};
