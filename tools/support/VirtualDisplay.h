#pragma once

// A bare X server (Xvfb without a window manager, as in CI) lacks the atoms a window manager
// creates, and the framework 7.0.5 asks for one of them (WM_STATE) without checking that it
// exists: outside a JUCE application, whose own X error handler would ignore that, the process
// ends. Tests and tools that open windows call this first: it creates those atoms as a window
// manager would, on a connection kept open for the life of the process (a bare server forgets
// its atoms when its last client leaves).

namespace virtual_display
{
void prepare();
}
