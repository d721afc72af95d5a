#pragma once

// What the fuzz targets share: a throw-away home folder (so no fuzzed file ever reaches a real
// user's presets) and the framework's message thread, set up once per process.

#include <juce_events/juce_events.h>

#include <functional>

namespace fuzzing
{
// Call first in LLVMFuzzerInitialize. Returns the temporary home folder.
juce::File setUpProcess();

// Call last in LLVMFuzzerInitialize: at exit, `release` frees what the target made, then the
// framework shuts down and the home folder goes, before any static of the framework is destroyed.
void tearDownAtExit (std::function<void()> release = {});

// Stops the fuzzer with a message when a property of the code under test does not hold; libFuzzer
// keeps the input that caused it.
[[noreturn]] void fail (const char* what);
} // namespace fuzzing
