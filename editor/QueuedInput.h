#pragma once

// Hands the window system's input that has already arrived, but was never handed to the
// framework, to its windows.
//
// On X11 the framework reads the display connection only when its socket has new bytes. Any call
// that waits for the server's answer (where is the pointer, which buttons are down: a menu asks
// twenty times a second) also reads every event that arrived meanwhile into the client's own
// queue, and the socket falls quiet. A click that lands in that moment then waits, unhandled,
// until some other event arrives: on a still editor, until the user moves the mouse again. On the
// editor's steady tick such events are handled within a tick instead. Elsewhere this does nothing.

namespace queued_input
{
// Delivers input read off the display connection but not yet handled; on the message thread.
void deliver();

// How many such events wait now (0 where the window system has no such queue).
int waiting();
} // namespace queued_input
