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
#include "PanelButton.h"
#include "PanelSlider.h"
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
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    // Wheel movements on one control closer together than this are one step of the edit history.
    static constexpr int wheelBurstMs = 500;
    void paint (juce::Graphics&) override {}
    void paintOverChildren (juce::Graphics&) override {}
    void resized() override;
    // Tab's order: the panel's controls and the preset bar's buttons (not the value texts, which
    // open for typing on their own), round and round.
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override {}
    void timerCallback (int timerID) override;

    // Stores the current size in the state and tells the host.
    void saveCurrentPluginWindowSize();

    // The look of the knob or box a parameter or stage ID names (the plain look for none).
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
    void buildControls();
    void setUpSlider (juce::Slider&, LAFs::SliderLAF&);
    void setUpButton (juce::ToggleButton&, LAFs::ButtonLAF&);
    void notifyHostOfState();

    PluginProcessor& processor;
    PresetManagerGui presetBar;
    Meters::BrickwallLimiterGRMeter grMeter;
    GridMeterGUI meterPanel;

public:
    using B = LAFs::ButtonLAF;
    using S = LAFs::SliderLAF;

    // A knob, fader, value box or selector of the layout, with its look (declared first, so the
    // slider goes before the look it uses).
    struct SliderControl
    {
        const panel_layout::Control& row;
        std::unique_ptr<S> look;
        std::unique_ptr<PanelSlider> slider;
    };
    // A switch or push button of the layout, with its look.
    struct ButtonControl
    {
        const panel_layout::Control& row;
        std::unique_ptr<B> look;
        std::unique_ptr<PanelButton> button;
    };

    // The controls the layout places, in its order (the later ones on top), by the row's ID.
    PanelSlider& slider (const char* id);
    PanelButton& button (const char* id);
    S& sliderLook (const char* id);
    B& buttonLook (const char* id);
    const std::vector<SliderControl>& getSliders() const noexcept { return sliders; }
    const std::vector<ButtonControl>& getButtons() const noexcept { return buttons; }

    // Two buttons without a place: the one behind the saturation-position pair (the pair shows
    // its state), and the info dump that tells hosts of state that is no parameter.
    S plainLook;
    B satPosLook { "satPosOutput", false, false };
    juce::ToggleButton satPosButton, infoDumpButton;

    CrossMovement linkedGains;

    PresetManagerGui& getPresetBar() noexcept { return presetBar; }
    GridMeterGUI& getMeterPanel() noexcept { return meterPanel; }
    Meters::BrickwallLimiterGRMeter& getGainReductionMeter() noexcept { return grMeter; }

private:
    SliderControl* findSlider (const char* id) noexcept;
    ButtonControl* findButton (const char* id) noexcept;

    std::vector<SliderControl> sliders;
    std::vector<ButtonControl> buttons;

    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    std::vector<std::unique_ptr<ButtonAttachment>> buttonAttachments;
    std::vector<std::unique_ptr<SliderAttachment>> sliderAttachments;

    // The steady tick of the displays and the controls' state (timer 0's work), last so that it
    // stops first.
    DisplayClock displayClock { *this, 30, [this] { timerCallback (0); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginGUI)
};
