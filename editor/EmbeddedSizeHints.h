#pragma once

// The size hints of the editor's window when a host embeds it (Linux, X11).
//
// A host that embeds the window through its toolkit (an LV2 host through suil, such as jalv or
// Ardour) takes the window's minimum size from its size hints, or else from the last size the
// editor asked for, and stretches the window to fill its frame within the hinted maximum. The
// framework writes "minimum = maximum = the window's size" for a window the user cannot resize
// through a frame, and then overwrites that with the position and size alone; the host then
// keeps the largest size the editor ever had and stretches the editor back to it, so the editor
// grows from its corner but never shrinks. This puts the pair back after every resize, so the
// window keeps the size the editor chose.

#include <juce_gui_basics/juce_gui_basics.h>

class EmbeddedSizeHints : private juce::ComponentListener
{
public:
    explicit EmbeddedSizeHints (juce::Component& editor);
    ~EmbeddedSizeHints() override;

    // Follows the window the editor is now in; the editor calls this when its parents change.
    void editorHierarchyChanged();

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentVisibilityChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;
    void follow (juce::Component* topLevel);
    void write();

    juce::Component& editor;
    juce::Component* window = nullptr;

    JUCE_DECLARE_NON_COPYABLE (EmbeddedSizeHints)
};
