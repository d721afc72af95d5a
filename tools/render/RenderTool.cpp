#include "RenderTool.h"

#include "AudioFileRenderer.h"
#include "ProgressBar.h"
#include "RenderOptions.h"

#include "processor/ParameterCatalogue.h"
#include "processor/ParameterIndex.h"
#include "processor/PluginProcessor.h"
#include "presets/PresetFile.h"
#include "presets/PresetManager.h"

#include <iomanip>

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

void listParameters (std::ostream& out)
{
    const auto& rows = parameterCatalogue();
    for (int i = 0; i < ParamIndex::numCommon; ++i)
    {
        const auto& row = rows[(size_t) i];
        out << std::setw (2) << i << "  " << std::left << std::setw (30) << row.id.toStdString()
            << std::setw (16) << ("\"" + juce::String (row.name) + "\"").toStdString()
            << std::setw (38) << (parameter_input::describeRange (i) + " ").toStdString()
            << "default " << std::setw (6) << juce::String (row.initial).toStdString()
            << "\"" << row.toText (row.initial, 0) << "\"" << std::right << "\n";
    }
}

juce::Result readStateFile (const juce::File& file, juce::MemoryBlock& data)
{
    if (! PresetFile::readBytes (file, data))
        return juce::Result::fail ("cannot read the state file " + file.getFullPathName());

    const auto xml = PresetFile::decode (data);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (Globals::PluginNameInPresetFile))
        return juce::Result::fail (file.getFullPathName() + " is not a Brenmoor state or preset file");
    return juce::Result::ok();
}

juce::Array<juce::File> presetList()
{
    PresetManager library;
    library.presetFolder = PresetManager::defaultPresetFolder();
    return library.sortedPresets();
}

int listPresets (std::ostream& out, std::ostream& err)
{
    const auto files = presetList();
    if (files.isEmpty())
    {
        err << "brenmoor-render: no presets in " << PresetManager::defaultPresetFolder().getFullPathName() << std::endl;
        return 0;
    }
    for (int i = 0; i < files.size(); ++i)
        out << std::setw (3) << i << "  " << PresetManager::presetNameOf (files.getReference (i)) << "\n";
    return 0;
}

juce::Result findPreset (const juce::String& name, juce::File& found)
{
    // The exact name first, then the name ignoring case.
    const auto files = presetList();
    for (const bool ignoreCase : { false, true })
    {
        for (const auto& f : files)
        {
            const auto presetName = PresetManager::presetNameOf (f);
            if (ignoreCase ? presetName.equalsIgnoreCase (name.trim()) : presetName == name)
            {
                found = f;
                return juce::Result::ok();
            }
        }
    }
    return juce::Result::fail ("no preset named '" + name + "' in " + PresetManager::defaultPresetFolder().getFullPathName()
                               + " (--list-presets shows them)");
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
        case RenderOptions::Action::listParameters:
            listParameters (out);
            return 0;
        case RenderOptions::Action::listPresets:
            return listPresets (out, err);
        case RenderOptions::Action::render:
            break;
    }

    juce::MemoryBlock state;
    auto stateFile = options.stateFile;
    if (options.presetName.isNotEmpty())
        if (auto r = findPreset (options.presetName, stateFile); r.failed())
            return fail (err, r.getErrorMessage(), exitFailed);
    if (stateFile != juce::File())
        if (auto r = readStateFile (stateFile, state); r.failed())
            return fail (err, r.getErrorMessage(), exitFailed);

    PluginProcessor processor;

    auto configure = [&] (juce::AudioProcessor&) -> juce::Result
    {
        if (! state.isEmpty())
            processor.setStateInformation (state.getData(), (int) state.getSize());

        for (const auto& a : options.assignments)
        {
            auto* p = processor.getValueTreeState().getParameter (PluginProcessor::parameterIdAt (a.index));
            p->setValueNotifyingHost (p->convertTo0to1 (a.value));
        }
        return juce::Result::ok();
    };

    RenderSettings settings;
    settings.blockSize = options.blockSize;
    settings.floatOutput = options.floatOutput;
    settings.alignLatency = options.alignLatency;

    // A bar only on a terminal, and only for inputs long enough to wait for.
    std::unique_ptr<ProgressBar> bar;
    auto progress = [&] (double proportion) { if (bar) bar->update (proportion); };
    if (terminal && ! options.quiet)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        if (std::unique_ptr<juce::AudioFormatReader> reader { formats.createReaderFor (options.input) })
            if (reader->sampleRate > 0 && (double) reader->lengthInSamples / reader->sampleRate > 5.0)
                bar = std::make_unique<ProgressBar> (err, true);
    }

    RenderReport report;
    const auto result = AudioFileRenderer::render (processor, options.input, options.output, settings, configure, progress, report);
    if (bar)
        bar->finish();
    if (result.failed())
        return fail (err, result.getErrorMessage(), exitFailed);

    out << "Rendered " << options.output.getFullPathName() << " (" << report.channels << " ch, "
        << report.sampleRate << " Hz, " << report.samples << " samples, latency " << report.latencySamples
        << (options.alignLatency ? " removed)" : " samples)") << std::endl;
    return 0;
}
} // namespace render_tool
