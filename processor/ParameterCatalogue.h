#pragma once

// Every parameter in host order: ID, display name, range, step, skew, default, the functions
// that turn a value into the text the host shows and typed text back into a value, and how its
// values step for the host.

#include "HostParameter.h"
#include "ParameterText.h"

#include <vector>

struct ParameterRow
{
    juce::String id; // from ParameterIds
    const char* name;
    float start, end, interval, skew;
    float initial; // the default, which the parameter's mirror starts from
    ParameterText::ValueToText toText;
    ParameterText::TextToValue fromText;
    ParameterSteps steps; // what hosts are told: continuous, a toggle or named positions
    ShownUnit unit = {};  // the unit hosts may show, for hosts that show units apart from the text
};

// Indices follow ParamIndex; the last row exists under the AAX wrapper only.
const std::vector<ParameterRow>& parameterCatalogue();
