#include "AudioFileRenderer.h"
#include "InterruptCleanup.h"
#include "RenderTool.h"
#include "processor/Utf8.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <iostream>
#include <cstring>
#include <unistd.h>

int main (int argc, char** argv)
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
    {
        // The framework's strings assume UTF-8 and misread anything else.
        if (! Utf8::isStrict (argv[i], std::strlen (argv[i])))
        {
            std::cerr << "brenmoor-render: argument " << i << " is not UTF-8 text\n";
            return 2;
        }
        arguments.add (juce::String::fromUTF8 (argv[i]));
    }

    // An interrupted render leaves no temporary file behind.
    interrupt_cleanup::install();
    // Past a file size limit (ulimit -f) a write fails and is said, instead of ending the process.
    std::signal (SIGXFSZ, SIG_IGN);
    AudioFileRenderer::onTemporaryFile = [] (const juce::File& f)
    {
        if (f == juce::File())
            interrupt_cleanup::release();
        else
            interrupt_cleanup::protect (f);
    };

    juce::ScopedJuceInitialiser_GUI framework;
    return render_tool::run (arguments, std::cout, std::cerr, isatty (STDERR_FILENO) != 0);
}
