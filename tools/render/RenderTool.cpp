/*
 * Renders audio files through a configured PluginProcessor from the command line, and also handles
 * the help, version, parameter-list, preset-list and factory-restore actions. For a render, run
 * checks every input's output path and container before any work starts. It then finds the
 * starting settings once for the whole batch and gives each file a FileJob, which renderOne fills
 * with the file's exit code, messages and JSON object. renderAll runs the jobs on worker threads
 * or on the calling thread, and hands each one to report in input order while interrupt_cleanup's
 * lock is held. The farewell handler uses the same FileJob flags to tell what was finished, what
 * was in place and what was not rendered when a signal ends the process. The exit status is the
 * largest code any file gave: 1 for a failure, 2 for a command-line mistake.
 */
#include "RenderTool.h"

#include "AudioFileRenderer.h"
#include "ProgressBar.h"
#include "InterruptCleanup.h"
#include "PresetLibrary.h"
#include "RawFileNames.h"
#include "RenderOptions.h"

#include "processor/ParameterCatalogue.h"
#include "processor/ParameterIndex.h"
#include "processor/PluginProcessor.h"
#include "presets/FactoryBank.h"
#include "presets/PresetFile.h"
#include "presets/PresetManager.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <iomanip>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace render_tool
{
namespace
{
// Exit status for a failed render or an unusable library; run returns the largest code any file
// gave, so a usage mistake (2) outranks a failure (1).
constexpr int exitFailed = 1;
constexpr int exitUsage = 2;

// Prints the message with the tool's prefix and passes the code through, so a caller can return it
// directly.
int fail (std::ostream& err, const juce::String& message, int code)
{
    err << "brenmoor-render: " << message << std::endl;
    return code;
}

void warn (std::ostream& err, const juce::String& message)
{
    err << "brenmoor-render: warning: " << message << std::endl;
}

// A name as one printable line: control characters (a newline in a file name) escaped.
juce::String printable (const juce::String& text)
{
    juce::String result;
    // Walks characters, not bytes, so a multi-byte character is copied whole. A backslash is
    // doubled so that escapes stay unambiguous, and other C0 controls and DEL become \xNN: a
    // carriage return (13) becomes \x0d.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == '\n') result << "\\n";
        else if (c == '\t') result << "\\t";
        else if (c == '\\') result << "\\\\";
        else if (c < 0x20 || c == 0x7f) result << "\\x" << juce::String::toHexString ((int) c).paddedLeft ('0', 2);
        else result << juce::String::charToString (c);
    }
    return result;
}

juce::String jsonNumber (double v)
{
    return std::isfinite (v) ? juce::String (v, 2) : juce::String ("null");
}

// Zero and gains up get an explicit plus: 0.0 gives "+0.0 dB" and -2.04 gives "-2.0 dB".
juce::String signedDecibels (double v) { return (v >= 0.0 ? "+" : "") + juce::String (v, 1) + " dB"; }

// Any non-finite value, NaN included, reads as "-inf"; unlike signedDecibels, zero gets no plus
// sign, so 0.0 gives "0.0 dBFS" and 1.26 gives "+1.3 dBFS".
juce::String decibels (double v, const char* unit)
{
    if (! std::isfinite (v))
        return juce::String ("-inf ") + unit;
    return (v > 0.0 ? "+" : "") + juce::String (v, 1) + " " + unit;
}

// Each call builds a new PresetLibrary on the default preset folder; nothing is kept between
// calls.
PresetLibrary library()
{
    return PresetLibrary (PresetManager::defaultPresetFolder());
}

// The state every parameter at its default, as the "Default" preset of a new library holds it.
juce::MemoryBlock factoryState()
{
    // A temporary processor started with factory settings serialises its state; these bytes are
    // what create and FactoryBank::restore are given.
    PluginProcessor factory (PluginProcessor::StartUp::factorySettings);
    juce::MemoryBlock state;
    factory.getStateInformation (state);
    return state;
}

// A preset of the library by its name; `code` says whose mistake a failure is: a name the library
// does not hold is a command-line mistake (2), a library that cannot be read a failure (1).
juce::Result findPreset (const juce::String& name, juce::File& found, int& code)
{
    // Every failure counts as a failure (1) unless the name lookup itself fails.
    code = exitFailed;
    const auto presets = library();
    // A library that reports a problem stops here, before create can write anything into it.
    if (auto r = presets.problem(); r.failed())
        return r;
    // A library used for the first time gets its "Default" and the factory bank, as a first
    // plug-in instance leaves it.
    if (auto r = presets.create (factoryState()); r.failed())
        return r;
    if (auto r = presets.find (name, found); r.failed())
    {
        code = exitUsage;
        return r;
    }
    // The bytes are read only to prove the file is readable and are then dropped;
    // findStartingPoint reads the file again through readStateFile.
    juce::MemoryBlock bytes;
    if (auto r = PresetLibrary::read (found, bytes); r.failed())
        return juce::Result::fail ("the preset '" + printable (PresetManager::presetNameOf (found)) + "' (" + found.getFullPathName()
                                   + ") could not be read: " + r.getErrorMessage());
    return juce::Result::ok();
}

// Fills data with the file's bytes and accepts them only if they decode to XML whose root tag is
// the plug-in's preset-file name, compared without case. The failure text tells a folder, a
// missing file and an unreadable or empty one apart.
juce::Result readStateFile (const juce::File& file, juce::MemoryBlock& data)
{
    if (file.isDirectory())
        return juce::Result::fail ("cannot read the state file " + file.getFullPathName() + ": it is a folder");
    if (! PresetFile::readBytes (file, data))
        return juce::Result::fail ("cannot read the state file " + file.getFullPathName()
                                   + (file.existsAsFile() ? ": permission denied or empty" : ": no such file"));
    const auto xml = PresetFile::decode (data);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (Globals::PluginNameInPresetFile))
        return juce::Result::fail (file.getFullPathName() + " is not a Brenmoor state or preset file");
    return juce::Result::ok();
}

// Where a render's settings start, worked out once for a whole batch: the start-up state (the
// library's "Default", as a new instance has it), then --state or --preset, and a line saying so.
struct StartingPoint
{
    // startUp holds the library's Default preset, or is empty for the factory settings; state
    // holds the --state or --preset file, or is empty. configuredProcessor applies them in that
    // order and skips the empty ones.
    juce::MemoryBlock startUp, state;
    juce::String description; // "the preset "Warm Bus" (...), then 2 --set"
};

// A named preset takes the place of --state, because findPreset overwrites the copied stateFile.
// code comes back as 2 only when findPreset cannot find the name; every other failure returns 1.
juce::Result findStartingPoint (const RenderOptions& options, StartingPoint& start, std::ostream& err, int& code)
{
    code = exitFailed;
    auto stateFile = options.stateFile;
    juce::String from;
    if (options.presetName.isNotEmpty())
    {
        if (auto r = findPreset (options.presetName, stateFile, code); r.failed())
            return r;
        from = "the preset \"" + printable (PresetManager::presetNameOf (stateFile)) + "\" (" + stateFile.getFullPathName() + ")";
    }
    else if (stateFile != juce::File())
    {
        from = "the state file " + stateFile.getFullPathName();
    }
    // Reached for a preset as well as for a --state file, so a preset's bytes get the same check
    // before use.
    if (stateFile != juce::File())
        if (auto r = readStateFile (stateFile, start.state); r.failed())
            return r;

    // As a new instance starts: from the library's "Default" preset; read here, so that reading
    // the library writes nothing. What keeps it from being read is said.
    juce::String startUp = "the factory settings";
    // With factory set, the library is not read at all and startUp stays empty.
    if (! options.factory)
    {
        const auto presets = library();
        // defaultPreset is asked for only when the library has no problem; an empty File means
        // there is no Default yet, which goes into the description rather than a warning.
        const auto defaultPreset = presets.problem().wasOk() ? presets.defaultPreset() : juce::File();
        juce::MemoryBlock bytes;
        // Each failing case falls back to the factory settings, with a warning when the library or
        // its Default cannot be read.
        if (auto problem = presets.problem(); problem.failed())
            warn (err, problem.getErrorMessage() + "; starting from the factory settings");
        else if (defaultPreset == juce::File())
            startUp = "the factory settings (the library in " + presets.folder().getFullPathName() + " has no \"Default\" preset yet)";
        else if (auto r = PresetLibrary::read (defaultPreset, bytes); r.failed())
            warn (err, "the Default preset " + defaultPreset.getFullPathName() + " could not be read: " + r.getErrorMessage()
                           + "; starting from the factory settings");
        else
        {
            start.startUp = bytes;
            startUp = "the preset \"Default\" in " + presets.folder().getFullPathName()
                      + ", as every new instance does (--factory: the factory settings)";
        }
    }
    if (from.isEmpty())
        from = startUp;
    // For example, a Default preset and two assignments give "the preset "Default" in <folder>, as
    // every new instance does (...), then 2 --set".
    start.description = from
                        + (options.assignments.empty() ? juce::String() : ", then " + juce::String ((int) options.assignments.size()) + " --set");
    return juce::Result::ok();
}

// A processor with the settings the options ask for.
std::unique_ptr<PluginProcessor> configuredProcessor (const RenderOptions& options, const StartingPoint& start)
{
    // Each non-empty state is applied over the one before it, so a --state or --preset overrides
    // the Default preset, and every assignment is set after both.
    auto processor = std::make_unique<PluginProcessor> (PluginProcessor::StartUp::factorySettings);
    for (const auto* state : { &start.startUp, &start.state })
        if (! state->isEmpty())
            processor->setStateInformation (state->getData(), (int) state->getSize());
    for (const auto& a : options.assignments)
    {
        // The value is given in the parameter's own range and mapped to the 0 to 1 value that
        // setValueNotifyingHost takes.
        auto* p = processor->getValueTreeState().getParameter (PluginProcessor::parameterIdAt (a.index));
        p->setValueNotifyingHost (p->convertTo0to1 (a.value));
    }
    return processor;
}

// Prints the first ParamIndex::numCommon parameters with the values a render with these options
// would start from. It builds them with the same findStartingPoint and configuredProcessor as a
// render, so --set values show in the last column beside their defaults.
int listParameters (const RenderOptions& options, std::ostream& out, std::ostream& err)
{
    StartingPoint start;
    int code = 0;
    if (auto r = findStartingPoint (options, start, err, code); r.failed())
        return fail (err, r.getErrorMessage(), code);
    const auto processor = configuredProcessor (options, start);

    out << "Values: settings from " << start.description << "\n";
    // std::left stays set on the caller's stream until the table is done.
    out << std::left << std::setw (4) << "#" << std::setw (30) << "ID" << std::setw (16) << "NAME" << std::setw (22) << "RANGE"
        << std::setw (12) << "DEFAULT" << "VALUE" << "\n";
    const auto& rows = parameterCatalogue();
    for (int i = 0; i < ParamIndex::numCommon; ++i)
    {
        const auto& row = rows[(size_t) i];
        const auto value = processor->mirror ((ParamIndex::Index) i);
        out << std::setw (4) << i << std::setw (30) << row.id.toStdString()
            << std::setw (16) << juce::String (row.name).trim().toStdString()
            << std::setw (22) << parameter_input::describeRange (i).toStdString()
            << std::setw (12) << parameter_input::textOf (i, row.initial).toStdString()
            << parameter_input::textOf (i, value) << "\n";
    }
    // Restores right alignment, which std::left had left on the stream.
    out << std::right;
    out << "Mix is the share of the dry signal (%D): 0 %D is fully processed.\n";
    return 0;
}

int listPresets (std::ostream& out, std::ostream& err)
{
    // Created, with its "Default" and the factory bank, on first use, as a first plug-in instance
    // leaves it.
    const auto presets = library();
    if (auto r = presets.create (factoryState()); r.failed())
        return fail (err, r.getErrorMessage(), exitFailed);
    // Presets are numbered from 0 in the order presets() returns them.
    const auto files = presets.presets();
    for (int i = 0; i < files.size(); ++i)
        out << std::setw (3) << i << "  " << printable (PresetManager::presetNameOf (files.getReference (i))) << "\n";
    return 0;
}

// Unlike listPresets, a library with a problem is refused before anything is written, and create
// is not called first.
int restoreFactoryPresets (std::ostream& out, std::ostream& err)
{
    const auto presets = library();
    if (auto r = presets.problem(); r.failed())
        return fail (err, r.getErrorMessage(), exitFailed);
    juce::StringArray restored;
    const auto result = FactoryBank::restore (presets.folder(), factoryState(), restored);
    // The restored names are printed even when restore then fails, so a partial restore is still
    // reported. The "as shipped" line appears only when nothing was restored and nothing failed.
    if (! restored.isEmpty())
        out << "Restored as shipped in " << presets.folder().getFullPathName() << ": "
            << printable (restored.joinIntoString (", ")) << "\n";
    if (result.failed())
        return fail (err, result.getErrorMessage(), exitFailed);
    if (restored.isEmpty())
        out << "\"Default\" and the factory presets in " << presets.folder().getFullPathName() << " are as shipped; nothing was written.\n";
    return 0;
}

// The output's sample format: as asked, or as the input's; dither where bits are lost.
AudioOutput::Settings outputSettings (const RenderOptions& options, const AudioInput& input, const juce::String& outputPath,
                                      juce::uint64 ditherSeed)
{
    AudioOutput::Settings s;
    s.format = options.format;
    AudioOutput::Container container = AudioOutput::Container::wav;
    // The returned error is ignored here because run has already refused any output whose
    // container cannot be worked out; container only decides whether float is possible.
    AudioOutput::containerFor (outputPath, options.format, container);

    // For example, 12-bit integers round up to 16 and 20-bit to 24; float or 32-bit integer input
    // becomes 32 bits in WAV and 24 bits in any other container.
    if (options.bits != 0)
        s.bits = options.bits;
    else if (input.isFloat() || input.bitsPerSample() > 24)
        s.bits = container == AudioOutput::Container::wav ? 32 : 24; // float only in WAV
    else
        s.bits = input.bitsPerSample() <= 8 ? 8 : input.bitsPerSample() <= 16 ? 16 : 24;

    // Every requantisation of processed audio to integers is dithered; samples that land on a step
    // (a bypassed render) pass unchanged (SampleQuantiser).
    s.dither = options.dither && s.bits < 32;
    // The seed is fixed per job in run, so a rerun with --seed repeats the same dither noise.
    s.ditherSeed = ditherSeed;
    s.input = input.wavHeader();
    return s;
}

juce::String outputPathFor (const RenderOptions& options, const juce::String& inputPath)
{
    // A single output is resolved against the working directory, except "-", which stays as
    // standard output.
    if (! options.outputIsFolder)
        return options.output == "-" ? options.output : juce::File::getCurrentWorkingDirectory().getChildFile (options.output).getFullPathName();
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (options.output);
    if (options.format.isEmpty())
        if (const auto standIn = raw_file_names::outputInFolder (inputPath, folder); standIn.isNotEmpty())
            return standIn; // an input whose name is not UTF-8: the output keeps its real name
    auto name = juce::File (inputPath).getFileName();
    const auto extension = juce::File (name).getFileExtension().toLowerCase();
    // Extensions are compared lower-cased, so SONG.WAV keeps its name. Without --format, in.mp3
    // becomes in.mp3.wav and mix.aifc becomes mix.aiff; with --format wav, take.flac becomes
    // take.wav.
    const bool named = extension == ".wav" || extension == ".aif" || extension == ".aiff" || extension == ".flac";
    // wav and flac are matched without case; any other format gets .aiff.
    if (options.format.isNotEmpty())
        name = juce::File (name).getFileNameWithoutExtension()
               + (options.format.equalsIgnoreCase ("wav") ? ".wav" : options.format.equalsIgnoreCase ("flac") ? ".flac" : ".aiff");
    else if (extension == ".aifc")
        name = juce::File (name).getFileNameWithoutExtension() + ".aiff"; // AIFF-C in, AIFF out
    else if (! named)
        name += ".wav";
    return folder.getChildFile (name).getFullPathName();
}

// Integrated loudness needs one 400 ms block at least.
bool tooShortForLoudness (const RenderReport& r) { return r.seconds < LoudnessAnalysis::momentarySeconds; }
// Short-term loudness and loudness range need one 3 s window.
bool tooShortForShortTerm (const RenderReport& r) { return r.seconds < LoudnessAnalysis::shortTermSeconds; }

// A true peak over full scale: what a converter or a lossy encoder may clip.
bool truePeakOver (const RenderReport& r) { return std::isfinite (r.output.truePeakDb) && r.output.truePeakDb > 0.0; }

// Why a delivery level found no loudness to aim at; empty when it found one.
juce::String unmeasured (const DeliveryGain& d)
{
    // tooShort is tested first, so a render that is both short and quiet is reported as too short.
    return d.tooShort ? juce::String ("too short to measure its loudness (under 400 ms)")
                      : d.tooQuiet ? juce::String ("too little signal to measure") : juce::String();
}

// A gain held by the ceiling is shown even when no loudness was measured; for example, -2.04 gives
// "-2.0 dB gain (...; held by the ceiling)", while an unheld one gives "no gain (...)".
juce::String deliveryText (const DeliveryGain& d)
{
    const auto why = unmeasured (d);
    if (why.isNotEmpty())
        return d.heldByCeiling ? signedDecibels (d.gainDb) + " gain (" + why + "; held by the ceiling)" : "no gain (" + why + ")";
    return signedDecibels (d.gainDb) + " gain" + (d.heldByCeiling ? " (held by the ceiling)" : "");
}

// Gives one line each for input and output levels, then the clipper's largest reduction and, when
// present, the delivery gain.
juce::String reportText (const RenderReport& r)
{
    // Under 400 ms the whole loudness part is replaced by a reason; between 400 ms and 3 s only
    // the range and the short-term maximum are. A 1.5 s render therefore prints integrated and
    // momentary figures, but "- (under 3 s)" for the other two.
    auto levels = [&r] (const RenderReport::Levels& l)
    {
        return (tooShortForLoudness (r) ? juce::String ("too short for integrated loudness (under 400 ms)")
                                        : decibels (l.integratedLufs, "LUFS") + " integrated, range "
                                              + (tooShortForShortTerm (r) ? juce::String ("- (under 3 s)") : juce::String (l.loudnessRangeLu, 1) + " LU")
                                              + ", momentary max " + decibels (l.maxMomentaryLufs, "LUFS") + ", short-term max "
                                              + (tooShortForShortTerm (r) ? juce::String ("- (under 3 s)") : decibels (l.maxShortTermLufs, "LUFS")))
               + ", peak " + decibels (l.samplePeakDb, "dBFS") + ", true peak " + decibels (l.truePeakDb, "dBTP");
    };
    auto text = "  input:   " + levels (r.input);
    if (r.nonFiniteInputSamples > 0)
        text << " (" << juce::String (r.nonFiniteInputSamples) << " NaN or infinite samples, measured as silence)";
    return text + "\n  output:  " + levels (r.output) + " (as written)"
           + (truePeakOver (r) ? juce::String ("\n  warning: the output's true peak is over 0 dBTP") : juce::String())
           + "\n  clipper: " + juce::String (r.maximumGainReductionDb, 1) + " dB largest gain reduction\n"
           + (r.delivery ? "  delivery: " + deliveryText (*r.delivery) + "\n" : juce::String());
}

// Builds one file's JSON object by concatenation: strings go through juce::JSON::toString for
// quoting, and numbers go through jsonNumber. Figures the render was too short for become null, at
// the same cut-offs as the text report.
juce::String reportJson (const juce::String& input, const juce::String& output, const RenderReport& r)
{
    auto levels = [&r] (const RenderReport::Levels& l)
    {
        const auto ifLongEnough = [] (bool tooShort, double value) { return tooShort ? juce::String ("null") : jsonNumber (value); };
        return "{\"integratedLufs\":" + ifLongEnough (tooShortForLoudness (r), l.integratedLufs)
               + ",\"loudnessRangeLu\":" + ifLongEnough (tooShortForShortTerm (r), l.loudnessRangeLu)
               + ",\"maxMomentaryLufs\":" + ifLongEnough (tooShortForLoudness (r), l.maxMomentaryLufs)
               + ",\"maxShortTermLufs\":" + ifLongEnough (tooShortForShortTerm (r), l.maxShortTermLufs)
               + ",\"samplePeakDbfs\":" + jsonNumber (l.samplePeakDb) + ",\"truePeakDbtp\":" + jsonNumber (l.truePeakDb) + "}";
    };
    // exitStatus is always 0 here, because failures use failureJson. metadataNotCarried becomes a
    // JSON array on one line, and the delivery object appears only when delivery ran.
    return "{\"input\":" + juce::JSON::toString (input) + ",\"output\":" + juce::JSON::toString (output)
           + ",\"exitStatus\":0,\"format\":" + juce::JSON::toString (r.outputDescription) + ",\"sampleRate\":" + juce::String (r.sampleRate)
           + ",\"channels\":" + juce::String (r.channels) + ",\"samples\":" + juce::String (r.samples)
           + ",\"latencySamples\":" + juce::String (r.latencySamples) + ",\"clippedSamples\":" + juce::String (r.clippedSamples)
           + ",\"nonFiniteInputSamples\":" + juce::String (r.nonFiniteInputSamples)
           + ",\"nonFiniteOutputSamples\":" + juce::String (r.nonFiniteOutputSamples)
           + ",\"tooShortForIntegratedLoudness\":" + (tooShortForLoudness (r) ? "true" : "false")
           + ",\"inputLevels\":" + levels (r.input) + ",\"outputLevels\":" + levels (r.output)
           + ",\"truePeakOver\":" + (truePeakOver (r) ? "true" : "false")
           + ",\"clipperGainReductionDb\":" + jsonNumber (r.maximumGainReductionDb)
           + ",\"metadataNotCarried\":" + juce::JSON::toString (juce::var (r.metadataNotCarried), true)
           + (r.delivery ? ",\"delivery\":{\"targetLufs\":" + (r.delivery->tooQuiet || r.delivery->tooShort ? juce::String ("null") : jsonNumber (r.delivery->targetLufs))
                               + ",\"gainDb\":" + jsonNumber (r.delivery->gainDb) + ",\"wantedGainDb\":" + jsonNumber (r.delivery->wantedGainDb)
                               + ",\"heldByCeiling\":" + (r.delivery->heldByCeiling ? "true" : "false")
                               + ",\"tooQuiet\":" + (r.delivery->tooQuiet ? "true" : "false")
                               + ",\"tooShort\":" + (r.delivery->tooShort ? "true" : "false") + "}"
                         : juce::String())
           + "}";
}

// A failed file's object carries only the paths, the exit status and the message, with no levels.
juce::String failureJson (const juce::String& input, const juce::String& output, const juce::String& error, int code)
{
    return "{\"input\":" + juce::JSON::toString (input) + ",\"output\":" + juce::JSON::toString (output)
           + ",\"exitStatus\":" + juce::String (code) + ",\"error\":" + juce::JSON::toString (error) + "}";
}

// One file of a batch: what to render, and what came of it (its messages, its JSON object).
struct FileJob
{
    // input and output are paths, or "-"; shownInput is the escaped form used in summaries and
    // failure lists.
    juce::String input, output, shownInput;
    // Set in run before any render starts, so it does not depend on which worker picks the job.
    juce::uint64 ditherSeed = 0;
    // A job rendered on a worker writes here, and report copies both to the real streams; a job on
    // the calling thread writes to them directly and leaves these empty.
    std::ostringstream info, err;
    // json is set on every return of renderOne, success or failure; error holds only the failure
    // message, for the batch summary.
    juce::String json, error;
    int code = 0;
    // Guarded by interrupt_cleanup::holdOff(): the output in place (with its report), the job
    // finished, its messages and JSON said.
    bool inPlace = false, done = false, reported = false;
    // The report handed over once the output was in place; farewell uses it when the job had not
    // yet finished.
    RenderReport inPlaceReport;
    // Atomic because a worker stores it while the main thread's batch bar reads it.
    std::atomic<double> progress { 0.0 }; // how far the render is, 0 to 1
};

// Renders one job and returns its exit code. Every failure goes through failed, so job.json and
// the message are set before any return; on success job.json holds the report object.
int renderOne (const RenderOptions& options, const StartingPoint& start, FileJob& job, std::ostream& info, std::ostream& err,
               bool showProgress)
{
    const auto& inputPath = job.input;
    const auto& outputPath = job.output;
    const auto shownInput = inputPath == "-" ? juce::String ("standard input") : inputPath;
    const auto shownOutput = outputPath == "-" ? juce::String ("standard output") : outputPath;
    // A failure is said on standard error and, with --json, as this file's object.
    auto failed = [&] (const juce::String& message, int code)
    {
        job.error = message;
        job.json = failureJson (shownInput, shownOutput, message, code);
        return fail (err, message, code);
    };

    // Not checked when either side is "-", since only real files are compared.
    if (inputPath != "-" && outputPath != "-" && AudioFileRenderer::sameFile (juce::File (inputPath), juce::File (outputPath)))
        return failed ("the output must not be the input file (" + inputPath + ")", exitFailed);

    std::unique_ptr<AudioInput> input;
    if (auto r = AudioInput::open (inputPath, input); r.failed())
        return failed (r.getErrorMessage(), exitFailed);

    // A new processor for each file, so no processor state carries over from one render to the
    // next.
    const auto processor = configuredProcessor (options, start);

    RenderSettings settings;
    settings.blockSize = options.blockSize;
    settings.raw = options.raw;
    settings.seed = options.seed;
    settings.acceptTruncated = options.acceptTruncated;
    // Levels are measured only when a text or JSON report will use them; the true-peak warning
    // below depends on this too.
    settings.analyse = options.report || options.json;
    settings.output = outputSettings (options, *input, outputPath, job.ditherSeed);
    // Marks the output as in place and keeps its report, so a signal after this point makes
    // farewell count the file as rendered.
    settings.onInPlace = [&job] (const RenderReport& r)
    {
        job.inPlace = true;
        job.inPlaceReport = r;
    };
    // Either matchLoudness or a target turns delivery on; with matchLoudness alone the target
    // passes as 0, and without ceilingDbtp the ceiling is -1.0.
    if (options.matchLoudness || options.targetLufs)
        settings.delivery = DeliveryTarget { options.matchLoudness, options.targetLufs.value_or (0.0), options.ceilingDbtp.value_or (-1.0) };

    if (! options.quiet && options.bits == 0 && ! input->isFloat() && input->bitsPerSample() == 32)
        info << shownInput << " holds 32-bit integer samples: written as 32-bit float" << std::endl;
    if (input->isTruncated() && options.acceptTruncated)
        warn (err, shownInput + " is cut short (premature end of file): rendering the " + juce::String (input->presentLength())
                       + " of " + juce::String (input->promisedLength()) + " sample frames its header promises");

    // A bar only on a terminal, and only for inputs long enough to wait for.
    std::unique_ptr<ProgressBar> bar;
    // The length comes from the promised frame count: 264600 frames at 44100 Hz is 6 s, over the 5
    // s mark, so a bar is shown.
    if (showProgress && ! options.quiet && (double) input->promisedLength() / input->sampleRate() > 5.0)
        bar = std::make_unique<ProgressBar> (err, true);
    // Stores the fraction for the batch bar and updates this file's own bar; workers pass
    // showProgress false, so for them only the atomic changes.
    auto progress = [&] (double proportion)
    {
        job.progress.store (proportion);
        if (bar)
            bar->update (proportion);
    };

    RenderReport report;
    const auto result = AudioFileRenderer::render (*processor, *input, outputPath, settings, progress, report);
    if (bar)
        bar->finish();
    if (result.failed())
        return failed (result.getErrorMessage(), exitFailed);

    if (report.leftoversRemoved > 0 && ! options.quiet)
        info << "Removed " << report.leftoversRemoved << " temporary file(s) that killed renders left beside " << shownOutput << std::endl;
    if (report.nonFiniteInputSamples > 0)
        warn (err, shownInput + " holds " + juce::String (report.nonFiniteInputSamples) + " NaN or infinite samples (the first at frame "
                       + juce::String (report.firstNonFiniteInputFrame) + "); they are treated as silence");
    if (! report.metadataNotCarried.isEmpty())
        warn (err, shownOutput + ": not carried from the input into " + report.outputDescription.fromLastOccurrenceOf (" ", false, false)
                       + ": " + report.metadataNotCarried.joinIntoString (", "));
    if (report.nonFiniteOutputSamples > 0)
        warn (err, juce::String (report.nonFiniteOutputSamples) + " NaN or infinite samples were written as 0 in " + shownOutput);
    // Only a description ending in WAV gets the --float hint; any other container gets the AIFF
    // wording.
    const auto container = report.outputDescription.endsWith ("WAV") ? AudioOutput::Container::wav : AudioOutput::Container::aiff;
    if (report.clippedSamples > 0)
        warn (err, juce::String (report.clippedSamples) + " samples clipped in the " + report.outputDescription + " output of "
                       + shownInput + (container == AudioOutput::Container::wav
                                           ? juce::String ("; --float keeps what goes past full scale")
                                           : juce::String ("; lower the output level, or write WAV with --float to keep what goes past full scale")));
    if (report.delivery)
    {
        const auto& d = *report.delivery;
        // With matchLoudness the target is named as the input's loudness, and its LUFS figure
        // appears only in the success line.
        const auto target = options.matchLoudness ? juce::String ("the input's loudness") : decibels (d.targetLufs, "LUFS");
        // There are three outcomes: nothing to measure, a gain stopped by the ceiling, or the full
        // gain. For a target of -14 LUFS wanting +6 dB but held at +4 dB, the loudness reached is
        // -14 - (6 - 4) = -16 LUFS.
        if (d.tooQuiet || d.tooShort)
            warn (err, shownOutput + ": " + unmeasured (d)
                           + (d.tooShort ? juce::String()
                                         : options.matchLoudness ? juce::String (" (input or output silent)") : juce::String (" (the output is silent)"))
                           + (d.heldByCeiling ? "; no gain towards " + target + ", only " + signedDecibels (d.gainDb) + " to hold the true peak ("
                                                    + decibels (d.truePeakAtTargetDbtp, "dBTP") + ") at the "
                                                    + decibels (settings.delivery->ceilingDbtp, "dBTP") + " ceiling"
                                              : juce::String ("; no delivery gain applied")));
        else if (d.heldByCeiling)
            warn (err, shownOutput + ": " + target + " needs " + signedDecibels (d.wantedGainDb) + ", which would put the true peak at "
                           + decibels (d.truePeakAtTargetDbtp, "dBTP") + ", over the " + decibels (settings.delivery->ceilingDbtp, "dBTP")
                           + " ceiling: the gain stops at " + signedDecibels (d.gainDb) + ", " + decibels (d.targetLufs - (d.wantedGainDb - d.gainDb), "LUFS")
                           + " (nothing is limited; lower the target or raise --ceiling)");
        else if (! options.quiet)
            info << "Delivery gain " << signedDecibels (d.gainDb) << " to " << target
                 << (options.matchLoudness ? " (" + decibels (d.targetLufs, "LUFS") + ")" : juce::String()) << std::endl;
    }
    // Checked only with analysis on, since only then is the output's true peak measured.
    if (settings.analyse && truePeakOver (report))
        warn (err, "the true peak of " + shownOutput + " is " + decibels (report.output.truePeakDb, "dBTP")
                       + ", over 0 dBTP: it may clip in a converter or a lossy encoder (lower OUT or CLIP OUT)");
    if (! options.quiet)
        info << "Rendered " << shownOutput << " (" << report.outputDescription << ", " << report.channels << " ch, "
             << report.sampleRate << " Hz, " << report.samples << " samples; latency " << report.latencySamples
             << (options.raw ? " samples kept)" : " samples removed)") << std::endl;
    if (options.report)
        info << reportText (report) << std::flush;
    // Built even without --json, because farewell and report only print json when --json asks for
    // it.
    job.json = reportJson (shownInput, shownOutput, report);
    return 0;
}

// Renders the jobs, `jobs` at once, and hands each to `report` (with interrupt_cleanup's lock held)
// in input order as soon as it and those before it are done. One job at a time runs on this
// thread, with its messages live.
void renderAll (const RenderOptions& options, const StartingPoint& start, std::vector<std::unique_ptr<FileJob>>& files, int jobs,
                std::ostream& info, std::ostream& err, bool terminal, const std::function<void (FileJob&)>& report)
{
    // With one job at a time, each file renders on this thread with its own bar and direct
    // messages, and is reported at once under the lock.
    if (jobs <= 1)
    {
        for (auto& job : files)
        {
            const int code = renderOne (options, start, *job, info, err, terminal);
            const auto held = interrupt_cleanup::holdOff();
            job->code = code;
            job->done = true;
            report (*job);
        }
        return;
    }

    // The _any variant lets it wait on whatever lock interrupt_cleanup::holdOff returns.
    std::condition_variable_any finished;
    // Workers claim jobs by index: fetch_add hands each index to exactly one worker, and an index
    // past the end stops that worker.
    std::atomic<size_t> next { 0 };
    // When info and err are one stream, a worker writes both into job.err, so their order within
    // the file survives the copy out.
    const bool oneStream = &info == &err;
    std::vector<std::thread> workers;
    for (int w = 0; w < jobs; ++w)
        workers.emplace_back ([&]
        {
            for (size_t i; (i = next.fetch_add (1)) < files.size();)
            {
                auto& job = *files[i];
                const int code = renderOne (options, start, job, oneStream ? job.err : job.info, job.err, false);
                {
                    // code and done are set together under the lock, so the main thread's wait and
                    // farewell never see done without its code.
                    const auto held = interrupt_cleanup::holdOff();
                    job.code = code;
                    job.done = true;
                }
                // Notified after the lock is released; the main thread also rechecks every 200 ms.
                finished.notify_all();
            }
        });

    // On a terminal, one bar for the whole batch, cleared while messages are printed.
    std::unique_ptr<ProgressBar> bar;
    if (terminal && ! options.quiet)
        bar = std::make_unique<ProgressBar> (err, true);
    // A finished job counts as 1 and others count their stored fraction: with three files, one
    // done, one at 0.5 and one not started, the bar shows (1 + 0.5 + 0) / 3 = 0.5.
    const auto batchProgress = [&]
    {
        double sum = 0.0;
        for (const auto& j : files)
            sum += j->done ? 1.0 : j->progress.load();
        return sum / (double) files.size();
    };
    // Reports follow input order strictly, so a later job that finishes first waits, messages
    // held, until every job before it is reported.
    for (auto& job : files)
    {
        auto held = interrupt_cleanup::holdOff();
        // wait_for releases the lock while it waits, which lets workers mark jobs done; each
        // timeout refreshes the bar.
        while (! finished.wait_for (held, std::chrono::milliseconds (200), [&] { return job->done; }))
            if (bar)
                bar->update (batchProgress());
        // The bar is hidden so the job's messages do not mix with it.
        if (bar)
            bar->hide();
        report (*job);
        if (bar)
            bar->update (batchProgress());
    }
    if (bar)
        bar->finish();
    // Every job has been reported by now; the threads must still be joined before the vector is
    // destroyed, or destroying a joinable std::thread ends the process.
    for (auto& worker : workers)
        worker.join();
}
} // namespace

// Returns the process exit status: 2 for a parse failure, otherwise the action's result or the
// worst code among the files.
int run (const juce::StringArray& arguments, std::ostream& out, std::ostream& err, bool terminal)
{
    RenderOptions options;
    if (auto parsed = RenderOptions::parse (arguments, options); parsed.failed())
        return fail (err, parsed.getErrorMessage(), exitUsage);

    switch (options.action)
    {
        case RenderOptions::Action::help:
            out << RenderOptions::usage();
            return 0;
        case RenderOptions::Action::version:
            out << "brenmoor-render " << BRENMOOR_VERSION_STRING << " (Brenmoor " << BRENMOOR_VERSION_STRING << ")\n";
            return 0;
        case RenderOptions::Action::listParameters:
            return listParameters (options, out, err);
        case RenderOptions::Action::listPresets:
            return listPresets (out, err);
        case RenderOptions::Action::restoreFactoryPresets:
            return restoreFactoryPresets (out, err);
        case RenderOptions::Action::render:
            break;
    }

    // Audio on standard output, or JSON there, leaves every other message to standard error.
    auto& info = options.output == "-" || options.json ? err : out;

    // Every mistake on the command line is refused before any work starts.
    std::vector<std::unique_ptr<FileJob>> files;
    // Holds every resolved path so far; a.wav and a.flac rendered with --format wav into one
    // folder would both give a.wav and are refused.
    juce::StringArray outputs;
    for (const auto& input : options.inputs)
    {
        const auto output = outputPathFor (options, input);
        if (outputs.contains (output))
            return fail (err, "two inputs would be rendered to the same " + output, exitUsage);
        // An output whose container cannot be worked out counts as a command-line mistake (2).
        AudioOutput::Container container {};
        if (auto r = AudioOutput::containerFor (output, options.format, container); r.failed())
            return fail (err, r.getErrorMessage(), exitUsage);
        outputs.add (output);
        auto job = std::make_unique<FileJob>();
        job->input = input;
        job->output = output;
        job->shownInput = printable (input == "-" ? juce::String ("standard input") : input);
        // With a seed, every file gets the same dither seed; without one, each file draws its own.
        job->ditherSeed = (juce::uint64) options.seed.value_or (juce::Random::getSystemRandom().nextInt64());
        files.push_back (std::move (job));
    }

    // Found after the per-file checks, so a usage mistake is reported before the preset library is
    // read or created.
    StartingPoint start;
    int code = 0;
    if (auto r = findStartingPoint (options, start, err, code); r.failed())
        return fail (err, r.getErrorMessage(), code);

    if (options.outputIsFolder)
    {
        const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (options.output);
        // Both the result and isDirectory are checked before anything is written into the folder.
        if (const auto made = folder.createDirectory(); made.failed() || ! folder.isDirectory())
            return fail (err, "cannot create the output folder " + folder.getFullPathName() + ": "
                                  + made.getErrorMessage().toLowerCase(), exitFailed);
    }

    if (! options.quiet)
        info << "Starting from " << start.description << std::endl;
    // With a seed the renderer uses its fixed block size, so a given block size is announced as
    // unused.
    if (options.seed && options.blockSizeGiven && ! options.quiet)
        info << "With --seed the processor gets " << RenderSettings::seededBlockSize << "-sample blocks; --block is not used" << std::endl;

    // jobs is --jobs, or the CPU count, limited to between 1 and the number of files: 8 CPUs and 3
    // files give 3 workers.
    const int jobs = juce::jlimit (1, juce::jmax (1, (int) files.size()), options.jobs > 0 ? options.jobs : juce::SystemStats::getNumCpus());
    int worst = 0, rendered = 0, failedCount = 0;
    juce::StringArray failures;
    bool jsonWritten = false;
    // The array's bracket is written and flushed first, so objects can be streamed as each file is
    // reported.
    if (options.jsonArray)
        out << "[" << std::flush;

    // Inside the array, the first object is preceded by "\n" and each later one by ",\n"; outside
    // it, each object gets a line of its own. written records that one has gone out, for the
    // summary's separator.
    const auto jsonObject = [&] (const juce::String& object, bool& written)
    {
        const auto text = juce::String (options.jsonArray ? (written ? ",\n" : "\n") : "") + object + (options.jsonArray ? "" : "\n");
        written = true;
        return text;
    };

    // Called with the lock held as each file is done, in input order: its messages and JSON.
    const auto report = [&] (FileJob& job)
    {
        // What a job rendered on another thread said (nothing when it ran on this one).
        info << job.info.str();
        // Empty for a job run on this thread, whose messages were already written.
        err << job.err.str();
        // A failed file also has its object, since renderOne sets json on every path.
        if (options.json && job.json.isNotEmpty())
            out << jsonObject (job.json, jsonWritten) << std::flush;
        // The batch status is the largest code: codes 0, 2 and 1 give 2.
        worst = juce::jmax (worst, job.code);
        if (job.code == 0)
            ++rendered;
        else
        {
            ++failedCount;
            failures.add (job.shownInput + " (" + job.error + ")");
        }
        // Tells farewell that this job's messages and JSON are already out.
        job.reported = true;
    };

    // Should a signal end the process, with the lock held: what the files not said yet came to
    // (a file in place counts as rendered, whether its job had finished or not), which were not
    // rendered, and with --json the batch's summary.
    const auto farewell = [&] (int signal)
    {
        // Works on copies of the counters and the written flag, starting from what has already
        // been reported.
        juce::StringArray left, leftJson;
        juce::String json;
        int renderedNow = rendered, failedNow = failedCount;
        bool written = jsonWritten;
        for (const auto& job : files)
        {
            if (job->reported)
                continue;
            const auto shownIn = job->input == "-" ? juce::String ("standard input") : job->input;
            juce::String object;
            if (job->done)
            {
                // 1 and 2 are standard output and standard error; info's messages go to whichever
                // of them info is.
                interrupt_cleanup::say (&info == &out ? 1 : 2, raw_file_names::shown (job->info.str()));
                interrupt_cleanup::say (2, raw_file_names::shown (job->err.str()));
                object = job->json;
                ++(job->code == 0 ? renderedNow : failedNow);
            }
            else if (job->inPlace)
            {
                // The output is in place, so its report is used even though the job had not
                // finished.
                object = reportJson (shownIn, job->output == "-" ? juce::String ("standard output") : job->output, job->inPlaceReport);
                ++renderedNow;
            }
            else
            {
                // The text names go through raw_file_names::shown, and the notRendered entries are
                // JSON-quoted paths.
                left.add (raw_file_names::shown (job->shownInput));
                leftJson.add (juce::JSON::toString (shownIn));
                continue;
            }
            if (options.json && object.isNotEmpty())
                json << jsonObject (object, written);
        }
        interrupt_cleanup::say (2, "\nbrenmoor-render: interrupted; "
                                       + (left.isEmpty() ? juce::String ("every file was rendered")
                                                         : "not rendered: " + left.joinIntoString (", "))
                                       + "\n");
        // The summary's exit status is 128 plus the signal number, so signal 2 gives 130, and the
        // array is closed so the output stays valid JSON.
        if (options.json)
            interrupt_cleanup::say (1, raw_file_names::shown (json) + (options.jsonArray ? (written ? ",\n" : "\n") : "")
                                           + "{\"summary\":{\"rendered\":" + juce::String (renderedNow) + ",\"failed\":"
                                           + juce::String (failedNow) + ",\"exitStatus\":" + juce::String (128 + signal)
                                           + ",\"interrupted\":true,\"notRendered\":[" + raw_file_names::shown (leftJson.joinIntoString (","))
                                           + "]}}" + (options.jsonArray ? "\n]\n" : "\n"));
    };
    // Set just before the renders and cleared once renderAll returns, so the farewell speaks only
    // for a batch in progress.
    interrupt_cleanup::setFarewell (farewell);

    renderAll (options, start, files, jobs, info, err, terminal, report);
    interrupt_cleanup::setFarewell ({});

    // The summary comes after every file's object, with interrupted false. Without JSON, the count
    // line appears only for a batch of several files, and with quiet only when a file failed.
    if (options.json)
        out << (options.jsonArray ? (jsonWritten ? ",\n" : "\n") : "") << "{\"summary\":{\"rendered\":" << rendered << ",\"failed\":"
            << failedCount << ",\"exitStatus\":" << worst << ",\"interrupted\":false,\"notRendered\":[]}}"
            << (options.jsonArray ? "\n]" : "") << std::endl;
    else if (files.size() > 1 && (! options.quiet || failedCount > 0))
        err << "brenmoor-render: " << rendered << " rendered, " << failedCount << " failed"
            << (failures.isEmpty() ? juce::String() : ": " + failures.joinIntoString ("; ")) << std::endl;
    return worst;
}
} // namespace render_tool
