// brenmoor-screenshots OUTPUT_FOLDER: pictures of the real editor on a real processor with the
// demo programme playing, for the README, the user guides and for looking at the work:
//   editor-1x.png, editor-2x.png        the whole window at 514 x 552 and 1028 x 1104
//   editor-about.png                    the about window open
//   value-boxes-1x.png, value-boxes-2x.png  every knob's value box shown at once (for review)
//   editor-preset-menu.png              the preset list's menu open
//   focus-1x.png, focus-2x.png          the keyboard focus on a knob (1x) and on a switch (2x)
//   match-1x.png, match-2x.png          a loudness match's outcome at the loudness readout
//   looks-1x.png, looks-2x.png          a contact sheet of every control's look
// Run it under a display (xvfb-run): menus and windows need one.
// brenmoor-screenshots --compare REFERENCE_FOLDER: renders the editor pictures into a temporary
// folder and compares them with the reference ones (exit 1 on a visible difference).

#include "ContactSheet.h"
#include "EditorSession.h"
#include "PictureCompare.h"
#include "support/VirtualDisplay.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char** argv)
{
    const bool compare = argc == 3 && juce::String (argv[1]) == "--compare";
    if (argc != 2 && ! compare)
    {
        std::cerr << "usage: brenmoor-screenshots OUTPUT_FOLDER | --compare REFERENCE_FOLDER" << std::endl;
        return 2;
    }
    if (compare)
    {
        const auto reference = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[2]));
        const auto rendered = juce::File::createTempFile ("screenshots");
        rendered.createDirectory();
        virtual_display::prepare();
        bool same = false;
        {
            juce::ScopedJuceInitialiser_GUI framework;
            same = screenshots::writeEditorPictures (rendered) && screenshots::comparePictures (rendered, reference, std::cout);
            juce::DeletedAtShutdown::deleteAll();
        }
        if (same)
            rendered.deleteRecursively();
        else
            std::cout << "The rendered pictures are in " << rendered.getFullPathName() << std::endl;
        return same ? 0 : 1;
    }
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    if (! folder.createDirectory())
    {
        std::cerr << "brenmoor-screenshots: cannot create " << folder.getFullPathName() << std::endl;
        return 1;
    }

    virtual_display::prepare();
    juce::ScopedJuceInitialiser_GUI framework;
    bool ok = true;
    ok = screenshots::writeContactSheets (folder) && ok;
    ok = screenshots::writeEditorPictures (folder) && ok;
    juce::DeletedAtShutdown::deleteAll();
    std::cout << (ok ? "Screenshots in " : "Some screenshots failed; see ") << folder.getFullPathName() << std::endl;
    return ok ? 0 : 1;
}
