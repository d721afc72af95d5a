#pragma once

// One instance of the LV2 plug-in: the processor, its control ports and audio ports, and its
// state. run() reads the controls the host changed, hands the audio to the processor in place and
// reports the latency; it never allocates or locks. The host's port values and the processor
// agree as follows: a port the host changes takes effect at the next block, as VST3 automation
// does; a state restore wins over ports at their described defaults, and a port the host set to
// anything else takes effect;
// at the first block a port still at its described default leaves the start-up preset's value
// in place, and one set to anything else takes effect.

#include "processor/PluginProcessor.h"
#include "Lv2Ports.h"
#include "Lv2MessageLoop.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <atomic>
#include <memory>

class Lv2Plugin
{
public:
    Lv2Plugin (int channels, double sampleRate, const LV2_URID_Map* map);
    ~Lv2Plugin();

    void connect (uint32_t port, void* data) noexcept;
    void activate();
    void run (uint32_t samples) noexcept;
    void deactivate() noexcept {}

    LV2_State_Status save (LV2_State_Store_Function store, LV2_State_Handle handle);
    LV2_State_Status restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

    PluginProcessor& getProcessor() noexcept { return *processor; }

    // The editor wrote this port value to the host: the block that sees it in the port must not
    // take it for a change of the host's (the parameter holds it already, or a newer value).
    void expectPortValue (uint32_t port, float value) noexcept;

private:
    void readControls() noexcept;
    // The port's lv2:default, as the bundle's description gives it.
    float describedDefault (uint32_t port) const noexcept;

    enum class Sync
    {
        none,
        firstBlock
    };

    const int channels;
    const double sampleRate;
    LV2_URID stateKey = 0, presetNameKey = 0, earlierStateKey = 0, chunkType = 0, stringType = 0;

    juce::ScopedJuceInitialiser_GUI framework;
    Lv2MessageThread messageThread;
    std::unique_ptr<PluginProcessor> processor;
    std::array<juce::RangedAudioParameter*, Lv2Ports::numParameters> parameters {};

    std::array<const float*, Lv2Ports::numParameters + 1> controls {}; // the parameters, then enabled
    std::array<float, Lv2Ports::numParameters + 1> lastSeen {};
    std::array<std::atomic<float>, Lv2Ports::numParameters + 1> expected {};
    float* latencyOut = nullptr;
    std::array<const float*, 2> audioIn {};
    std::array<float*, 2> audioOut {};
    std::atomic<Sync> sync { Sync::firstBlock };
    bool prepared = false;
    juce::MidiBuffer noMidi;
};
