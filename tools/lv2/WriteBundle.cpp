// Writes the LV2 bundle's description next to its binary, at build time:
//   brenmoor-lv2-description BUNDLE_FOLDER BINARY_NAME VERSION

#include "formats/lv2/Lv2Description.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char** argv)
{
    // Exactly three arguments are needed. A wrong count returns 2; every other failure returns 1.
    if (argc != 4)
    {
        std::cerr << "usage: brenmoor-lv2-description BUNDLE_FOLDER BINARY_NAME VERSION\n";
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI framework;
    // A relative bundle path is taken from the working directory.
    const juce::File bundle (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1])));
    // An existing folder is written into; otherwise it is created first.
    if (! bundle.isDirectory() && ! bundle.createDirectory())
    {
        std::cerr << "cannot make " << bundle.getFullPathName() << "\n";
        return 1;
    }
    // Writes the description for binary argv[2] at version argv[3].
    const auto result = Lv2Description::write (bundle, juce::String::fromUTF8 (argv[2]), juce::String::fromUTF8 (argv[3]));
    if (result.failed())
    {
        std::cerr << result.getErrorMessage() << "\n";
        return 1;
    }
    return 0;
}
