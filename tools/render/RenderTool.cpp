#include "RenderTool.h"

#include "AudioFileRenderer.h"
#include "ProgressBar.h"
#include "RenderOptions.h"

#include "processor/ParameterCatalogue.h"
#include "processor/ParameterIndex.h"
#include "processor/PluginProcessor.h"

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
    if (! file.existsAsFile() || ! file.loadFileAsData (data))
        return juce::Result::fail ("cannot read the state file " + file.getFullPathName());

    const auto xml = juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize());
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (Globals::PluginNameInPresetFile))
        return juce::Result::fail (file.getFullPathName() + " is not a Brenmoor state or preset file");
    return juce::Result::ok();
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
            return fail (err, "the preset library is not available in this build", exitFailed);
        case RenderOptions::Action::render:
            break;
    }

    juce::MemoryBlock state;
    if (options.stateFile != juce::File())
        if (auto r = readStateFile (options.stateFile, state); r.failed())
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
