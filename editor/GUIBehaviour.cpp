// The main panel: what its controls do beyond editing their parameters, and its timers.

#include "GUI.h"
#include "QueuedInput.h"

#include <tuple>

namespace
{
bool bothStageBypassModifiersDown()
{
    const auto mods = juce::ModifierKeys::currentModifiers;
    return mods.isAltDown() && mods.isCommandDown();
}

bool noStageBypassModifierDown()
{
    const auto mods = juce::ModifierKeys::currentModifiers;
    return ! mods.isAltDown() && ! mods.isCommandDown();
}
} // namespace

float PluginGUI::readLevel (bool combined, Globals::MeasuringPoints point, Globals::LevelType type, int channel) const noexcept
{
    return processor.getLevel (combined, point, type, channel);
}

LAFs::SliderLAF& PluginGUI::getSliderLAFByName (const juce::String& id)
{
    using P = PluginProcessor;
    const std::pair<const juce::String*, S*> looks[] = {
        { &P::pOomphSmoothingSldr, &oomphLook }, { &P::pPoomphSmoothingSldr, &poomphLook }, { &P::pSweetSlider, &sweetLook },
        { &P::paramO2Slider, &o2Look }, { &P::pKneeSlider, &kneeLook }, { &P::paramSaturationSlider, &saturationLook },
        { &P::paramClipperSlider, &clipperLook }, { &P::pClipperOutGainSlider, &clipperOutLook } };
    for (auto [key, look] : looks)
        if (id.equalsIgnoreCase (*key))
            return *look;
    return plainLook;
}

void PluginGUI::saveCurrentPluginWindowSize()
{
    processor.setEXTRAState (juce::var (getWidth()), Globals::pWindowWidth, Globals::pEXTRATree);
    processor.setEXTRAState (juce::var (getHeight()), Globals::pWindowHeight, Globals::pEXTRATree);
    processor.infoDumpRequest.store (true);
}

void PluginGUI::notifyHostOfState()
{
    // Hosts that overlook a hidden parameter's change still mark the project as changed.
    processor.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
}

void PluginGUI::checkTheStateOfRadiobuttons()
{
    const bool atInput = satPosButton.getToggleState();
    satPosOutputButton.setToggleState (! atInput, juce::dontSendNotification);
    satPosOutputButton.setEnabled (atInput);
    satPosInputButton.setToggleState (atInput, juce::dontSendNotification);
    satPosInputButton.setEnabled (! atInput);
}

void PluginGUI::buttonClicked (juce::Button* b)
{
    if (b == &osButton)
    {
        const bool on = osButton.getToggleState();
        osTypeSlider.setEnabled (on);
        osTypeSlider.setVisible (on);
        osTypeSlider.repaint();
    }
    else if (b == &satPosOutputButton || b == &satPosInputButton)
    {
        satPosButton.triggerClick();
    }
    else if (b == &satPosButton)
    {
        checkTheStateOfRadiobuttons();
        satPosOutputButton.repaint();
        satPosInputButton.repaint();
    }
    else if (b == &abSwitchButton)
    {
        const int s = abSwitchButton.getToggleState() ? 1 : 0;
        abCopyLook.changeImageOfLAF ((B::ButtonTypes) s, 0);
        processor.abIndex.store (s);
        processor.getStateInformation (processor.abStates[(size_t) s]);
        const auto& other = processor.abStates[(size_t) (1 - s)];
        processor.setStateInformation (other.getData(), (int) other.getSize());
        presetBar.showPresetOfState();
        repaint (abCopyButton.getBounds());
        notifyHostOfState();
    }
    else if (b == &abCopyButton)
    {
        const int s = abSwitchButton.getToggleState() ? 1 : 0;
        processor.getStateInformation (processor.abStates[(size_t) s]);
    }
    else if (b == &clipperButton)
    {
        const bool on = clipperButton.getToggleState();
        for (juce::Component* c : { static_cast<juce::Component*> (&clipperSlider), static_cast<juce::Component*> (&grMeter),
                                    static_cast<juce::Component*> (&clipperOutSlider), static_cast<juce::Component*> (&kneeSlider) })
        {
            c->setVisible (on);
            c->repaint();
        }
    }
    else if (b == &storeSizeButton)
    {
        saveCurrentPluginWindowSize();
        processor.infoDumpRequest.store (true);
        processor.redDot.store (true);
    }
}

void PluginGUI::timerCallback (int timerID)
{
    if (timerID == 2)
    {
        // From a second after opening, parameter changes light the preset's modified dot.
        stopTimer (2);
        processor.redDot.store (false);
        processor.startTimer (0, 400);
        return;
    }
    if (timerID != 0)
        return;

    // A click the window system read off the connection but never handed over is handled now,
    // not at the next movement of the mouse.
    queued_input::deliver();

    const bool showDualMono = processor.getPreparedChannels() >= 2;
    if (dualMonoButton.isVisible() != showDualMono)
    {
        dualMonoButton.setVisible (showDualMono);
        dualMonoButton.setEnabled (showDualMono);
    }

    if (processor.infoDumpRequest.exchange (false))
    {
        infoDumpButton.triggerClick();
        notifyHostOfState();
    }

    using P = PluginProcessor;
    const std::tuple<juce::Slider*, const juce::String*, int> stages[] = {
        { &oomphSlider, &P::pOomphSmoothingSldr, P::oomphStage }, { &poomphSlider, &P::pPoomphSmoothingSldr, P::poomphStage },
        { &sweetSlider, &P::pSweetSlider, P::sweetStage }, { &o2Slider, &P::paramO2Slider, P::o2Stage },
        { &kneeSlider, &P::pKneeSlider, P::kneeStage }, { &saturationSlider, &P::paramSaturationSlider, P::saturationStage } };
    for (auto [slider, id, stage] : stages)
        disableParam (*slider, *id, stage);
    for (auto [slider, id, stage] : stages)
        enableParam (*slider, *id, stage);

    // The one tick of an idle editor drives every display: the meter panel and, while the
    // clipper shows, its gain-reduction box. Each repaints only what changed.
    meterPanel.timerCallback (0);
    if (grMeter.isVisible())
        grMeter.timerCallback (0);
}

void PluginGUI::disableParam (juce::Component& c, const juce::String& id, int stage)
{
    jassert (PluginProcessor::stageOf (id) == stage);
    if (! bothStageBypassModifiersDown() || ! c.isMouseOver (false) || ! processor.isStageEnabled (stage))
        return;
    processor.setParam (id, false);
    getSliderLAFByName (id).stageActive = false;
    c.setAlpha (0.5f);
    c.setEnabled (false);
    c.repaint();
}

void PluginGUI::enableParam (juce::Component& c, const juce::String& id, int stage)
{
    if (! noStageBypassModifierDown() || processor.isStageEnabled (stage))
        return;
    processor.setParam (id, true);
    getSliderLAFByName (id).stageActive = true;
    c.setAlpha (1.0f);
    c.setEnabled (true);
    c.repaint();
}

void PluginGUI::mouseDown (const juce::MouseEvent& e)
{
    // Option-click (Alt-click) puts the knee and clipper boxes back to their defaults.
    if (e.originalComponent == nullptr || ! e.mods.isAltDown())
        return;
    const auto name = e.originalComponent->getName();
    if (name != PluginProcessor::pKneeSlider && name != PluginProcessor::paramClipperSlider)
        return;
    auto* slider = dynamic_cast<juce::Slider*> (e.originalComponent);
    auto& look = getSliderLAFByName (name);
    if (slider == nullptr || look.getType() == S::plainSlider)
        return;
    if (auto* parameter = processor.getValueTreeState().getParameter (name))
        slider->setValue (parameter->convertFrom0to1 (parameter->getDefaultValue()), juce::sendNotificationAsync);
}
