#pragma once

// Couples two knobs: dragging one with the link modifier held (Shift) moves the other by the
// same amount the other way, so raising the drive by 3 dB lowers the output by 3 dB. Invisible;
// it only listens to the knobs' mouse events and follows the pressed one every 100 ms, and once
// more when the mouse is released.

#include <juce_gui_basics/juce_gui_basics.h>

class CrossMovement : public juce::Component,
                      public juce::MultiTimer,
                      public juce::Slider::Listener
{
public:
    CrossMovement() = default;
    ~CrossMovement() override
    {
        stopTimer (linkTimer);
        followerGesture.reset();
    }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void sliderValueChanged (juce::Slider*) override {}
    void timerCallback (int timerID) override;

    // One step of the link: moves `target` by the change of `source` since the last step.
    bool checkCrossMovement (juce::Slider& source, juce::Slider& target);

    enum LinkModifier { shiftOnly = 1, commandOnly = 8, shiftAndCommand = 14 };

    // While a linked drag lasts, the knob that follows is in a change gesture of its own, so the
    // host records both knobs (and the edit history takes them as one step).
    std::unique_ptr<juce::Slider::ScopedDragNotification> followerGesture;

    bool armed = false;
    double sourceLast = 0.0, targetLast = 0.0;
    juce::String pressedName { "empty" };
    juce::Slider* first = nullptr;
    juce::Slider* second = nullptr;
    bool bidirectional = true;
    bool useDecibels = false;
    int linkModifier = shiftOnly;

    static constexpr int linkTimer = 4;

private:
    double toDb (double v) const noexcept;
    double fromDb (double x) const noexcept;
    bool modifiersArm (juce::ModifierKeys mods) const noexcept;
};
