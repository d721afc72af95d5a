#include "RenderTool.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <unistd.h>

int main (int argc, char** argv)
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    juce::ScopedJuceInitialiser_GUI framework;
    return render_tool::run (arguments, std::cout, std::cerr, isatty (STDERR_FILENO) != 0);
}
