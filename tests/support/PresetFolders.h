#pragma once

// Preset folders for tests that write their own small library.

#include <juce_core/juce_core.h>

namespace testing_support
{
// Creates the folder with the factory bank counted as installed, as a user has it who deleted the
// bank: nothing but what the test writes (and "Default") is then listed.
void withoutTheFactoryBank (const juce::File& presetFolder);
} // namespace testing_support
