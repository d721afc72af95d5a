/*
 * Keeps the temporary home folder and the release callback in file-level statics: setUpProcess
 * fills the folder, tearDownAtExit stores the callback, and the at-exit handler reads both, so
 * setUpProcess has to run first. The container that withNesting builds is a four-byte tag, a
 * 32-bit length of the text, the text itself and one zero byte.
 */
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

juce::MemoryBlock withNesting (const uint8_t* data, size_t size)
{
    if (size < 3 || data[0] != 0xff || data[1] != 0xfe)
        return juce::MemoryBlock (data, size);

    // For n = 3 the text sits inside 192 elements; the most, at n = 255, is 16320.
    const int levels = 64 * (int) data[2];
    juce::MemoryOutputStream text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";
    for (int i = 0; i < levels; ++i)
        text << "<Korv>";
    text.write (data + 3, size - 3);
    for (int i = 0; i < levels; ++i)
        text << "</Korv>";

    juce::MemoryOutputStream container;
    container.write ("VC2!", 4);
    container.writeInt ((int) text.getDataSize());
    container.write (text.getData(), text.getDataSize());
    container.writeByte (0);
    return container.getMemoryBlock();
}

void fail (const char* what)
{
    std::fprintf (stderr, "property failed: %s\n", what);
    std::abort();
}
} // namespace fuzzing
