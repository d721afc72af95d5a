#pragma once

// The panel that fills the editor: every control attached to its parameter and placed where the
// layout (looks/PanelLayout) puts it, at any size; the meters; the preset bar; and what the editor
// adds to plain parameter editing: dependent visibility, the saturation-position radio pair, A/B
// compare, the store-size button, the momentary stage bypass (Option+Command, Alt+Ctrl on Linux),
// Option-click reset of two value boxes, and the host's notice of state that is no parameter.

#include "BrickwallLimiterGRMeter.h"
#include "CrossMovement.h"
#include "DisplayClock.h"
#include "GridMeterGUI.h"
#include "looks/ButtonLAF.h"
#include "looks/PanelLayout.h"
#include "looks/SliderLAF.h"
#include "PresetManagerGui.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

class PluginGUI : public juce::AudioProcessorEditor,
                  public juce::Button::Listener,
                  public juce::Slider::Listener,
                  public juce::MultiTimer
{
public:
    explicit PluginGUI (PluginProcessor&);
    ~PluginGUI() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override {}
    void paintOverChildren (juce::Graphics&) override {}
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override {}
    void timerCallback (int timerID) override;

    // Stores the current size in the state and tells the host.
    void saveCurrentPluginWindowSize();

    LAFs::SliderLAF& getSliderLAFByName (const juce::String& id);

    // The momentary stage bypass: while both modifiers are down, the stage under the pointer goes
    // off and its knob greys; when both are up again, every stage comes back.
    // `stage` is the processor's stage whose knob `c` is, `id` its parameter's ID.
    void disableParam (juce::Component& c, const juce::String& id, int stage);
    void enableParam (juce::Component& c, const juce::String& id, int stage);
    void checkTheStateOfRadiobuttons();

    // The level reading the meters use.
    float readLevel (bool combined, Globals::MeasuringPoints, Globals::LevelType, int channel) const noexcept;

private:
    void setUpSlider (juce::Slider&, LAFs::SliderLAF&);
    void setUpButton (juce::ToggleButton&, LAFs::ButtonLAF&);
    void notifyHostOfState();

    PluginProcessor& processor;
    PresetManagerGui presetBar;
    Meters::BrickwallLimiterGRMeter grMeter;
    GridMeterGUI meterPanel;

public:
    // Looks, declared before the controls they draw.
    using B = LAFs::ButtonLAF;
    using S = LAFs::SliderLAF;
    S plainLook { S::plainSlider, false };
    B bypassLook { B::bypassBtn, false, false }, phaseLook { B::phaseBtn, false, false }, modLook { B::modBtn, false, false };
    B abSwitchLook { B::abSwitchBtn, false, false }, abCopyLook { B::abCopyBtn, false, true };
    S oomphAttnLook { S::attnFader, false }, oomphLook { S::oomphKnob, false };
    B oomphSwitchLook { B::stageSwitchBtn, false, false };
    S poomphAttnLook { S::attnFader, false }, poomphLook { S::poomphKnob, false };
    B poomphSwitchLook { B::stageSwitchBtn, false, false };
    S sweetFineLook { S::fineFader, false }, sweetLook { S::sweetKnob, false };
    B sweetSwitchLook { B::stageSwitchBtn, false, false }, o2SwitchLook { B::o2SwitchBtn, false, false };
    S o2Look { S::fineFader, false }, mixLook { S::mixKnob, false };
    B routeSwitchLook { B::routeSwitchBtn, false, false };
    S saturationLook { S::saturationKnob, false };
    B satPosOutputLook { B::satPosOutputBtn, false, false }, satPosInputLook { B::satPosInputBtn, false, false };
    B satPosLook { B::satPosOutputBtn, false, false };
    S gainInLook { S::gainInKnob, false }, mainOutLook { S::mainOutKnob, false };
    B deltaLook { B::deltaBtn, false, false }, dualMonoLook { B::dualMonoBtn, false, false }, osSwitchLook { B::osSwitchBtn, false, false };
    S osTypeLook { S::osTypeBox, true };
    B clipperSwitchLook { B::clipperBtn, false, false };
    S clipperLook { S::clipperBox, false }, kneeLook { S::kneeBox, false }, clipperOutLook { S::clipperOutBox, false };
    B storeSizeLook { B::storeSizeBtn, false, true };

    // The controls; knobs are named after their parameter IDs, buttons have no name.
    juce::ToggleButton bypassButton, phaseButton, modButton, abSwitchButton, abCopyButton, oomphButton, poomphButton,
        sweetButton, o2Button, routeSwitchButton, satPosOutputButton, satPosInputButton, deltaButton, dualMonoButton,
        osButton, clipperButton, storeSizeButton, satPosButton, infoDumpButton;
    juce::Slider oomphAttnSlider { PluginProcessor::pOomphSmoothingSldr }, oomphSlider { PluginProcessor::paramOomphSlider },
        poomphAttnSlider { PluginProcessor::pPoomphSmoothingSldr }, poomphSlider { PluginProcessor::paramPoomphSlider },
        sweetFineSlider { PluginProcessor::pSweetFineSlider }, sweetSlider { PluginProcessor::pSweetSlider },
        o2Slider { PluginProcessor::paramO2Slider }, mixSlider { PluginProcessor::paramMixSlider },
        saturationSlider { PluginProcessor::paramSaturationSlider }, gainInSlider { PluginProcessor::paramGainInSlider },
        mainOutSlider { PluginProcessor::paramMainOutSlider }, osTypeSlider { PluginProcessor::pOsTypeSlider },
        clipperSlider { PluginProcessor::paramClipperSlider }, kneeSlider { PluginProcessor::pKneeSlider },
        clipperOutSlider { PluginProcessor::pClipperOutGainSlider };

    CrossMovement linkedGains;

    // The controls placed by the layout (looks/PanelLayout), each with its row's ID and its look.
    struct PlacedSlider { const char* id; juce::Slider* slider; S* look; };
    struct PlacedButton { const char* id; juce::ToggleButton* button; B* look; };
    std::vector<PlacedSlider> placedSliders;
    std::vector<PlacedButton> placedButtons;

    PresetManagerGui& getPresetBar() noexcept { return presetBar; }
    GridMeterGUI& getMeterPanel() noexcept { return meterPanel; }
    Meters::BrickwallLimiterGRMeter& getGainReductionMeter() noexcept { return grMeter; }

private:
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    std::vector<std::unique_ptr<ButtonAttachment>> buttonAttachments;
    std::vector<std::unique_ptr<SliderAttachment>> sliderAttachments;

    // The steady tick of the displays and the controls' state (timer 0's work), last so that it
    // stops first.
    DisplayClock displayClock { *this, 30, [this] { timerCallback (0); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginGUI)
};
