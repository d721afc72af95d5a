#pragma once

// The LV2 plug-in in a real LV2 host, jalv (its GTK host, which embeds the plug-in's own window),
// running on a private JACK server with the dummy driver, so audio runs without a sound card.
// What the plug-in tells the host about its parameters is read from jalv's dump of the messages
// between plug-in and host.

#include "ChildProgram.h"
#include "HostedEditor.h"

#include <map>

class JalvEditor : public HostedEditor
{
public:
    // Starts the server and the host with the bundle at `bundle`; `error` says why when nothing runs.
    JalvEditor (const juce::File& bundle, juce::String& error);
    ~JalvEditor() override;

    juce::Rectangle<int> screenBounds() override;
    void pump() override;
    float normalised (const juce::String& name) override;
    float decibels (const juce::String& name) override;
    juce::String valueType (const juce::String& name) override;

private:
    struct Parameter
    {
        juce::String id;
        float minimum = 0.0f, maximum = 1.0f, value = 0.0f;
        juce::String type; // of the last value the plug-in sent
    };

    void readDescription (const juce::File& bundle);
    void readHostOutput();
    Parameter* byName (const juce::String& name);

    juce::File folder;
    juce::String pluginUri;
    std::map<juce::String, Parameter> parameters; // by display name
    std::unique_ptr<ChildProgram> server, jalv;
    juce::int64 readUpTo = 0;
    juce::String pendingLine, property;
    bool fromPlugin = false;
};
