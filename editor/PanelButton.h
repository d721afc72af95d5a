#pragma once

// A switch or push button of the panel, as its layout row describes it: its tooltip names what it
// switches (and the state, for a parameter's switch), Space or Enter toggles it when it has the
// keyboard focus, and screen readers hear its name.

#include "looks/PanelLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

class PanelButton : public juce::ToggleButton
{
public:
    PanelButton (const panel_layout::Control& row, juce::RangedAudioParameter* parameter);

    juce::String getTooltip() override;
    bool keyPressed (const juce::KeyPress&) override;

    const panel_layout::Control& row;

private:
    juce::RangedAudioParameter* parameter;
};
