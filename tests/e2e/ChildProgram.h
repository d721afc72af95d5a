#pragma once

// Another program the tests run beside them (an audio server, a host), its output written to a
// file the test reads as it comes. Stopped as a user stops it (SIGTERM), and killed only if it
// does not end in time.

#include <juce_core/juce_core.h>

#include <sys/types.h>

class ChildProgram
{
public:
    // `environment` entries ("NAME=value") are added to this process's own.
    ChildProgram (const juce::StringArray& arguments, const juce::StringArray& environment, const juce::File& output);
    ~ChildProgram();

    bool started() const { return pid > 0; }
    bool isRunning();
    // Waits up to `boundMs` for the program to end by itself; its exit status, or -1.
    int waitForExit (juce::uint32 boundMs);
    void stop();

private:
    pid_t pid = -1;
    int status = -1;

    JUCE_DECLARE_NON_COPYABLE (ChildProgram)
};
