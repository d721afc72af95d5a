#include "AudioFileRenderer.h"
#include "InterruptCleanup.h"
#include "RawFileNames.h"
#include "RenderTool.h"

#include "utilities/Utf8.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <cstring>
#include <unistd.h>

namespace
{
// Passes text through a line at a time with every stand-in name replaced by the real one.
class ShowingRealNames : public std::streambuf
{
public:
    explicit ShowingRealNames (std::ostream& s) : target (s) {}
    ~ShowingRealNames() override { sync(); }

protected:
    int_type overflow (int_type c) override
    {
        if (c == traits_type::eof())
            return traits_type::not_eof (c);
        line += (char) c;
        if (c == '\n' || c == '\r')
            sync();
        return c;
    }

    int sync() override
    {
        if (! line.empty())
        {
            target << raw_file_names::shown (juce::String::fromUTF8 (line.data(), (int) line.size()));
            line.clear();
        }
        target.flush();
        return 0;
    }

private:
    std::ostream& target;
    std::string line;
};

// Options whose value is not a file name: their values must be text.
bool takesText (const char* option)
{
    for (const auto* o : { "-s", "--set", "--preset", "--format", "--bits", "--block", "--seed", "-j", "--jobs" })
        if (std::strcmp (option, o) == 0)
            return true;
    return false;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray arguments;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string bytes (argv[i]);
        const bool option = ! optionsEnded && bytes.size() > 1 && bytes[0] == '-';
        const bool text = option || (i > 1 && ! optionsEnded && takesText (argv[i - 1]));
        if (bytes == "--")
            optionsEnded = true;

        // File names are bytes: one that is not UTF-8 gets a name the framework can use. Other
        // text must be UTF-8.
        juce::String error;
        const auto argument = text ? (Utf8::isStrict (bytes.data(), bytes.size()) ? juce::String::fromUTF8 (argv[i]) : juce::String())
                                   : raw_file_names::argument (bytes, i == argc - 1 && i > 1, error);
        if (argument.isEmpty() && ! bytes.empty())
        {
            std::cerr << "brenmoor-render: "
                      << (error.isNotEmpty() ? error : "argument " + juce::String (i) + " is not UTF-8 text: " + raw_file_names::escaped (bytes))
                      << "\n";
            raw_file_names::finish (std::cerr);
            return 2;
        }
        arguments.add (argument);
    }

    // An interrupted render leaves no temporary file behind.
    interrupt_cleanup::install();
    // Past a file size limit (ulimit -f) a write fails and is said, instead of ending the process.
    std::signal (SIGXFSZ, SIG_IGN);
    AudioFileRenderer::onTemporaryFile = [] (const juce::File& f, int index)
    {
        if (f == juce::File())
            interrupt_cleanup::release (index);
        else
            interrupt_cleanup::protect (f, index);
    };

    juce::ScopedJuceInitialiser_GUI framework;
    ShowingRealNames outNames (std::cout), errNames (std::cerr);
    std::ostream out (&outNames), err (&errNames);
    auto code = render_tool::run (arguments, out, err, isatty (STDERR_FILENO) != 0);
    if (! raw_file_names::finish (err))
        code = std::max (code, 1);
    out.flush();
    err.flush();
    return code;
}
