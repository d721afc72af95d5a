#pragma once

// The fixed settings that make three equaliser modules the "Sweet" stage: a mid module and a side
// module boosting band three with soul and O2, and a stereo module carrying the high shelf.

#include "HaldenModule.h"

namespace SweetConfiguration
{
inline const juce::String midName { "haldenModuleMid" };
inline const juce::String sideName { "haldenModuleSide" };
inline const juce::String stereoName { "haldenModuleStereo" };

// Applies the settings for the module's name, each followed by its state check.
void configure (HaldenModule& module);
} // namespace SweetConfiguration
