#pragma once

// The plug-in loaded in this process through the framework's hosting, as a DAW built on it loads
// it, with its editor in a window of its own.

#include "HostedEditor.h"
#include "PluginHost.h"

#include <map>

class InProcessEditor : public HostedEditor,
                        private juce::AudioProcessorListener
{
public:
    // Loads the plug-in and opens its editor; `error` says why when nothing shows.
    InProcessEditor (hosting::Format format, juce::String& error);
    ~InProcessEditor() override;

    juce::Rectangle<int> screenBounds() override;
    void pump() override;
    float normalised (const juce::String& name) override;
    float decibels (const juce::String& name) override;
    juce::String valueType (const juce::String& name) override;
    int touches (const juce::String& name) override;
    bool touching (const juce::String& name) override;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;

    // Gestures by parameter index, on the message thread: ended, and open now.
    std::map<int, int> ended, open;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
