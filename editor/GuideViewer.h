#pragma once

// Finds a user guide and opens it in the system's PDF viewer. The guides are looked for in the
// user's documents (beside the presets, where a source install puts them), beside and inside the
// installed plug-in or application, and in the system's documentation folders (where a package
// puts them). The viewer is the desktop's opener (xdg-open) or a known PDF viewer on the PATH; it
// runs as a child that is always reaped, and when there is none, or it fails, the user is told
// where the guide is.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class GuideViewer
{
public:
    // Every place a guide file of this name is looked for, in order.
    static juce::Array<juce::File> candidatesFor (const juce::String& fileName);
    // The first of them that exists, or an invalid file.
    static juce::File find (const juce::String& fileName);

    // The program that opens PDFs: the first of the known openers and viewers on the PATH.
    static juce::File findViewer();

    // Starts the viewer on the file. False when there is no viewer or it cannot be started;
    // `onFailure` is called later (on the message thread) when the viewer exits with an error.
    static bool open (const juce::File& pdf, std::function<void()> onFailure);

    // The titled message with an OK button that tells the user what happened.
    static void tell (const juce::String& title, const juce::String& message, juce::Component* over);
};
