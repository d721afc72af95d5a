#pragma once

// A transparent hot spot over a readout that the meter panel paints: a pointing hand, a tooltip
// that says what a click does, the click itself, and a button for screen readers. It paints
// nothing, so the panel's kept pictures stay as they are.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class ClickableReadout : public juce::Component,
                         public juce::SettableTooltipClient
{
public:
    ClickableReadout (const juce::String& title, const juce::String& tooltip);

    std::function<void()> onClick;

    void mouseUp (const juce::MouseEvent&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
};
