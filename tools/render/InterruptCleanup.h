#pragma once

// A render interrupted by SIGINT, SIGTERM or SIGHUP removes the temporary file it was writing
// before the process ends as the signal asks, and says which files were not rendered.

#include <juce_core/juce_core.h>

namespace interrupt_cleanup
{
void install();
// The file to remove if a signal comes; one at a time.
void protect (const juce::File& temporary);
void release();
// What to say on standard error if a signal ends the process now (which files go unrendered).
void setFarewell (const juce::String& message);
} // namespace interrupt_cleanup
