/*
 * Shows a floating, always-on-top bubble with one line of text above a chosen component, sized and
 * placed in its parent's coordinates. The font and margins are scaled by the given factor. A timer
 * hides the bubble, and each message also becomes its accessible title.
 */
#include "MessageBubble.h"

namespace
{
const juce::Colour face { 0xf01c1d20 }, rim { 0xffd89b3c }, ink { 0xffeae4d8 };
} // namespace

MessageBubble::MessageBubble()
{
    setAlwaysOnTop (true);
    setWantsKeyboardFocus (false);
    setAccessible (true);
}

// The bubble must already have a parent, or nothing happens. A timeout of zero or less stops any
// pending hide, so the bubble stays until other code hides it.
void MessageBubble::show (const juce::String& message, juce::Component& subject, int milliseconds, float s)
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;
    text = message;
    scale = s;
    setTitle (message);
    font = juce::Font (13.0f * scale);

    // Above the subject, centred on it, kept inside the parent.
    const auto area = parent->getLocalArea (&subject, subject.getLocalBounds());
    // Width is the text's width plus 12 units on each side: at scale 2 with 100-pixel text, 100 +
    // 48 = 148.
    const int width = juce::roundToInt (font.getStringWidthFloat (text) + 24.0f * scale);
    const int height = juce::roundToInt (font.getHeight() + 14.0f * scale);
    // The centre sits half the height plus 6 units above the subject's top, which leaves a 6-unit
    // gap below the bubble. Constraining it within the parent can then move it over the subject.
    auto bounds = juce::Rectangle<int> (width, height).withCentre ({ area.getCentreX(), area.getY() - height / 2 - juce::roundToInt (6.0f * scale) });
    bounds = bounds.constrainedWithin (parent->getLocalBounds());
    setBounds (bounds);
    setVisible (true);
    toFront (false);
    repaint();

    if (milliseconds > 0)
        startTimer (milliseconds);
    else
        stopTimer();
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::titleChanged);
}

void MessageBubble::paint (juce::Graphics& g)
{
    // The shadow is the same rounded shape, drawn 1.5 units lower, under the face.
    const auto r = getLocalBounds().toFloat().reduced (1.0f * scale);
    const float corner = 6.0f * scale;
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRoundedRectangle (r.translated (0.0f, 1.5f * scale), corner);
    g.setColour (face);
    g.fillRoundedRectangle (r, corner);
    g.setColour (rim);
    g.drawRoundedRectangle (r, corner, juce::jmax (1.0f, 1.2f * scale));
    g.setColour (ink);
    g.setFont (font);
    g.drawText (text, getLocalBounds(), juce::Justification::centred, false);
}

void MessageBubble::timerCallback()
{
    // Stopping the timer makes the hide happen only once.
    stopTimer();
    setVisible (false);
}
