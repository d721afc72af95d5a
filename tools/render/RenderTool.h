#pragma once

// brenmoor-render: the processor without a DAW. Renders files, lists the parameters and presets.

#include <juce_core/juce_core.h>

#include <ostream>

namespace render_tool
{
// Runs the tool on its arguments (without the program name). Returns the process exit code:
// 0 on success (warnings on `err`), 1 when the work failed, 2 on a bad command line. Errors are
// one line on `err`. `terminal`: `err` is a terminal, where a progress bar is worth drawing.
int run (const juce::StringArray& arguments, std::ostream& out, std::ostream& err, bool terminal);
}
