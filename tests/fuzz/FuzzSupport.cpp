#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

namespace fuzzing
{
namespace
{
juce::File& home()
{
    static juce::File folder;
    return folder;
}

void removeHome() { home().deleteRecursively(); }
} // namespace

juce::File setUpProcess()
{
    if (home() == juce::File())
    {
        home() = juce::File::createTempFile ("brenmoor-fuzz-home");
        home().createDirectory();
        setenv ("HOME", home().getFullPathName().toRawUTF8(), 1);
        unsetenv ("XDG_CONFIG_HOME");
        unsetenv ("XDG_DOCUMENTS_DIR");
        std::atexit (removeHome);
    }

    // The framework lives until the process ends: libFuzzer leaves through exit().
    static juce::ScopedJuceInitialiser_GUI framework;
    return home();
}

void fail (const char* what)
{
    std::fprintf (stderr, "property failed: %s\n", what);
    std::abort();
}
} // namespace fuzzing
