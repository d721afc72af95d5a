/*
 * Turns the tool's arguments into a RenderOptions and rejects a bad command line with one message.
 * parse walks the arguments once. Options fill fields as they come, and an option's value is taken
 * either from after "=" or from the next argument. Everything else is collected as a file name.
 * Once the loop ends, the checks between options run, and the last file name becomes the output,
 * which is judged a file or a folder. wholeNumber and decimalNumber read option values strictly,
 * and editDistance with closestOption suggests the option a mistyped one was probably meant to be.
 */
#include "RenderOptions.h"

#include "presets/PresetName.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <vector>

// The help text printed for -h and --help; its lines are kept within 80 columns so a terminal
// shows them unbroken.
juce::String RenderOptions::usage()
{
    return "Usage: brenmoor-render [options] INPUT OUTPUT\n"
           "       brenmoor-render [options] INPUT... FOLDER\n"
           "\n"
           "Renders WAV, AIFF or FLAC files (mono or stereo) through Brenmoor. The output\n"
           "lines up with the input within half a sample and is as long; its format follows\n"
           "its name (.wav, .aif, .aiff, .flac). INPUT may be - (standard input); OUTPUT\n"
           "may be - (standard output), a device or a FIFO, which get a WAV stream. With\n"
           "several inputs, or when OUTPUT is a folder or ends in /, each input is rendered\n"
           "into the folder under its own name (a missing folder is created).\n"
           "\n"
           "Where the settings start:\n"
           "  A render starts, as a new plug-in instance does, from the library's \"Default\"\n"
           "  preset (it says which); then --state or --preset, then every --set in order.\n"
           "      --factory          start from the factory settings; the preset library is\n"
           "                         not used\n"
           "      --state FILE       a saved state or preset file\n"
           "      --preset NAME      a preset of the library (--list-presets)\n"
           "  -s, --set NAME=VALUE   a parameter by ID or display name; VALUE is a number\n"
           "                         in the units the parameter shows, the unit optional\n"
           "                         (\"-3\", \"-3 dB\", \"80 %\", \"50 %D\"), or one of its words\n"
           "                         (\"ON\", \"HD\", \"Post\"); read as the editor's value boxes\n"
           "                         read it (\"Clip=3\" is -3 dB); repeatable\n"
           "\n"
           "Rendering:\n"
           "  -j, --jobs N           files rendered at once, 1 to 256 (default: one per\n"
           "                         core); messages and JSON still come in input order\n"
           "      --block N          the host's block size, 1 to 65536 (default 512)\n"
           "      --seed N           repeatable renders: the drift draws from N, and the\n"
           "                         processor gets 64-sample blocks whatever --block says;\n"
           "                         same seed, same settings, same bytes\n"
           "      --raw              what a host's track holds: delayed by the latency, cut\n"
           "                         at the input's length\n"
           "      --align            the default: lined up with the input within half a\n"
           "                         sample (the latency removed), as long as the input\n"
           "                         (the tail flushed)\n"
           "      --accept-truncated\n"
           "                         render what a cut-short input holds, with a warning\n"
           "                         (default: refuse)\n"
           "\n"
           "Output:\n"
           "      --bits 8|16|24|float\n"
           "                         the sample format (default: the input's; 32-bit\n"
           "                         integer input becomes 32-bit float; AIFF and FLAC hold\n"
           "                         at most 24 bits)\n"
           "      --float            the same as --bits float\n"
           "      --no-dither        no TPDF dither (default: processed audio written to\n"
           "                         integers is dithered; samples that pass unchanged stay\n"
           "                         bit for bit)\n"
           "      --format wav|aiff|flac\n"
           "                         the format whatever the name says\n"
           "      --report           for input and output: integrated loudness, loudness\n"
           "                         range (LRA), the largest momentary and short-term\n"
           "                         loudness, sample and true peak; and the clipper's\n"
           "                         largest gain reduction; a true peak over 0 dBTP is\n"
           "                         flagged\n"
           "      --json             the same as JSON Lines on standard output: one JSON\n"
           "                         object per input file, in input order, then a summary\n"
           "                         object (not with OUTPUT -, which the audio takes)\n"
           "      --json-array       the same objects as one JSON document (an array)\n"
           "  -q, --quiet            print only warnings and errors (and a report asked\n"
           "                         for)\n"
           "\n"
           "Delivery level (one gain after the processor, from the whole file; the\n"
           "settings' own OUT is left alone; two passes, through a temporary float file\n"
           "beside the output, or in TMPDIR for a stream, which starts only when the first\n"
           "pass is done):\n"
           "      --match-loudness   the output's integrated loudness equal to the input's:\n"
           "                         hear the colour, not the level\n"
           "      --target-lufs L    the output's integrated loudness L (-70 to 0, such as\n"
           "                         -14)\n"
           "      --ceiling DB       the largest true peak the gain may reach (default -1.0\n"
           "                         dBTP): where the target would go over it, the gain\n"
           "                         stops there and says so with both figures; nothing is\n"
           "                         limited. It holds also for a file too short (under 400\n"
           "                         ms) or too quiet to measure\n"
           "\n"
           "Information:\n"
           "      --list-parameters  every parameter: index, ID, name, range, default, and\n"
           "                         the value a render with these options would start with\n"
           "      --list-presets     the preset library in its order (on first use, this\n"
           "                         and --preset create it with \"Default\" and the factory\n"
           "                         bank; nothing else writes to the library)\n"
           "      --restore-factory-presets\n"
           "                         write \"Default\" and the factory bank back as shipped,\n"
           "                         where a file is missing or holds other settings; other\n"
           "                         presets stay\n"
           "      --version, -h, --help\n"
           "      --                 what follows are file names, even when they begin with\n"
           "                         -\n"
           "\n"
           "Metadata: into the input's container every chunk that describes the programme\n"
           "is kept byte for byte; into the other container the title, artist, comment,\n"
           "copyright and markers cross, and what it has no place for (bext, iXML, ...) is\n"
           "named on standard error and in JSON (metadataNotCarried). FLAC gets the title,\n"
           "artist, comment, copyright and date as Vorbis comments, and ENCODER.\n"
           "\n"
           "A batch ends with a summary line on standard error (\"39 rendered, 1 failed:\n"
           "...\"); with --json the summary object takes its place.\n"
           "\n"
           "Exit status: 0 rendered (warnings on stderr), 1 the work failed, 2 a bad\n"
           "command line (a preset name included), 130 interrupted (SIGINT, Ctrl+C), 143\n"
           "terminated (SIGTERM), 129 hung up (SIGHUP). An output is written to a temporary\n"
           "file beside it and put in place only when complete; the input is never touched.\n";
}

namespace
{
// Reads a signed 64-bit whole number that must fill the whole trimmed text: " 42 " gives 42 and
// "+7" gives 7; "4k", "1.5", "" and a value past the int64 range give nothing.
std::optional<juce::int64> wholeNumber (const juce::String& text)
{
    const auto s = text.trim().toStdString();
    juce::int64 value = 0;
    // The '+' is skipped only when more follows, since std::from_chars takes a leading '-' but not
    // '+'; a lone "+" is left for from_chars to refuse.
    const auto* first = s.data() + (s.size() > 1 && s[0] == '+' ? 1 : 0);
    const auto [last, error] = std::from_chars (first, s.data() + s.size(), value);
    // Checking that `last` reached the end is what rejects trailing junk such as "12abc", which
    // from_chars alone would read as 12.
    if (s.empty() || error != std::errc() || last != s.data() + s.size())
        return std::nullopt;
    return value;
}

// A decimal number, sign and point allowed ("-14", "-9.5", "+1"); units ("LUFS", "dBTP") are
// allowed after it.
std::optional<double> decimalNumber (const juce::String& text, const juce::StringArray& units)
{
    // Each unit is stripped at most once, case-insensitively and in the order given, so with {
    // "dBTP", "dB" } both "-1 dBTP" and "-1dB" become "-1".
    auto t = text.trim();
    for (const auto& unit : units)
        if (t.endsWithIgnoreCase (unit))
            t = t.dropLastCharacters (unit.length()).trim();
    const auto s = t.toStdString();
    double value = 0.0;
    const auto* first = s.data() + (s.size() > 1 && s[0] == '+' ? 1 : 0);
    // from_chars also accepts "inf" and "nan", which the isfinite test then refuses, so "-inf
    // LUFS" is an error rather than a level.
    const auto [last, error] = std::from_chars (first, s.data() + s.size(), value);
    if (s.empty() || error != std::errc() || last != s.data() + s.size() || ! std::isfinite (value))
        return std::nullopt;
    return value;
}

// Edits (insertions, deletions, substitutions) from one text to the other.
int editDistance (const juce::String& a, const juce::String& b)
{
    // Levenshtein distance kept in a single row: row[j] holds the distance from the first i
    // characters of a to the first j of b. For example "--reprot" against "--report" gives 2, two
    // substitutions, because a transposition counts as two edits.
    std::vector<int> row ((size_t) b.length() + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = (int) j;
    for (int i = 1; i <= a.length(); ++i)
    {
        // diagonal carries the previous row's value at j-1 (the cell above-left), which is
        // overwritten before it is needed.
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= b.length(); ++j)
        {
            // The value from the previous row, saved before the overwrite so it can serve as the
            // next column's diagonal.
            const int above = row[(size_t) j];
            // The cheapest of a deletion, an insertion, or a match (cost 0) or substitution (cost
            // 1).
            row[(size_t) j] = std::min ({ above + 1, row[(size_t) j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1) });
            diagonal = above;
        }
    }
    return row.back();
}

// The option a misspelt one most likely meant; empty when none is close.
juce::String closestOption (const juce::String& given)
{
    static const char* const options[] = { "--factory", "--state", "--preset", "--set", "--jobs", "--block", "--seed", "--raw",
                                           "--align", "--accept-truncated", "--bits", "--float", "--no-dither", "--format",
                                           "--report", "--json", "--json-array", "--quiet", "--match-loudness", "--target-lufs",
                                           "--ceiling", "--list-parameters", "--list-presets", "--restore-factory-presets",
                                           "--version", "--help" };
    // Only the part before "=" is compared, and in lower case, so "--JSON" suggests "--json" and
    // "--taget-lufs=-14" suggests "--target-lufs".
    const auto name = given.upToFirstOccurrenceOf ("=", false, false).toLowerCase();
    juce::String best;
    // A suggestion needs a distance strictly below this bound: up to 2 edits normally, up to 3 for
    // names longer than 12 characters such as "--restore-factory-preset".
    int bestDistance = name.length() > 12 ? 4 : 3; // closer than this
    for (const auto* option : options)
        if (const auto d = editDistance (name, option); d < bestDistance)
            best = option, bestDistance = d;
    return best;
}
} // namespace

// Arguments are read from left to right and later options overwrite earlier ones. For example
// "--float --bits 16" ends at 16 bits, and the last of several actions is the one kept. The first
// failure is returned at once.
juce::Result RenderOptions::parse (const juce::StringArray& arguments, RenderOptions& options)
{
    juce::StringArray positional;
    bool optionsEnded = false;

    for (int i = 0; i < arguments.size(); ++i)
    {
        auto arg = arguments[i];
        juce::String attached;
        bool hasAttached = false;
        // Only long options are split at "=", so "--jobs=4" gives the value "4" while "-s=x" stays
        // whole and is reported as an unknown option. Once "--" has been seen, nothing is split.
        if (! optionsEnded && arg.startsWith ("--") && arg.containsChar ('='))
        {
            attached = arg.fromFirstOccurrenceOf ("=", false, false);
            arg = arg.upToFirstOccurrenceOf ("=", false, false);
            hasAttached = true;
        }

        // An attached value takes precedence; otherwise the next argument is consumed and i
        // advanced past it, so "--seed -5" reads "-5" as the value rather than as an option.
        auto nextValue = [&] (juce::String& value) -> juce::Result
        {
            if (hasAttached)
            {
                value = attached;
                return juce::Result::ok();
            }
            if (i + 1 >= arguments.size())
                return juce::Result::fail (arg + " needs a value");
            value = arguments[++i];
            return juce::Result::ok();
        };
        // Used by switches, so "--raw=1" fails instead of quietly ignoring its value.
        auto flag = [&]
        {
            return hasAttached ? juce::Result::fail (arg + " takes no value") : juce::Result::ok();
        };

        // A lone "-" is standard input and so a file name, as is every argument after "--".
        if (optionsEnded || arg == "-" || ! arg.startsWith ("-"))
        {
            positional.add (arguments[i]);
            continue;
        }

        juce::Result result = juce::Result::ok();
        juce::String value;

        // Switches that take no value.
        struct Flag { const char* name; std::function<void()> set; };
        // The table is built again for each argument; its lambdas write straight into options, and
        // --json-array sets json as well as jsonArray.
        const Flag flags[] = {
            { "--factory", [&] { options.factory = true; } },
            { "--raw", [&] { options.raw = true; } },
            { "--align", [&] { options.raw = false; } },
            { "--float", [&] { options.bits = 32; } },
            { "--no-dither", [&] { options.dither = false; } },
            { "--accept-truncated", [&] { options.acceptTruncated = true; } },
            { "--report", [&] { options.report = true; } },
            { "--match-loudness", [&] { options.matchLoudness = true; } },
            { "--json", [&] { options.json = true; } },
            { "--json-array", [&] { options.json = options.jsonArray = true; } },
            { "--quiet", [&] { options.quiet = true; } },
            { "-q", [&] { options.quiet = true; } },
        };
        const auto* switchFlag = std::find_if (std::begin (flags), std::end (flags), [&] (const Flag& f) { return arg == f.name; });

        if (switchFlag != std::end (flags))
        {
            result = flag();
            if (result.wasOk())
                switchFlag->set();
        }
        else if (arg == "--")
            optionsEnded = true;
        else if (arg == "-h" || arg == "--help")
            options.action = Action::help;
        else if (arg == "--version")
            options.action = Action::version;
        else if (arg == "--list-parameters")
            options.action = Action::listParameters;
        else if (arg == "--list-presets")
            options.action = Action::listPresets;
        else if (arg == "--restore-factory-presets")
            options.action = Action::restoreFactoryPresets;
        else if (arg == "-s" || arg == "--set")
        {
            // -s and --set may repeat, and each assignment is appended in order.
            ParameterAssignment assignment;
            result = nextValue (value);
            if (result.wasOk())
                result = parameter_input::parseAssignment (value, assignment);
            if (result.wasOk())
                options.assignments.push_back (assignment);
        }
        else if (arg == "--state")
        {
            // A relative name is resolved against the current directory now, so the file is found
            // even if the directory changes later; an absolute name stays as it is.
            result = nextValue (value);
            if (result.wasOk())
                options.stateFile = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        }
        else if (arg == "--preset")
        {
            result = nextValue (value);
            // The preset name is validated here, so a bad name fails as a command-line error. The
            // validator's problem text is fitted into the one-line message: its first letter is
            // lowered and trailing full stops are dropped.
            const auto checked = PresetName::check (value);
            if (result.wasOk() && ! checked.isValid())
                result = juce::Result::fail ("--preset '" + value + "': " + checked.problem.substring (0, 1).toLowerCase()
                                             + checked.problem.substring (1).trimCharactersAtEnd ("."));
            else
                options.presetName = checked.name;
        }
        else if (arg == "-j" || arg == "--jobs" || (arg.startsWith ("-j") && ! arg.startsWith ("--")))
        {
            // "-j8" carries its value in the same argument. "-j" on its own takes the next
            // argument, and "--jobs" takes either "=N" or the next argument. "-j=4" leaves "=4",
            // which is refused.
            if (arg.length() > 2 && ! arg.startsWith ("--"))
                value = arg.substring (2);
            else
                result = nextValue (value);
            // 0 cannot be given; it stays the default that means one job per core.
            const auto n = wholeNumber (value);
            if (result.wasOk() && (! n || *n < 1 || *n > 256))
                result = juce::Result::fail ("-j takes a whole number of files to render at once, 1 to 256, not '" + value + "'");
            else if (result.wasOk())
                options.jobs = (int) *n;
        }
        else if (arg == "--block")
        {
            result = nextValue (value);
            const auto n = wholeNumber (value);
            // Limited to 1 to maxBlockSize (65536), so "--block 0" and "--block 100000" both fail.
            if (result.wasOk() && (! n || *n < 1 || *n > maxBlockSize))
                result = juce::Result::fail ("--block takes a whole number from 1 to " + juce::String (maxBlockSize) + ", not '" + value + "'");
            else if (result.wasOk())
                options.blockSize = (int) *n, options.blockSizeGiven = true;
        }
        else if (arg == "--seed")
        {
            result = nextValue (value);
            // Any int64 is accepted, zero and negatives included; a value that is not a number
            // leaves seed empty, and that is the error test.
            options.seed = wholeNumber (value);
            if (result.wasOk() && ! options.seed)
                result = juce::Result::fail ("--seed takes a whole number, not '" + value + "'");
        }
        else if (arg == "--target-lufs")
        {
            result = nextValue (value);
            // "-14", "-14 LUFS" and "-14lufs" all give -14; the bounds -70 and 0 are inclusive.
            options.targetLufs = decimalNumber (value, { "LUFS" });
            if (result.wasOk() && (! options.targetLufs || *options.targetLufs < -70.0 || *options.targetLufs > 0.0))
                result = juce::Result::fail ("--target-lufs takes a loudness from -70 to 0 LUFS (such as -14), not '" + value + "'");
        }
        else if (arg == "--ceiling")
        {
            result = nextValue (value);
            // "dBTP" is tried before "dB", so "-1 dBTP", "-1dB" and "-1" all give -1; the range
            // -30 to 0 is inclusive.
            options.ceilingDbtp = decimalNumber (value, { "dBTP", "dB" });
            if (result.wasOk() && (! options.ceilingDbtp || *options.ceilingDbtp < -30.0 || *options.ceilingDbtp > 0.0))
                result = juce::Result::fail ("--ceiling takes a true peak from -30 to 0 dBTP (such as -1), not '" + value + "'");
        }
        else if (arg == "--bits")
        {
            result = nextValue (value);
            const auto v = value.trim().toLowerCase();
            // 32 stands for float, reached by "float" or "32f"; "32" maps to 0 and is refused, so
            // 32-bit integer output cannot be asked for.
            options.bits = v == "16" ? 16 : v == "24" ? 24 : (v == "float" || v == "32f") ? 32 : v == "8" ? 8 : 0;
            if (result.wasOk() && options.bits == 0)
                result = juce::Result::fail ("--bits takes 8, 16, 24, float or 32f (32-bit float; 32-bit integer is not written), not '"
                                             + value + "'");
        }
        else if (arg == "--format")
        {
            // options.format keeps the text as given, case and spaces included ("FLAC " passes);
            // only the check trims and lowers it, and "aif" is accepted beside "aiff".
            result = nextValue (options.format);
            const auto f = options.format.trim().toLowerCase();
            if (result.wasOk() && f != "wav" && f != "aiff" && f != "aif" && f != "flac")
                result = juce::Result::fail ("--format takes wav, aiff or flac, not '" + options.format + "'");
        }
        else
        {
            // The whole argument is passed, and closestOption drops any "=value" itself.
            const auto meant = closestOption (arguments[i]);
            result = juce::Result::fail ("unknown option " + arguments[i]
                                         + (meant.isNotEmpty() ? "; did you mean " + meant + "?" : juce::String (" (--help lists them)")));
        }

        if (result.failed())
            return result;
    }

    // These checks come after the loop, so they hold whatever order the options were given in.
    if (options.stateFile != juce::File() && options.presetName.isNotEmpty())
        return juce::Result::fail ("give either --state or --preset, not both");
    if (options.matchLoudness && options.targetLufs)
        return juce::Result::fail ("give either --match-loudness or --target-lufs, not both");
    // A ceiling alone is refused because it only bounds the gain set by one of the two delivery
    // levels.
    if (options.ceilingDbtp && ! options.matchLoudness && ! options.targetLufs)
        return juce::Result::fail ("--ceiling limits the gain of --match-loudness or --target-lufs; give one of them");
    if (options.raw && (options.matchLoudness || options.targetLufs))
        return juce::Result::fail ("--raw writes what a host's track holds; a delivery level (--match-loudness, --target-lufs) "
                                   "is for the aligned output");

    // Informational actions take no file names; an action together with stray names fails and
    // lists them.
    if (options.action != Action::render)
        return positional.isEmpty() ? juce::Result::ok()
                                    : juce::Result::fail ("file names are not taken with this option: " + positional.joinIntoString (" "));

    if (positional.size() < 2)
        return juce::Result::fail ("needs an INPUT and an OUTPUT (--help for usage)");

    // The last name is the output and the rest are inputs, so "a.wav b.wav renders/" gives two
    // inputs and the folder "renders/".
    options.output = positional[positional.size() - 1];
    positional.remove (positional.size() - 1);
    options.inputs = positional;

    // Resolved against the current directory only to look at what exists there; options.output
    // keeps the name as typed.
    const juce::File outputFile (juce::File::getCurrentWorkingDirectory().getChildFile (options.output));
    // A folder: one that exists, a name ending in "/", or after several inputs a name without a
    // file extension; one that does not exist yet is created when the render starts. A sound
    // file's name after several inputs is a mistake, not a folder to make.
    const bool endsInSlash = options.output.endsWithChar ('/');
    // Examples: with two inputs, a missing "renders" (no extension) counts as a folder while a
    // missing "mix.wav" does not and fails below. With one input, a missing "out" is a file name.
    // "-" is never a folder.
    options.outputIsFolder = options.output != "-"
                             && (outputFile.isDirectory() || endsInSlash
                                 || (options.inputs.size() > 1 && ! outputFile.exists() && outputFile.getFileExtension().isEmpty()));
    if (options.inputs.size() > 1 && ! options.outputIsFolder)
        return juce::Result::fail ("with several inputs the last name must be a folder (an existing one, or a new name "
                                   "ending in /), not '" + options.output + "'");
    // "take/" where "take" is an existing file cannot be a folder for the outputs.
    if (endsInSlash && outputFile.existsAsFile())
        return juce::Result::fail ("'" + options.output + "' is a file, not a folder for the outputs");
    // The JSON lines and the audio stream would both go to standard output and mix there.
    if (options.json && options.output == "-")
        return juce::Result::fail (juce::String (options.jsonArray ? "--json-array" : "--json")
                                   + " writes to standard output, which the audio stream takes; write the audio to a file, "
                                     "or use --report (its figures go to standard error)");
    // An output in a folder is named after its input, and "-" has no name to give it.
    if (options.outputIsFolder && options.inputs.contains ("-"))
        return juce::Result::fail ("standard input has no name to give its output in a folder; name the output file");
    return juce::Result::ok();
}
