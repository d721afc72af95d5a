#include "PluginHost.h"

namespace hosting
{
juce::String formatName (Format format)
{
    return format == Format::vst3 ? "VST3" : "LV2";
}

PluginHost::PluginHost()
{
    formats.addFormat (new juce::VST3PluginFormat());
    formats.addFormat (new juce::LV2PluginFormat());
}

PluginHost::~PluginHost() = default;

juce::AudioPluginFormat* PluginHost::find (Format format)
{
    for (auto* f : formats.getFormats())
        if (f->getName() == formatName (format))
            return f;
    return nullptr;
}

juce::String PluginHost::lv2UriOfBundle (const juce::File& bundle)
{
    // The manifest names the plug-in as "<uri> a lv2:Plugin".
    const auto manifest = bundle.getChildFile ("manifest.ttl").loadFileAsString();
    const auto lines = juce::StringArray::fromLines (manifest);
    for (int i = 0; i + 1 < lines.size(); ++i)
    {
        const auto line = lines[i].trim();
        if (line.startsWithChar ('<') && line.endsWithChar ('>') && lines[i + 1].trim().startsWith ("a lv2:Plugin"))
            return line.substring (1, line.length() - 1);
    }
    return {};
}

LoadResult PluginHost::load (Format format, const juce::String& location, double sampleRate, int blockSize)
{
    LoadResult result;
    auto* pluginFormat = find (format);
    if (pluginFormat == nullptr)
    {
        result.error = "this host has no " + formatName (format) + " support";
        return result;
    }

    juce::String identifier = location;

    if (format == Format::lv2 && juce::File::isAbsolutePath (location) && juce::File (location).isDirectory())
    {
        const juce::File bundle (location);
        identifier = lv2UriOfBundle (bundle);
        if (identifier.isEmpty())
        {
            result.error = "no LV2 plug-in in " + location;
            return result;
        }
    }

    juce::OwnedArray<juce::PluginDescription> found;
    pluginFormat->findAllTypesForFile (found, identifier);

    // A bundle outside the folders the LV2 world read when it was made: teach it the bundle's
    // folder, once. (Each such reading makes the framework's LV2 library lose the plug-in classes
    // of the one before; hosts that can, put the bundle in ~/.lv2 before making the host.)
    if (found.isEmpty() && format == Format::lv2 && juce::File (location).isDirectory())
    {
        const auto folder = juce::File (location).getParentDirectory().getFullPathName();
        if (! knownLv2Folders.contains (folder))
        {
            pluginFormat->searchPathsForPlugins (juce::FileSearchPath (folder), false, false);
            knownLv2Folders.add (folder);
        }
        pluginFormat->findAllTypesForFile (found, identifier);
    }
    if (found.isEmpty())
    {
        result.error = "no " + formatName (format) + " plug-in found at " + location;
        return result;
    }

    result.instance = formats.createPluginInstance (*found[0], sampleRate, blockSize, result.error);
    if (result.instance == nullptr && result.error.isEmpty())
        result.error = "the plug-in could not be created";
    return result;
}
} // namespace hosting
