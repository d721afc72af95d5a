#pragma once

// A render interrupted by SIGINT, SIGTERM or SIGHUP removes the temporary files it was writing
// (up to two per file rendered at once) before the process ends as the signal asks, and says which
// files were not rendered: on standard error, and with --json as the batch's summary object.

#include <juce_core/juce_core.h>

namespace interrupt_cleanup
{
void install();
// A file the calling thread writes, removed if a signal comes: two per thread, by index (0 the
// output's temporary file, 1 a render's first pass).
void protect (const juce::File& temporary, int index = 0);
void release (int index = 0);
// What to say on standard error if a signal ends the process now (which files go unrendered).
void setFarewell (const juce::String& message);
// What to write on standard output then: `head`, the exit status the signal gives (128 + its
// number), `tail`. Empty: nothing.
void setJsonFarewell (const juce::String& head, const juce::String& tail);
} // namespace interrupt_cleanup
