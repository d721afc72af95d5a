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

// A virtual display states no refresh rate (its one mode has no timings), and the framework then
// calls its windows back 100 times a second; a real display states its own, mostly 60 Hz. This
// gives the display's first output a mode of its present size at `hz` and switches to it, and
// says the whole screen is the work area (as a desktop's window manager does: the framework reads
// the displays' modes only then). The framework reads the rate when it reads the displays (at
// start, or on Displays::refresh); windows opened after that follow it. False where the server
// cannot.
bool stateRefreshRate (double hz);
}
