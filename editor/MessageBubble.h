#pragma once

// A short message in a rounded bubble beside the control it is about, in the panel's colours:
// what a loudness match did, or why it could not. It stays while its subject is at work and a few
// seconds after, and a click closes it.

#include <juce_gui_basics/juce_gui_basics.h>

class MessageBubble : public juce::Component,
                      private juce::Timer
{
public:
    MessageBubble();

    // Shows `text` above `subject` (a component inside this bubble's parent), for `milliseconds`,
    // or until the next message when 0. `scale` follows the window's size.
    void show (const juce::String& text, juce::Component& subject, int milliseconds, float scale);

    const juce::String& getText() const noexcept { return text; }

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override { setVisible (false); }

private:
    void timerCallback() override;

    juce::String text;
    juce::Font font;
    float scale = 1.0f;
};
