#pragma once

// The editor's one steady tick, about every 30 ms. While the component is on screen the tick rides
// on the display's refresh (the window's vertical-blank callback), so the meters move and repaint
// in the same wake-up as the window's own repaint, with no timer of their own waking the message
// thread in between; off screen, or if the display stops calling, a plain timer ticks instead.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class DisplayClock : private juce::Timer
{
public:
    DisplayClock (juce::Component& owner, int periodMs, std::function<void()> tick);
    ~DisplayClock() override;

    // Whether the display's refresh drives the ticks now (else the timer does).
    bool ridesTheDisplay() const noexcept { return getTimerInterval() != periodMs; }

private:
    void onVBlank();
    void timerCallback() override;
    void tickAt (double nowMs);

    const int periodMs;
    std::function<void()> tick;
    double lastTickMs = 0.0, lastVBlankMs = -1.0e9;
    juce::VBlankAttachment vBlank;
};
