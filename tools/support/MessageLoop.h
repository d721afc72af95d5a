#pragma once

// Runs the framework's message loop for a while on the message thread: timers, repaints and
// asynchronous updates happen as they would in a host. For tests and tools only: the plug-in
// itself never runs a loop of its own.

namespace message_loop
{
void runFor (int milliseconds);
}
