/*
 * Builds the plug-ins' LV2 Turtle description from a processor started with factory settings and
 * writes it as four files. write walks the two variants, stereo then mono. Each variant adds its
 * plug-in and every bank preset to the manifest, its port groups and ports to dsp.ttl, and its
 * preset records to presets.ttl. The project and the state properties go into dsp.ttl once.
 * presetBlock loads each preset's state into the one shared processor before reading port values,
 * so the processor ends holding the last preset written.
 */
#include "Lv2Description.h"
#include "Lv2ParameterType.h"
#include "Lv2PortValue.h"
#include "Lv2Ports.h"
#include "Lv2Uris.h"
#include "presets/FactoryBank.h"
#include "processor/PluginProcessor.h"

namespace
{
// Every file starts with all of these declarations, whether or not it uses each prefix.
const char* const prefixes = "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
                             "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                             "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                             "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                             "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
                             "@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .\n"
                             "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
                             "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                             "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                             "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                             "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                             "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
                             "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
                             "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n"
                             "@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n\n";

// Wraps text as an IRI reference without escaping it.
juce::String uri (const juce::String& text) { return "<" + text + ">"; }

// Turtle reads a number without a point as an integer: ports hold floats.
juce::String number (float value)
{
    // Six decimals, then trailing zeros trimmed: 0.5 gives "0.500000" and then "0.5", while 2
    // gives "2." and gets its "0" back as "2.0".
    auto text = juce::String (value, 6);
    if (text.contains ("."))
        text = text.trimCharactersAtEnd ("0");
    return text.endsWithChar ('.') ? text + "0" : text;
}

juce::String quoted (const juce::String& text)
{
    // Backslashes are doubled before quotes are escaped; in the other order, the backslash added
    // before each quote would itself be doubled.
    return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\"";
}

struct Variant
{
    // pluginBlock treats 2 as stereo and any other count as mono.
    int channels;
    juce::String plugin, presetPrefix, name;
};

std::vector<Variant> variants()
{
    // Stereo first and mono second, the same order in which lv2_descriptor hands them out at
    // indices 0 and 1.
    return { { 2, Lv2Uris::stereoPlugin, Lv2Uris::presetPrefix, "Brenmoor" },
             { 1, Lv2Uris::monoPlugin, Lv2Uris::monoPresetPrefix, "Brenmoor Mono" } };
}

struct BankPreset
{
    juce::String name;
    juce::MemoryBlock state;
};

std::vector<BankPreset> bank (const PluginProcessor& processor)
{
    // "Default" comes first, and each bank preset follows in the bank's order, all derived from
    // the same factory state.
    std::vector<BankPreset> presets { { "Default", FactoryBank::defaultState (processor.getFactoryState()) } };
    for (const auto& preset : FactoryBank::presets())
        presets.push_back ({ preset.name, FactoryBank::presetState (preset, processor.getFactoryState()) });
    return presets;
}

juce::String slug (const juce::String& name)
{
    juce::String s;
    // Lower-cases the name, keeps ASCII letters and digits, and turns every other character into a
    // dash: "Warm Glue!" gives "warm-glue-". The slug ends the preset's URI in both the manifest
    // and presets.ttl.
    for (auto c : name.toLowerCase())
        s << (juce::CharacterFunctions::isLetterOrDigit (c) && c < 128 ? juce::String::charToString (c) : juce::String ("-"));
    return s;
}

juce::String parameterPort (PluginProcessor& processor, uint32_t index)
{
    // The port index is the parameter's position in the processor's list, and the symbol is the id
    // at that same index.
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[(int) index]);
    jassert (parameter != nullptr);
    const auto type = Lv2ParameterType::of (*parameter);
    const auto& range = parameter->getNormalisableRange();
    const auto id = PluginProcessor::parameterIdAt ((int) index);

    juce::StringArray properties;
    // Integers are marked as enumerations as well and get scale points below.
    if (type.value == Lv2ParameterType::Value::toggle)
        properties.add ("lv2:toggled");
    if (type.value == Lv2ParameterType::Value::integer)
        properties.addArray ({ "lv2:integer", "lv2:enumeration" });
    // The info-dump switch only tells hosts the state changed; beside the host's own bypass (the
    // enabled control) a second Bypass in a host's panel would only confuse.
    if (index == ParamIndex::infoDump || index == ParamIndex::bypass)
        properties.add ("pprops:notOnGUI");

    juce::String port;
    port << "\t\ta lv2:InputPort, lv2:ControlPort ;\n"
         << "\t\tlv2:index " << (int) index << " ;\n"
         << "\t\tlv2:symbol " << quoted (id) << " ;\n"
         << "\t\tlv2:name " << quoted (parameter->getName (64)) << " ;\n"
         << "\t\tlv2:default " << number (type.toHost (range.convertFrom0to1 (parameter->getDefaultValue()))) << " ;\n"
         << "\t\tlv2:minimum " << number (type.toHost (range.start)) << " ;\n"
         << "\t\tlv2:maximum " << number (type.toHost (range.end));
    // The line is written only when some property applies, so no empty lv2:portProperty appears.
    if (! properties.isEmpty())
        port << " ;\n\t\tlv2:portProperty " << properties.joinIntoString (", ");
    // Only real-valued ports carry a unit, and the unit text's own line breaks are indented one
    // tab deeper to sit inside the port's node.
    if (const auto unit = type.unitTurtle(); unit.isNotEmpty() && type.value == Lv2ParameterType::Value::real)
        port << " ;\n\t\tunits:unit " << unit.replace ("\n\t", "\n\t\t");
    if (type.value == Lv2ParameterType::Value::integer)
    {
        juce::StringArray points;
        // One point per whole step from start to end: a range of 0 to 3 gives points at 0, 1, 2
        // and 3, each labelled with the parameter's own trimmed text for that value.
        for (float v = range.start; v <= range.end; v += 1.0f)
            points.add ("[\n\t\t\trdfs:label " + quoted (parameter->getText (range.convertTo0to1 (v), 64).trim()) + " ;\n\t\t\trdf:value "
                        + number (type.toHost (v)) + "\n\t\t]");
        port << " ;\n\t\tlv2:scalePoint " << points.joinIntoString (", ");
    }
    return port;
}

// Both variants name this one project, which hangs off the stereo plug-in's URI.
const juce::String projectUri = juce::String (Lv2Uris::stereoPlugin) + "#project";

// What both plug-ins share: the project, and the properties their state holds.
juce::String sharedBlock()
{
    juce::String t;
    // Written once into dsp.ttl ahead of both plug-ins; the two properties declared here are the
    // keys each preset's state:state uses.
    t << uri (projectUri) << "\n\ta doap:Project ;\n\tdoap:name \"Brenmoor\" ;\n\tdoap:homepage <http://stavrel.audio> ;\n"
      << "\tdoap:maintainer [\n\t\ta foaf:Organization ;\n\t\tfoaf:name \"Stavrel\" ;\n\t\tfoaf:homepage <http://stavrel.audio>\n\t] .\n\n"
      << uri (Lv2Uris::state) << "\n\ta rdf:Property ;\n\trdfs:label \"Brenmoor state\" ;\n"
      << "\trdfs:comment \"The plug-in's settings as its preset files hold them.\" .\n\n"
      << uri (Lv2Uris::presetName) << "\n\ta rdf:Property ;\n\trdfs:label \"preset name\" ;\n"
      << "\trdfs:comment \"The library preset a host preset loads, by name.\" .\n\n";
    return t;
}

juce::String pluginBlock (PluginProcessor& processor, const Variant& v, const juce::String& version)
{
    // The second and third dot-separated parts give the minor and micro versions; a missing part
    // is an empty string and reads as 0.
    const auto parts = juce::StringArray::fromTokens (version, ".", {});
    const bool stereo = v.channels == 2;
    const auto group = stereo ? "pg:StereoGroup" : "pg:MonoGroup";
    const juce::StringArray roles = stereo ? juce::StringArray { "left", "right" } : juce::StringArray { "center" };
    const juce::StringArray names = stereo ? juce::StringArray { " Left", " Right" } : juce::StringArray { "" };

    juce::String t;
    // Stereo groups are fragments of the plug-in URI ("#in"), while mono groups are appended to it
    // ("-in"); the output group names the input group as its source.
    t << uri (v.plugin + (stereo ? "#in" : "-in")) << "\n\ta " << group << ", pg:InputGroup ;\n\tlv2:name \"Input\" ;\n\tlv2:symbol \"in\" .\n\n";
    t << uri (v.plugin + (stereo ? "#out" : "-out")) << "\n\ta " << group << ", pg:OutputGroup ;\n\tlv2:name \"Output\" ;\n\tlv2:symbol \"out\" ;\n\tpg:source "
      << uri (v.plugin + (stereo ? "#in" : "-in")) << " .\n\n";

    t << uri (v.plugin) << "\n"
      << "\ta lv2:Plugin, lv2:DistortionPlugin ;\n"
      << "\tdoap:name " << quoted (v.name) << " ;\n"
      << "\tdoap:shortdesc \"A colour processor for mastering and mix buses\" ;\n"
      << "\tlv2:project " << uri (projectUri) << " ;\n"
      << "\tlv2:minorVersion " << parts[1].getIntValue() << " ;\n"
      << "\tlv2:microVersion " << parts[2].getIntValue() << " ;\n"
      << "\tlv2:requiredFeature urid:map ;\n"
      << "\tlv2:optionalFeature opts:options ;\n"
      << "\tlv2:extensionData state:interface ;\n"
      << "\tui:ui " << uri (Lv2Uris::editor) << " ;\n"
      << "\tpg:mainInput " << uri (v.plugin + (stereo ? "#in" : "-in")) << " ;\n"
      << "\tpg:mainOutput " << uri (v.plugin + (stereo ? "#out" : "-out")) << " ;\n"
      << "\tlv2:port [\n";

    juce::StringArray ports;
    // Parameter ports take indices 0 to numParameters - 1. The enabled and latency controls
    // follow, then the audio inputs and outputs, each at the index Lv2Ports gives.
    for (uint32_t i = 0; i < Lv2Ports::numParameters; ++i)
        ports.add (parameterPort (processor, i));
    // The lv2:enabled designation lets hosts drive this port as their own bypass, and it defaults
    // to on.
    ports.add (juce::String ("\t\ta lv2:InputPort, lv2:ControlPort ;\n\t\tlv2:index ") + juce::String ((int) Lv2Ports::enabled)
               + " ;\n\t\tlv2:symbol \"enabled\" ;\n\t\tlv2:name \"Enabled\" ;\n\t\tlv2:default 1.0 ;\n\t\tlv2:minimum 0.0 ;\n"
                 "\t\tlv2:maximum 1.0 ;\n\t\tlv2:designation lv2:enabled ;\n\t\tlv2:portProperty lv2:toggled");
    // Reports latency in frames, from 0 up to 8192.
    ports.add (juce::String ("\t\ta lv2:OutputPort, lv2:ControlPort ;\n\t\tlv2:index ") + juce::String ((int) Lv2Ports::latency)
               + " ;\n\t\tlv2:symbol \"latency\" ;\n\t\tlv2:name \"Latency\" ;\n\t\tlv2:minimum 0.0 ;\n\t\tlv2:maximum 8192.0 ;\n"
                 "\t\tlv2:designation lv2:latency ;\n\t\tlv2:portProperty lv2:reportsLatency, lv2:integer ;\n\t\tunits:unit units:frame");
    for (int direction = 0; direction < 2; ++direction)
    {
        for (int c = 0; c < v.channels; ++c)
        {
            const bool input = direction == 0;
            // Output indices depend on the channel count as well as on the channel.
            const auto index = input ? Lv2Ports::audioIn (c) : Lv2Ports::audioOut (v.channels, c);
            // Stereo symbols are in_l, in_r, out_l and out_r, with left and right roles; mono uses
            // in and out with the center role.
            ports.add (juce::String ("\t\ta lv2:AudioPort, ") + (input ? "lv2:InputPort" : "lv2:OutputPort") + " ;\n\t\tlv2:index "
                       + juce::String ((int) index) + " ;\n\t\tlv2:symbol \"" + (input ? "in" : "out") + (stereo ? (c == 0 ? "_l" : "_r") : "")
                       + "\" ;\n\t\tlv2:name \"" + (input ? "Input" : "Output") + names[c] + "\" ;\n\t\tpg:group "
                       + uri (v.plugin + (input ? (stereo ? "#in" : "-in") : (stereo ? "#out" : "-out"))) + " ;\n\t\tlv2:designation pg:" + roles[c]);
        }
    }
    // Joining with "] , [" makes all the ports one lv2:port statement over a list of blank nodes.
    t << ports.joinIntoString ("\n\t] , [\n") << "\n\t] .\n\n";
    return t;
}

juce::String presetBlock (PluginProcessor& processor, const Variant& v, const BankPreset& preset)
{
    // The state is loaded first because Lv2PortValue::of reads the values from the processor, not
    // from the stored block.
    processor.setStateInformation (preset.state.getData(), (int) preset.state.getSize());
    juce::String t;
    t << uri (v.presetPrefix + slug (preset.name)) << "\n"
      << "\ta pset:Preset ;\n"
      << "\tlv2:appliesTo " << uri (v.plugin) << " ;\n"
      << "\trdfs:label " << quoted (preset.name) << " ;\n"
      << "\tlv2:port [\n";
    juce::StringArray ports;
    for (uint32_t i = 0; i < Lv2Ports::numParameters; ++i)
        ports.add ("\t\tlv2:symbol " + quoted (PluginProcessor::parameterIdAt ((int) i))
                   + " ;\n\t\tpset:value " + number (Lv2PortValue::of (processor, i)));
    // Beside the port values, the preset carries its whole state as base64 and its name, under the
    // two properties declared in sharedBlock.
    t << ports.joinIntoString ("\n\t] , [\n") << "\n\t] ;\n"
      << "\tstate:state [\n"
      << "\t\t" << uri (Lv2Uris::state) << " \"" << juce::Base64::toBase64 (preset.state.getData(), preset.state.getSize()) << "\"^^xsd:base64Binary ;\n"
      << "\t\t" << uri (Lv2Uris::presetName) << " " << quoted (preset.name) << "\n"
      << "\t] .\n\n";
    return t;
}

juce::Result writeFile (const juce::File& file, const juce::String& text)
{
    // Written as plain text with no byte-order mark and with "\n" line endings on every platform.
    if (! file.replaceWithText (text, false, false, "\n"))
        return juce::Result::fail ("could not write " + file.getFullPathName());
    return juce::Result::ok();
}
} // namespace

juce::Result Lv2Description::write (const juce::File& bundle, const juce::String& binaryName, const juce::String& version)
{
    // This one processor serves every preset, and each presetBlock call overwrites its state in
    // turn.
    PluginProcessor processor (PluginProcessor::StartUp::factorySettings);
    const auto presets = bank (processor);

    juce::String manifest = prefixes, dsp = prefixes, uiText = prefixes, presetText = prefixes;
    dsp << sharedBlock();
    for (const auto& v : variants())
    {
        // The manifest names only the binary and points to the other files, so hosts can list
        // plug-ins and presets without reading dsp.ttl.
        manifest << uri (v.plugin) << "\n\ta lv2:Plugin ;\n\tlv2:binary <" << binaryName << "> ;\n\trdfs:seeAlso <dsp.ttl> .\n\n";
        dsp << pluginBlock (processor, v, version);
        for (const auto& preset : presets)
        {
            // Each preset is listed once per variant under that variant's prefix, giving a stereo
            // and a mono record.
            manifest << uri (v.presetPrefix + slug (preset.name)) << "\n\ta pset:Preset ;\n\tlv2:appliesTo " << uri (v.plugin)
                     << " ;\n\trdfs:label " << quoted (preset.name) << " ;\n\trdfs:seeAlso <presets.ttl> .\n\n";
            presetText << presetBlock (processor, v, preset);
        }
    }
    manifest << uri (Lv2Uris::editor) << "\n\ta ui:X11UI ;\n\tui:binary <" << binaryName << "> ;\n\trdfs:seeAlso <ui.ttl> .\n";

    uiText << uri (Lv2Uris::editor) << "\n"
           << "\ta ui:X11UI ;\n"
           << "\tlv2:requiredFeature ui:idleInterface, ui:parent ;\n"
           << "\tlv2:optionalFeature ui:resize, ui:touch, <http://lv2plug.in/ns/ext/instance-access> ;\n"
           << "\tlv2:extensionData ui:idleInterface, ui:resize .\n";

    // Files are written in this order and the first failure returns at once; files already written
    // stay, and later ones are not written.
    for (const auto& [name, text] : { std::pair<const char*, juce::String> { "manifest.ttl", manifest }, { "dsp.ttl", dsp },
                                      { "ui.ttl", uiText }, { "presets.ttl", presetText } })
        if (auto result = writeFile (bundle.getChildFile (name), text); result.failed())
            return result;
    return juce::Result::ok();
}
