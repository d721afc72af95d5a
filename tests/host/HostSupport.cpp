#include "HostSupport.h"

#include <cstdlib>

namespace host_support
{
juce::String locationOf (hosting::Format format)
{
    const bool vst3 = format == hosting::Format::vst3;
    if (const char* value = std::getenv (vst3 ? "BRENMOOR_VST3" : "BRENMOOR_LV2"))
        return value;
    return vst3 ? BRENMOOR_BUILT_VST3 : BRENMOOR_BUILT_LV2;
}

hosting::PluginHost& host()
{
    // The LV2 world reads its folders once, when the host is made: the bundle under test goes
    // into this run's own ~/.lv2 first (the test entry gives each run a fresh home folder), so
    // nothing installed in the user's ~/.lv2 is found instead, and the world is never read again.
    static hosting::PluginHost instance = []
    {
        const juce::File bundle (locationOf (hosting::Format::lv2));
        const auto folder = juce::File ("~/.lv2");
        folder.createDirectory();
        if (bundle.isDirectory())
            bundle.createSymbolicLink (folder.getChildFile (bundle.getFileName()), true);
        return hosting::PluginHost();
    }();
    return instance;
}

void runOneBlock (juce::AudioPluginInstance& plugin)
{
    juce::AudioBuffer<float> buffer (plugin.getTotalNumOutputChannels(), 512);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);
}

juce::AudioProcessorParameter* byName (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    // Among the plug-in's own: a wrapper may call its host-bypass switch "Bypass" too.
    for (auto* p : plugin.getParameters())
        if (p != plugin.getBypassParameter() && p->getName (100) == name)
            return p;
    return nullptr;
}
} // namespace host_support
