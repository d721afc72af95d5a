#pragma once

// The plug-in's editor as a host shows it, seen from outside: where its window is on the screen,
// and the plug-in's parameters as that host reads them. The tests drive it with real input
// events, whichever host it is in.

#include <juce_graphics/juce_graphics.h>

class HostedEditor
{
public:
    virtual ~HostedEditor() = default;

    // The plug-in's own window on the screen; empty while the host has not shown it.
    virtual juce::Rectangle<int> screenBounds() = 0;

    // Lets the host run for a moment: its message loop, its audio, what the plug-in tells it.
    virtual void pump() = 0;

    // A parameter, found by its display name, from 0 to 1 over its range as this host maps it;
    // a gain's value in dB. NaN when the host does not know it.
    virtual float normalised (const juce::String& name) = 0;
    virtual float decibels (const juce::String& name) = 0;

    // The value type of the last value the plug-in sent this host for a parameter ("boolean",
    // "integer", "float"), for hosts that see types; empty where the format has none.
    virtual juce::String valueType (const juce::String&) { return {}; }

    // How many gestures (an LV2 host's touches) the host saw end on a parameter, and whether one
    // is open now.
    virtual int touches (const juce::String&) { return 0; }
    virtual bool touching (const juce::String&) { return false; }
};
