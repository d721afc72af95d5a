#pragma once

// What the fuzz targets share: a throw-away home folder (so no fuzzed file ever reaches a real
// user's presets) and the framework's message thread, set up once per process.

#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>

namespace fuzzing
{
// Call first in LLVMFuzzerInitialize. Returns the temporary home folder.
juce::File setUpProcess();

// Call last in LLVMFuzzerInitialize: at exit, `release` frees what the target made, then the
// framework shuts down and the home folder goes, before any static of the framework is destroyed.
void tearDownAtExit (std::function<void()> release = {});

// Byte mutations alone rarely build text nested thousands deep. An input that begins with the two
// bytes FF FE (never the start of a state) is read as: one byte n, then XML text, and becomes a
// state container holding that text wrapped in 64 * n levels of elements. Any other input is
// handed on as it is.
juce::MemoryBlock withNesting (const uint8_t* data, size_t size);

// Stops the fuzzer with a message when a property of the code under test does not hold; libFuzzer
// keeps the input that caused it.
[[noreturn]] void fail (const char* what);
} // namespace fuzzing
