// The main panel: what its controls do beyond editing their parameters, and its timers.

#include "GUI.h"
#include "QueuedInput.h"

#include <algorithm>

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
    for (auto& c : sliders)
        if ((c.row.stage != nullptr && id.equalsIgnoreCase (c.row.stage)) || id.equalsIgnoreCase (c.row.parameter))
            return *c.look;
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
    auto& output = button ("satOutput");
    auto& input = button ("satInput");
    output.setToggleState (! atInput, juce::dontSendNotification);
    output.setEnabled (atInput);
    input.setToggleState (atInput, juce::dontSendNotification);
    input.setEnabled (! atInput);
}

void PluginGUI::buttonClicked (juce::Button* b)
{
    if (b == &satPosButton)
    {
        checkTheStateOfRadiobuttons();
        button ("satOutput").repaint();
        button ("satInput").repaint();
        return;
    }

    const auto placed = std::find_if (buttons.begin(), buttons.end(), [b] (const auto& c) { return c.button.get() == b; });
    if (placed == buttons.end())
        return;
    const juce::String id (placed->row.id);

    if (id == "os")
    {
        const bool on = b->getToggleState();
        auto& type = slider ("osType");
        type.setEnabled (on);
        type.setVisible (on);
        type.repaint();
    }
    else if (id == "satOutput" || id == "satInput")
    {
        satPosButton.triggerClick();
    }
    else if (id == "abSwitch")
    {
        const int s = b->getToggleState() ? 1 : 0;
        buttonLook ("abCopy").changeImageOfLAF (s, 0);
        processor.abIndex.store (s);
        processor.getStateInformation (processor.abStates[(size_t) s]);
        const auto& other = processor.abStates[(size_t) (1 - s)];
        processor.getEditHistory().runAsOneStep ([&] { processor.loadStateAsEdit (other.getData(), (int) other.getSize()); });
        presetBar.showPresetOfState();
        repaint (button ("abCopy").getBounds());
        notifyHostOfState();
    }
    else if (id == "abCopy")
    {
        // The slot's settings before the copy stay within reach of undo.
        const int s = button ("abSwitch").getToggleState() ? 1 : 0;
        const auto before = processor.abStates[(size_t) s];
        processor.getStateInformation (processor.abStates[(size_t) s]);
        const auto after = processor.abStates[(size_t) s];
        if (before != after)
        {
            auto* p = &processor;
            processor.getEditHistory().addStep ([p, s, before] { p->abStates[(size_t) s] = before; },
                                                [p, s, after] { p->abStates[(size_t) s] = after; });
        }
    }
    else if (id == "clipper")
    {
        const bool on = b->getToggleState();
        for (juce::Component* c : { static_cast<juce::Component*> (&slider ("clipperBox")), static_cast<juce::Component*> (&grMeter),
                                    static_cast<juce::Component*> (&slider ("clipOut")), static_cast<juce::Component*> (&slider ("knee")) })
        {
            c->setVisible (on);
            c->repaint();
        }
    }
    else if (id == "storeSize")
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
    auto& dualMono = button ("dualMono");
    if (dualMono.isVisible() != showDualMono)
    {
        dualMono.setVisible (showDualMono);
        dualMono.setEnabled (showDualMono);
    }

    if (processor.infoDumpRequest.exchange (false))
    {
        infoDumpButton.triggerClick();
        notifyHostOfState();
    }

    // The momentary stage bypass: the knobs of switchable stages, each under its stage's ID.
    for (auto& c : sliders)
        if (c.row.stage != nullptr)
            disableParam (*c.slider, c.row.stage, PluginProcessor::stageOf (c.row.stage));
    for (auto& c : sliders)
        if (c.row.stage != nullptr)
            enableParam (*c.slider, c.row.stage, PluginProcessor::stageOf (c.row.stage));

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
    // Option-click (Alt-click) puts the boxes that allow it back to their defaults.
    if (e.originalComponent == nullptr || ! e.mods.isAltDown())
        return;
    const auto placed = std::find_if (sliders.begin(), sliders.end(),
                                      [&e] (const auto& c) { return c.slider.get() == e.originalComponent; });
    if (placed == sliders.end() || (placed->row.behaviour & panel_layout::altClickDefault) == 0)
        return;
    if (auto* parameter = processor.getValueTreeState().getParameter (placed->row.parameter))
    {
        // Inside a gesture, as the framework's own double-click reset: the host records it.
        const juce::Slider::ScopedDragNotification gesture (*placed->slider);
        placed->slider->setValue (parameter->convertFrom0to1 (parameter->getDefaultValue()), juce::sendNotificationSync);
    }
}

void PluginGUI::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The control has taken the movement as a step of its own; a burst of them is one step.
    processor.getEditHistory().letLastStepGrowFor (wheelBurstMs);
    if (e.eventComponent == this)
        juce::AudioProcessorEditor::mouseWheelMove (e, wheel);
}
