#include "RenderOptions.h"

juce::String RenderOptions::usage()
{
    return "Usage: brenmoor-render [options] INPUT OUTPUT\n"
           "\n"
           "Renders a WAV or AIFF file (mono or stereo) through Brenmoor, as a host would, into a WAV file.\n"
           "\n"
           "Options:\n"
           "  -s, --set NAME=VALUE   set a parameter by ID or display name; VALUE is a plain number or\n"
           "                         the parameter's own text (\"-3 dB\", \"80 %\", \"ON\", \"HD\"); repeatable\n"
           "      --state FILE       start from a saved state or preset file (before any --set)\n"
           "      --preset NAME      start from a preset of the preset library (before any --set)\n"
           "      --block N          block size, as a host would use it (default 512, 1 to 65536)\n"
           "      --float            write 32-bit float samples (default 24-bit integer)\n"
           "      --align            remove the reported latency so the output lines up with the input\n"
           "  -q, --quiet            no progress bar\n"
           "      --list-parameters  print every parameter: index, ID, name, range, default and its text\n"
           "      --list-presets     print the preset library in its order\n"
           "  -h, --help             this text\n"
           "\n"
           "The output is written to a temporary file and renamed when complete; the input is never touched.\n";
}

juce::Result RenderOptions::parse (const juce::StringArray& arguments, RenderOptions& options)
{
    juce::StringArray positional;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& arg = arguments[i];

        auto nextValue = [&] (juce::String& value) -> juce::Result
        {
            if (i + 1 >= arguments.size())
                return juce::Result::fail (arg + " needs a value");
            value = arguments[++i];
            return juce::Result::ok();
        };

        if (arg == "-h" || arg == "--help")
        {
            options.action = Action::help;
            return juce::Result::ok();
        }
        else if (arg == "--list-parameters")
        {
            options.action = Action::listParameters;
        }
        else if (arg == "--list-presets")
        {
            options.action = Action::listPresets;
        }
        else if (arg == "-s" || arg == "--set" || arg.startsWith ("--set="))
        {
            juce::String text;
            if (arg.startsWith ("--set="))
                text = arg.fromFirstOccurrenceOf ("=", false, false);
            else if (auto r = nextValue (text); r.failed())
                return r;

            ParameterAssignment assignment;
            if (auto r = parameter_input::parseAssignment (text, assignment); r.failed())
                return r;
            options.assignments.push_back (assignment);
        }
        else if (arg == "--state")
        {
            juce::String path;
            if (auto r = nextValue (path); r.failed())
                return r;
            options.stateFile = juce::File::getCurrentWorkingDirectory().getChildFile (path);
        }
        else if (arg == "--preset")
        {
            if (auto r = nextValue (options.presetName); r.failed())
                return r;
            if (options.presetName.trim().isEmpty())
                return juce::Result::fail ("--preset needs a preset name");
        }
        else if (arg == "--block")
        {
            juce::String value;
            if (auto r = nextValue (value); r.failed())
                return r;
            const auto trimmed = value.trim();
            if (! trimmed.containsOnly ("0123456789") || trimmed.isEmpty() || trimmed.length() > 6
                || trimmed.getIntValue() < 1 || trimmed.getIntValue() > maxBlockSize)
                return juce::Result::fail ("--block takes a whole number from 1 to " + juce::String (maxBlockSize) + ", not '" + value + "'");
            options.blockSize = trimmed.getIntValue();
        }
        else if (arg == "--float")
        {
            options.floatOutput = true;
        }
        else if (arg == "--align")
        {
            options.alignLatency = true;
        }
        else if (arg == "-q" || arg == "--quiet")
        {
            options.quiet = true;
        }
        else if (arg.startsWith ("-") && arg.length() > 1)
        {
            return juce::Result::fail ("unknown option " + arg + " (--help lists them)");
        }
        else
        {
            positional.add (arg);
        }
    }

    if (options.stateFile != juce::File() && options.presetName.isNotEmpty())
        return juce::Result::fail ("give either --state or --preset, not both");

    if (options.action != Action::render)
        return juce::Result::ok();

    if (positional.size() != 2)
        return juce::Result::fail (positional.size() < 2 ? "needs an INPUT and an OUTPUT file (--help for usage)"
                                                          : "too many file names: " + positional.joinIntoString (" "));

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    options.input = cwd.getChildFile (positional[0]);
    options.output = cwd.getChildFile (positional[1]);
    return juce::Result::ok();
}
