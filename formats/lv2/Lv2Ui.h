#pragma once

// The editor as an LV2 X11 UI, embedded in the window the host gives it. The host's port values
// move the editor's controls; the editor's edits reach the host as port writes, each gesture
// inside the host's touch (so hosts record automation from them). With instance access the editor
// works on the running processor (meters, presets, A/B, undo, Match); without it, on a processor of
// its own that only follows and sets the ports.

#include "Lv2MessageLoop.h"
#include "Lv2Ports.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <lv2/ui/ui.h>

#include <array>
#include <memory>

class Lv2Plugin;
class PluginProcessor;

class Lv2Ui : private juce::Component,
              private juce::ComponentListener,
              private juce::AudioProcessorListener
{
public:
    struct Host
    {
        LV2UI_Write_Function write = nullptr;
        LV2UI_Controller controller = nullptr;
        void* parent = nullptr;
        const LV2UI_Resize* resize = nullptr;
        const LV2UI_Touch* touch = nullptr;
    };

    // `plugin` is the running instance where the host offers instance access, else null.
    Lv2Ui (Lv2Plugin* plugin, const Host& host);
    ~Lv2Ui() override;

    LV2UI_Widget getWidget();
    bool hasEditor() const noexcept { return editor != nullptr; }

    void portEvent (uint32_t port, uint32_t size, uint32_t format, const void* buffer);
    // The host's idle call: the framework's pending messages, then the editor's edits to the host.
    int idle();
    // The host resizes the window.
    int resizeTo (int width, int height);

private:
    void sendChangedValues();
    void sendValueIfChanged (uint32_t port);
    void touch (uint32_t port, bool grabbed);
    static uint32_t portOfParameter (int index) noexcept { return (uint32_t) index; }

    void resized() override;
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override;
    void askHostForSize();

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;

    void followPresetOfState();

    Lv2HostDrivenLoop loop; // first: the host's UI thread is the message thread from here on
    Lv2Plugin* plugin;
    const Host host;
    std::unique_ptr<PluginProcessor> ownProcessor;
    PluginProcessor& processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    // The value the host holds for each parameter's port, as far as this
    // editor knows: from the host's port events and this editor's own writes. NaN: not told yet.
    std::array<float, Lv2Ports::numParameters> hostValue {};
    juce::String shownPreset;
    bool hostRequestedResize = false;
};
