#pragma once

// The about window: the maker's logo, the product's name and version, the build date, the
// running plug-in format and the operating system, and a link to the maker's site.

#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

class VersionWindowGui : public juce::AudioProcessorEditor
{
public:
    explicit VersionWindowGui (PluginProcessor&);

    void paint (juce::Graphics&) override;
    void resized() override;

    // The format and system strings, read again each time the window is opened.
    void refreshSystemInfo();

    // The text the window shows beside the logo.
    juce::String text() const;

    static juce::String operatingSystemName();
    // A kernel release's version: "6.1.0-13-amd64" gives "6.1".
    static juce::String versionOfRelease (const juce::String& release);

    juce::HyperlinkButton link;
    const juce::String version { BRENMOOR_VERSION_STRING };
    const juce::String buildDate;
    int showAbout = 0;
    int shownAbout = -1;
    const int designHeight = 250;

private:
    PluginProcessor& processor;
    juce::Image logo;
    juce::String formatName, systemName;
};
