#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

namespace fuzzing
{
namespace
{
juce::File home;
std::function<void()> releaseTarget;

void tearDown()
{
    if (releaseTarget)
        releaseTarget();
    juce::shutdownJuce_GUI();
    home.deleteRecursively();
}
} // namespace

juce::File setUpProcess()
{
    home = juce::File::createTempFile ("brenmoor-fuzz-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_CONFIG_HOME");
    unsetenv ("XDG_DOCUMENTS_DIR");
    juce::initialiseJuce_GUI();
    return home;
}

void tearDownAtExit (std::function<void()> release)
{
    // Registered after every static the set-up created, so it runs before their destructors.
    releaseTarget = std::move (release);
    std::atexit (tearDown);
}

void fail (const char* what)
{
    std::fprintf (stderr, "property failed: %s\n", what);
    std::abort();
}
} // namespace fuzzing
