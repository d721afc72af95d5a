// Test entry: a message thread for the framework, and a throw-away home folder so that nothing a
// test does (preset folders, settings, user guides) touches a real user's files, and the LV2 world
// of the host tests does not find an installed copy in ~/.lv2. Built with BRENMOOR_TEST_DISPLAY, it
// also readies the display the editor tests draw on (they run under xvfb-run).

#if BRENMOOR_TEST_DISPLAY
 #include "support/VirtualDisplay.h"
#endif

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    auto home = juce::File::createTempFile ("brenmoor-test-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_CONFIG_HOME");
    unsetenv ("XDG_DOCUMENTS_DIR");
    unsetenv ("LV2_PATH");

#if BRENMOOR_TEST_DISPLAY
    virtual_display::prepare();
#endif
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        result = RUN_ALL_TESTS();
        juce::DeletedAtShutdown::deleteAll();
    }

    home.deleteRecursively();
    return result;
}
