#pragma once

// A render interrupted by SIGINT, SIGTERM or SIGHUP removes the temporary files it was writing
// (any number of files rendered at once) before the process ends as the signal asks, and says what
// was and was not rendered. The signals are taken on a thread of their own, which holds a lock
// while it does so: a batch changes what it counts as rendered under the same lock, so what is
// said always matches the files in place.

#include <juce_core/juce_core.h>

#include <functional>
#include <mutex>

namespace interrupt_cleanup
{
// Blocks the signals in the calling thread, and so in every thread started after, and starts the
// thread that waits for them. Call it first, before any other thread exists.
void install();
// The lock a signal takes before it removes files and says its farewell; hold it while creating
// a temporary file and protecting it, and while putting an output in place and marking it
// rendered. A thread may take it again while holding it.
std::unique_lock<std::recursive_mutex> holdOff();
// A file the calling thread writes, removed if a signal comes: by index (0 the output's temporary
// file, 1 a render's first pass).
void protect (const juce::File& temporary, int index = 0);
void release (int index = 0);
// Called, with the lock held, when a signal ends the process: says what was rendered (with
// say()). Empty: nothing.
void setFarewell (std::function<void (int signal)> farewell);
// Writes text to a descriptor whole (standard output 1, standard error 2).
void say (int fd, const juce::String& text);
} // namespace interrupt_cleanup
