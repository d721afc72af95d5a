#pragma once

// Loads a VST3 or LV2 plug-in through the framework's own hosting code, the way a DAW does.
// Shared by the host test and the host benchmark.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <ostream>

namespace hosting
{
enum class Format
{
    vst3,
    lv2
};

juce::String formatName (Format format);

// Test frameworks print a format by its name.
inline void PrintTo (Format format, std::ostream* out) { *out << formatName (format); }

struct LoadResult
{
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::String error;
};

// Keeps the format objects alive for as long as any plug-in they created. Construct and use on
// the message thread.
class PluginHost
{
public:
    PluginHost();
    ~PluginHost();

    // `location` is a .vst3 bundle for VST3; for LV2 a .lv2 bundle folder or a plug-in URI.
    LoadResult load (Format format, const juce::String& location, double sampleRate, int blockSize);

    // The plug-in URI of an LV2 bundle, read from its manifest.
    static juce::String lv2UriOfBundle (const juce::File& bundle);

private:
    juce::AudioPluginFormat* find (Format format);
    juce::AudioPluginFormatManager formats;
    juce::StringArray knownLv2Folders;
};
} // namespace hosting
