#pragma once

// What the virtual display shows, read as a person sees it: the plug-in's windows, whichever
// process owns them, are all on the one screen.

#include <juce_graphics/juce_graphics.h>

namespace screen
{
// The mean brightness (0 to 255) of an area of the screen.
double meanBrightness (juce::Rectangle<int> area);

// True when a pop-up window (a menu), other than `except`, shows at a point of the screen.
bool popupShowsAt (juce::Point<int> point, juce::Rectangle<int> except);

// Gives the input focus to the innermost window under the pointer, as a window manager would to
// the window clicked (the plug-in's editor is a window inside the host's): the plug-in's menus
// stay open only while it has the focus.
void focusWindowUnderPointer();

// The innermost window of the first shown top-level window of a program (by its X class name),
// where a host embeds a plug-in's editor, in screen pixels; empty while there is none.
juce::Rectangle<int> innermostWindowOf (const juce::String& programClass);
} // namespace screen
