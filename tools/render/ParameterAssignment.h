#pragma once

// Reads "NAME=VALUE" as a user types it on the command line, strictly: NAME is a parameter ID or
// display name; VALUE is a number in the units the parameter shows, optionally followed by that
// unit ("-3", "-3 dB", "80 %", "50 %D"), or one of the parameter's own words ("ON", "HD", "Post").
// Anything else is refused with the forms the parameter accepts.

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

// What the parameter accepts, in the units it shows: "-24 to 6 dB", "0 to 100 %D",
// "VINT., INT. or HD".
juce::String describeRange (int index);

// The parameter's value as the tool prints it; readValue accepts it back.
juce::String textOf (int index, float value);
} // namespace parameter_input
