// Entry of the host tests: the framework's message thread, and a throw-away home folder.

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // The LV2 world must not find an installed copy in ~/.lv2, and the plug-in's own files must
    // not land in a real user's folders.
    auto home = juce::File::createTempFile ("brenmoor-host-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("LV2_PATH");

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        result = RUN_ALL_TESTS();
        juce::DeletedAtShutdown::deleteAll();
    }
    home.deleteRecursively();
    return result;
}
