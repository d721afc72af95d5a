#pragma once

// Reads "NAME=VALUE" as a user types it on the command line: NAME is a parameter ID or display
// name, VALUE a plain number or the parameter's own text ("-3 dB", "80 %", "ON", "HD").

#include <juce_core/juce_core.h>

struct ParameterAssignment
{
    int index = -1;     // host index
    float value = 0.0f; // plain value, inside the parameter's range
};

namespace parameter_input
{
// The host index of a parameter named by ID (exact, then ignoring case) or display name
// (ignoring case and surrounding spaces); -1 when nothing matches. AAX-only values are not found.
int findParameter (const juce::String& nameOrId);

// A plain value from the text a user gave for the parameter at `index`.
juce::Result readValue (int index, const juce::String& text, float& value);

// Both steps for one "NAME=VALUE" argument.
juce::Result parseAssignment (const juce::String& argument, ParameterAssignment& result);

// "-24 to 6 dB" and the like, for messages and listings.
juce::String describeRange (int index);
} // namespace parameter_input
