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
    static hosting::PluginHost instance;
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
