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

#include <cmath>
#include <iomanip>
#include <sstream>

namespace render_tool
{
namespace
{
constexpr int exitFailed = 1;
constexpr int exitUsage = 2;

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

juce::String decibels (double v, const char* unit)
{
    if (! std::isfinite (v))
        return juce::String ("-inf ") + unit;
    return (v > 0.0 ? "+" : "") + juce::String (v, 1) + " " + unit;
}

PresetLibrary library()
{
    return PresetLibrary (PresetManager::defaultPresetFolder());
}

// The state every parameter at its default, as the "Default" preset of a new library holds it.
juce::MemoryBlock factoryState()
{
    PluginProcessor factory (PluginProcessor::StartUp::factorySettings);
    juce::MemoryBlock state;
    factory.getStateInformation (state);
    return state;
}

juce::Result findPreset (const juce::String& name, juce::File& found)
{
    const auto presets = library();
    if (auto r = presets.problem(); r.failed())
        return r;
    // A library used for the first time gets its "Default" and the factory bank, as a first
    // plug-in instance leaves it.
    if (auto r = presets.create (factoryState()); r.failed())
        return r;
    if (auto r = presets.find (name, found); r.failed())
        return r;
    juce::MemoryBlock bytes;
    if (auto r = PresetLibrary::read (found, bytes); r.failed())
        return juce::Result::fail ("the preset '" + printable (PresetManager::presetNameOf (found)) + "' (" + found.getFullPathName()
                                   + ") could not be read: " + r.getErrorMessage());
    return juce::Result::ok();
}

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

// The processor with the settings the options ask for, and a line saying where they came from.
struct Configured
{
    std::unique_ptr<PluginProcessor> processor;
    juce::String startingPoint;
};

juce::Result configure (const RenderOptions& options, Configured& result, std::ostream& err)
{
    juce::MemoryBlock state;
    auto stateFile = options.stateFile;
    juce::String from;
    if (options.presetName.isNotEmpty())
    {
        if (auto r = findPreset (options.presetName, stateFile); r.failed())
            return r;
        from = "the preset \"" + printable (PresetManager::presetNameOf (stateFile)) + "\" (" + stateFile.getFullPathName() + ")";
    }
    else if (stateFile != juce::File())
    {
        from = "the state file " + stateFile.getFullPathName();
    }
    if (stateFile != juce::File())
        if (auto r = readStateFile (stateFile, state); r.failed())
            return r;

    // As a new instance starts: from the library's "Default" preset; read here, so that reading
    // the library writes nothing. What keeps it from being read is said.
    result.processor = std::make_unique<PluginProcessor> (PluginProcessor::StartUp::factorySettings);
    auto& processor = *result.processor;
    juce::String startUp = "the factory settings";
    if (! options.factory)
    {
        const auto presets = library();
        const auto defaultPreset = presets.problem().wasOk() ? presets.defaultPreset() : juce::File();
        juce::MemoryBlock bytes;
        if (auto problem = presets.problem(); problem.failed())
            warn (err, problem.getErrorMessage() + "; starting from the factory settings");
        else if (defaultPreset == juce::File())
            startUp = "the factory settings (the library in " + presets.folder().getFullPathName() + " has no \"Default\" preset yet)";
        else if (auto r = PresetLibrary::read (defaultPreset, bytes); r.failed())
            warn (err, "the Default preset " + defaultPreset.getFullPathName() + " could not be read: " + r.getErrorMessage()
                           + "; starting from the factory settings");
        else
        {
            processor.setStateInformation (bytes.getData(), (int) bytes.getSize());
            startUp = "the preset \"Default\" in " + presets.folder().getFullPathName()
                      + ", as every new instance does (--factory: the factory settings)";
        }
    }
    if (from.isEmpty())
        from = startUp;
    if (! state.isEmpty())
        processor.setStateInformation (state.getData(), (int) state.getSize());

    for (const auto& a : options.assignments)
    {
        auto* p = processor.getValueTreeState().getParameter (PluginProcessor::parameterIdAt (a.index));
        p->setValueNotifyingHost (p->convertTo0to1 (a.value));
    }
    result.startingPoint = "settings from " + from
                           + (options.assignments.empty() ? juce::String() : ", then " + juce::String ((int) options.assignments.size()) + " --set");
    return juce::Result::ok();
}

int listParameters (const RenderOptions& options, std::ostream& out, std::ostream& err)
{
    Configured configured;
    if (auto r = configure (options, configured, err); r.failed())
        return fail (err, r.getErrorMessage(), exitFailed);

    out << "Values: " << configured.startingPoint << "\n";
    out << std::left << std::setw (4) << "#" << std::setw (30) << "ID" << std::setw (16) << "NAME" << std::setw (22) << "RANGE"
        << std::setw (12) << "DEFAULT" << "VALUE" << "\n";
    const auto& rows = parameterCatalogue();
    for (int i = 0; i < ParamIndex::numCommon; ++i)
    {
        const auto& row = rows[(size_t) i];
        const auto value = configured.processor->mirror ((ParamIndex::Index) i);
        out << std::setw (4) << i << std::setw (30) << row.id.toStdString()
            << std::setw (16) << juce::String (row.name).trim().toStdString()
            << std::setw (22) << parameter_input::describeRange (i).toStdString()
            << std::setw (12) << parameter_input::textOf (i, row.initial).toStdString()
            << parameter_input::textOf (i, value) << "\n";
    }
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
    const auto files = presets.presets();
    for (int i = 0; i < files.size(); ++i)
        out << std::setw (3) << i << "  " << printable (PresetManager::presetNameOf (files.getReference (i))) << "\n";
    return 0;
}

int restoreFactoryPresets (std::ostream& out, std::ostream& err)
{
    const auto presets = library();
    if (auto r = presets.problem(); r.failed())
        return fail (err, r.getErrorMessage(), exitFailed);
    juce::StringArray restored;
    const auto result = FactoryBank::restore (presets.folder(), factoryState(), restored);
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
AudioOutput::Settings outputSettings (const RenderOptions& options, const AudioInput& input, const juce::String& outputPath)
{
    AudioOutput::Settings s;
    s.format = options.format;
    AudioOutput::Container container = AudioOutput::Container::wav;
    AudioOutput::containerFor (outputPath, options.format, container);

    if (options.bits != 0)
        s.bits = options.bits;
    else if (input.isFloat() || input.bitsPerSample() > 24)
        s.bits = container == AudioOutput::Container::aiff ? 24 : 32;
    else
        s.bits = input.bitsPerSample() <= 8 ? 8 : input.bitsPerSample() <= 16 ? 16 : 24;

    // Every requantisation of processed audio to integers is dithered; samples that land on a step
    // (a bypassed render) pass unchanged (SampleQuantiser).
    s.dither = options.dither && s.bits < 32;
    s.ditherSeed = (juce::uint64) options.seed.value_or (juce::Random::getSystemRandom().nextInt64());
    s.input = input.wavHeader();
    return s;
}

juce::String outputPathFor (const RenderOptions& options, const juce::String& inputPath)
{
    if (! options.outputIsFolder)
        return options.output == "-" ? options.output : juce::File::getCurrentWorkingDirectory().getChildFile (options.output).getFullPathName();
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (options.output);
    if (options.format.isEmpty())
        if (const auto standIn = raw_file_names::outputInFolder (inputPath, folder); standIn.isNotEmpty())
            return standIn; // an input whose name is not UTF-8: the output keeps its real name
    auto name = juce::File (inputPath).getFileName();
    const auto extension = juce::File (name).getFileExtension().toLowerCase();
    const bool named = extension == ".wav" || extension == ".aif" || extension == ".aiff";
    if (options.format.isNotEmpty())
        name = juce::File (name).getFileNameWithoutExtension() + (options.format.equalsIgnoreCase ("wav") ? ".wav" : ".aiff");
    else if (extension == ".aifc")
        name = juce::File (name).getFileNameWithoutExtension() + ".aiff"; // AIFF-C in, AIFF out
    else if (! named)
        name += ".wav";
    return folder.getChildFile (name).getFullPathName();
}

// Integrated loudness needs one 400 ms block at least.
bool tooShortForLoudness (const RenderReport& r) { return r.seconds < 0.4; }

juce::String reportText (const RenderReport& r)
{
    auto levels = [&r] (const RenderReport::Levels& l)
    {
        return (tooShortForLoudness (r) ? juce::String ("too short for integrated loudness (under 400 ms)")
                                        : decibels (l.integratedLufs, "LUFS") + " integrated")
               + ", peak " + decibels (l.samplePeakDb, "dBFS") + ", true peak " + decibels (l.truePeakDb, "dBTP");
    };
    auto text = "  input:   " + levels (r.input);
    if (r.nonFiniteInputSamples > 0)
        text << " (" << juce::String (r.nonFiniteInputSamples) << " NaN or infinite samples, measured as silence)";
    return text + "\n  output:  " + levels (r.output) + " (as written)"
           + "\n  clipper: " + juce::String (r.maximumGainReductionDb, 1) + " dB largest gain reduction\n";
}

juce::String reportJson (const juce::String& input, const juce::String& output, const RenderReport& r)
{
    auto levels = [&r] (const RenderReport::Levels& l)
    {
        return "{\"integratedLufs\":" + (tooShortForLoudness (r) ? juce::String ("null") : jsonNumber (l.integratedLufs))
               + ",\"samplePeakDbfs\":" + jsonNumber (l.samplePeakDb) + ",\"truePeakDbtp\":" + jsonNumber (l.truePeakDb) + "}";
    };
    return "{\"input\":" + juce::JSON::toString (input) + ",\"output\":" + juce::JSON::toString (output)
           + ",\"exitStatus\":0,\"format\":" + juce::JSON::toString (r.outputDescription) + ",\"sampleRate\":" + juce::String (r.sampleRate)
           + ",\"channels\":" + juce::String (r.channels) + ",\"samples\":" + juce::String (r.samples)
           + ",\"latencySamples\":" + juce::String (r.latencySamples) + ",\"clippedSamples\":" + juce::String (r.clippedSamples)
           + ",\"nonFiniteInputSamples\":" + juce::String (r.nonFiniteInputSamples)
           + ",\"nonFiniteOutputSamples\":" + juce::String (r.nonFiniteOutputSamples)
           + ",\"tooShortForIntegratedLoudness\":" + (tooShortForLoudness (r) ? "true" : "false")
           + ",\"inputLevels\":" + levels (r.input) + ",\"outputLevels\":" + levels (r.output)
           + ",\"clipperGainReductionDb\":" + jsonNumber (r.maximumGainReductionDb) + "}\n";
}

juce::String failureJson (const juce::String& input, const juce::String& output, const juce::String& error, int code)
{
    return "{\"input\":" + juce::JSON::toString (input) + ",\"output\":" + juce::JSON::toString (output)
           + ",\"exitStatus\":" + juce::String (code) + ",\"error\":" + juce::JSON::toString (error) + "}\n";
}

int renderOne (const RenderOptions& options, const juce::String& inputPath, const juce::String& outputPath,
               std::ostream& out, std::ostream& info, std::ostream& err, bool terminal)
{
    const auto shownInput = inputPath == "-" ? juce::String ("standard input") : inputPath;
    const auto shownOutput = outputPath == "-" ? juce::String ("standard output") : outputPath;
    // A failure is said on standard error and, with --json, as this file's object.
    auto failed = [&] (const juce::String& message, int code)
    {
        if (options.json)
            out << failureJson (shownInput, shownOutput, message, code) << std::flush;
        return fail (err, message, code);
    };

    if (inputPath != "-" && outputPath != "-" && AudioFileRenderer::sameFile (juce::File (inputPath), juce::File (outputPath)))
        return failed ("the output must not be the input file (" + inputPath + ")", exitFailed);

    // Everything about the output that can be refused is refused before the work starts.
    AudioOutput::Container container {};
    if (auto r = AudioOutput::containerFor (outputPath, options.format, container); r.failed())
        return failed (r.getErrorMessage(), exitUsage);

    std::unique_ptr<AudioInput> input;
    if (auto r = AudioInput::open (inputPath, input); r.failed())
        return failed (r.getErrorMessage(), exitFailed);

    Configured configured;
    if (auto r = configure (options, configured, err); r.failed())
        return failed (r.getErrorMessage(), exitFailed);

    RenderSettings settings;
    settings.blockSize = options.blockSize;
    settings.raw = options.raw;
    settings.seed = options.seed;
    settings.acceptTruncated = options.acceptTruncated;
    settings.analyse = options.report || options.json;
    settings.output = outputSettings (options, *input, outputPath);

    if (! options.quiet)
        info << "Starting from " << configured.startingPoint.fromFirstOccurrenceOf ("settings from ", false, false) << std::endl;
    if (! options.quiet && options.bits == 0 && ! input->isFloat() && input->bitsPerSample() == 32)
        info << shownInput << " holds 32-bit integer samples: written as 32-bit float" << std::endl;
    if (input->isTruncated() && options.acceptTruncated)
        warn (err, shownInput + " is cut short (premature end of file): rendering the " + juce::String (input->presentLength())
                       + " of " + juce::String (input->promisedLength()) + " sample frames its header promises");
    if (options.seed && options.blockSizeGiven && ! options.quiet)
        info << "With --seed the processor gets " << RenderSettings::seededBlockSize << "-sample blocks; --block is not used" << std::endl;

    // A bar only on a terminal, and only for inputs long enough to wait for.
    std::unique_ptr<ProgressBar> bar;
    if (terminal && ! options.quiet && (double) input->promisedLength() / input->sampleRate() > 5.0)
        bar = std::make_unique<ProgressBar> (err, true);
    auto progress = [&] (double proportion) { if (bar) bar->update (proportion); };

    RenderReport report;
    const auto result = AudioFileRenderer::render (*configured.processor, *input, outputPath, settings, progress, report);
    if (bar)
        bar->finish();
    if (result.failed())
        return failed (result.getErrorMessage(), exitFailed);

    if (report.leftoversRemoved > 0 && ! options.quiet)
        info << "Removed " << report.leftoversRemoved << " temporary file(s) that killed renders left beside " << shownOutput << std::endl;
    if (report.nonFiniteInputSamples > 0)
        warn (err, shownInput + " holds " + juce::String (report.nonFiniteInputSamples) + " NaN or infinite samples (the first at frame "
                       + juce::String (report.firstNonFiniteInputFrame) + "); they are treated as silence");
    if (report.nonFiniteOutputSamples > 0)
        warn (err, juce::String (report.nonFiniteOutputSamples) + " NaN or infinite samples were written as 0 in " + shownOutput);
    if (report.clippedSamples > 0)
        warn (err, juce::String (report.clippedSamples) + " samples clipped in the " + report.outputDescription + " output of "
                       + shownInput + (container == AudioOutput::Container::wav
                                           ? juce::String ("; --float keeps what goes past full scale")
                                           : juce::String ("; lower the output level, or write WAV with --float to keep what goes past full scale")));
    if (! options.quiet)
        info << "Rendered " << shownOutput << " (" << report.outputDescription << ", " << report.channels << " ch, "
             << report.sampleRate << " Hz, " << report.samples << " samples; latency " << report.latencySamples
             << (options.raw ? " samples kept)" : " samples removed)") << std::endl;
    if (options.report)
        info << reportText (report) << std::flush;
    if (options.json)
        out << reportJson (shownInput, shownOutput, report) << std::flush;
    return 0;
}
} // namespace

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

    if (options.outputIsFolder)
    {
        const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (options.output);
        if (const auto made = folder.createDirectory(); made.failed() || ! folder.isDirectory())
            return fail (err, "cannot create the output folder " + folder.getFullPathName() + ": "
                                  + made.getErrorMessage().toLowerCase(), exitFailed);
    }

    juce::StringArray outputs;
    for (const auto& input : options.inputs)
    {
        const auto output = outputPathFor (options, input);
        if (outputs.contains (output))
            return fail (err, "two inputs would be rendered to the same " + output, exitUsage);
        outputs.add (output);
    }

    int worst = 0, rendered = 0, failedCount = 0;
    for (int i = 0; i < options.inputs.size(); ++i)
    {
        // Should a signal end the process now, these are the files it leaves unrendered.
        juce::StringArray left;
        for (int j = i; j < options.inputs.size(); ++j)
            left.add (raw_file_names::shown (printable (options.inputs[j] == "-" ? juce::String ("standard input") : options.inputs[j])));
        interrupt_cleanup::setFarewell ("\nbrenmoor-render: interrupted; not rendered: " + left.joinIntoString (", ") + "\n");

        const auto code = renderOne (options, options.inputs[i], outputs[i], out, info, err, terminal);
        worst = juce::jmax (worst, code);
        (code == 0 ? rendered : failedCount)++;
        if (code == exitUsage)
            break;
    }
    interrupt_cleanup::setFarewell ({});
    if (options.json)
        out << "{\"summary\":{\"rendered\":" << rendered << ",\"failed\":" << failedCount << ",\"exitStatus\":" << worst << "}}"
            << std::endl;
    return worst;
}
} // namespace render_tool
