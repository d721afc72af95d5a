#include "RenderTool.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <limits>
#include <unistd.h>

int main (int argc, char** argv)
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
    {
        // The framework's strings assume UTF-8 and misread anything else.
        if (! juce::CharPointer_UTF8::isValidString (argv[i], std::numeric_limits<int>::max()))
        {
            std::cerr << "brenmoor-render: argument " << i << " is not UTF-8 text\n";
            return 2;
        }
        arguments.add (juce::String::fromUTF8 (argv[i]));
    }

    juce::ScopedJuceInitialiser_GUI framework;
    return render_tool::run (arguments, std::cout, std::cerr, isatty (STDERR_FILENO) != 0);
}
