/*
 * Links two sliders by polling. A press with the right modifiers records both values (in dB if
 * useDecibels is set) and starts a 100 ms timer. Each tick, plus one final step on release, moves
 * the other slider by the negated change of the pressed one. mouseUp stops the timer, ends the
 * follower's gesture and disarms the link.
 */
#include "CrossMovement.h"

double CrossMovement::toDb (double v) const noexcept
{
    if (! useDecibels)
        return v;
    // Zero, negatives and anything below 0.00001 floor at -100 dB, since 20 * log10 (1e-5) = -100.
    return v > 0.0 ? juce::jmax (20.0 * std::log10 (v), -100.0) : -100.0;
}

double CrossMovement::fromDb (double x) const noexcept
{
    if (! useDecibels)
        return x;
    // -100 dB and below map back to 0, the inverse of toDb's floor.
    return x > -100.0 ? std::pow (10.0, 0.05 * x) : 0.0;
}

bool CrossMovement::modifiersArm (juce::ModifierKeys mods) const noexcept
{
    const bool shift = mods.isShiftDown(), command = mods.isCommandDown();
    // Any linkModifier value other than the three enumerators arms nothing.
    switch (linkModifier)
    {
        case shiftOnly:       return shift && ! command;
        case commandOnly:     return command && ! shift;
        case shiftAndCommand: return shift && command;
        default:              return false;
    }
}

void CrossMovement::mouseDown (const juce::MouseEvent& e)
{
    if (! modifiersArm (juce::ModifierKeys::currentModifiers) || first == nullptr || second == nullptr)
        return;

    pressedName = e.originalComponent != nullptr ? e.originalComponent->getName() : juce::String();
    armed = true;
    // Names are compared case-insensitively. If the pressed component's name matches neither
    // slider, no follower gesture starts and no later step finds a source.
    auto* follower = first->getName().equalsIgnoreCase (pressedName) ? second : second->getName().equalsIgnoreCase (pressedName) ? first : nullptr;
    if (follower != nullptr)
        followerGesture = std::make_unique<juce::Slider::ScopedDragNotification> (*follower);
    startTimer (linkTimer, 100);
    sourceLast = toDb (first->getValue());
    targetLast = toDb (second->getValue());
}

void CrossMovement::mouseUp (const juce::MouseEvent&)
{
    stopTimer (linkTimer);
    // The movement since the last step, however quick the release: the two always end equal and
    // opposite.
    if (armed)
        timerCallback (linkTimer);
    followerGesture.reset();
    pressedName = "empty";
    armed = false;
}

void CrossMovement::timerCallback (int timerID)
{
    if (timerID != linkTimer || first == nullptr || second == nullptr)
        return;
    // first drives second first. Only if that step moved nothing, and the link is bidirectional,
    // does second drive first.
    if (! checkCrossMovement (*first, *second) && bidirectional)
        checkCrossMovement (*second, *first);
}

bool CrossMovement::checkCrossMovement (juce::Slider& source, juce::Slider& target)
{
    if (! armed || ! source.getName().equalsIgnoreCase (pressedName))
        return false;

    const double current = toDb (source.getValue());
    if (current == sourceLast)
        return false;

    // The attachment passes the change on to the parameter.
    target.setValue (fromDb (sourceLast - current + targetLast), juce::sendNotificationSync);
    // The baselines are read back from the sliders, so any clamping or snapping by a slider is
    // what the next step measures against.
    sourceLast = toDb (source.getValue());
    targetLast = toDb (target.getValue());
    return true;
}
