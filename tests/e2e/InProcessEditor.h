#pragma once

// The plug-in loaded in this process through the framework's hosting, as a DAW built on it loads
// it, with its editor in a window of its own.

#include "HostedEditor.h"
#include "PluginHost.h"

class InProcessEditor : public HostedEditor
{
public:
    // Loads the plug-in and opens its editor; `error` says why when nothing shows.
    InProcessEditor (hosting::Format format, juce::String& error);
    ~InProcessEditor() override;

    juce::Rectangle<int> screenBounds() override;
    void pump() override;
    float normalised (const juce::String& name) override;
    float decibels (const juce::String& name) override;

private:
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
