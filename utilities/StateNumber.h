#pragma once

// Numbers read from a stored state, which may come from anyone's file. Text is read here, in the
// C locale and without overflow, rather than by the framework's own reader.

#include <juce_core/juce_core.h>

#include <optional>

namespace StateNumber
{
// The finite number a stored value holds: a number as it is, or text that is a number in full
// (surrounding spaces and a leading '+' allowed). Anything else, infinity and NaN give nothing.
std::optional<double> finiteValue (const juce::var& value);
} // namespace StateNumber
