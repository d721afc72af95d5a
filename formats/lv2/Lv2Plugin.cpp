#include "Lv2Plugin.h"
#include "Lv2ParameterType.h"
#include "Lv2PortValue.h"
#include "Lv2Uris.h"

#include <lv2/atom/atom.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
LV2_URID mapped (const LV2_URID_Map* map, const char* uri)
{
    return map != nullptr ? map->map (map->handle, uri) : 0;
}
} // namespace

Lv2Plugin::Lv2Plugin (int channelCount, double rate, const LV2_URID_Map* urids)
    : channels (channelCount), sampleRate (rate)
{
    const auto* map = urids;
    stateKey = mapped (map, Lv2Uris::state);
    presetNameKey = mapped (map, Lv2Uris::presetName);
    earlierStateKey = mapped (map, Lv2Uris::earlierState);
    chunkType = mapped (map, LV2_ATOM__Chunk);
    stringType = mapped (map, LV2_ATOM__String);

    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2);
    processor = std::make_unique<PluginProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    processor->setBusesLayout (layout);

    for (uint32_t i = 0; i < Lv2Ports::numParameters; ++i)
        parameters[i] = processor->getValueTreeState().getParameter (PluginProcessor::parameterIdAt ((int) i));
    for (auto& e : expected)
        e.store (std::numeric_limits<float>::quiet_NaN());

    processor->setRateAndBufferSizeDetails (sampleRate, PluginProcessor::largestBlock);
    processor->prepareToPlay (sampleRate, PluginProcessor::largestBlock);
    prepared = true;
}

Lv2Plugin::~Lv2Plugin()
{
    processor->releaseResources();
    processor.reset();
}

void Lv2Plugin::connect (uint32_t port, void* data) noexcept
{
    if (port < Lv2Ports::numParameters + 1)
        controls[port] = static_cast<const float*> (data);
    else if (port == Lv2Ports::latency)
        latencyOut = static_cast<float*> (data);
    else if (port >= Lv2Ports::firstAudio && port < Lv2Ports::count (channels))
    {
        const int n = (int) (port - Lv2Ports::firstAudio);
        if (n < channels)
            audioIn[(size_t) n] = static_cast<const float*> (data);
        else
            audioOut[(size_t) (n - channels)] = static_cast<float*> (data);
    }
}

void Lv2Plugin::activate()
{
    // The first activation follows the preparation made at instantiation; a later one starts
    // afresh, as a host restarting its transport expects.
    if (! prepared)
        processor->prepareToPlay (sampleRate, PluginProcessor::largestBlock);
    prepared = false;
}

void Lv2Plugin::expectPortValue (uint32_t port, float value) noexcept
{
    if (port < expected.size())
        expected[port].store (value);
}

float Lv2Plugin::describedDefault (uint32_t port) const noexcept
{
    if (port >= Lv2Ports::numParameters)
        return 1.0f; // enabled
    const auto* parameter = parameters[port];
    return Lv2ParameterType::of (*parameter).toHost (parameter->convertFrom0to1 (parameter->getDefaultValue()));
}

void Lv2Plugin::readControls() noexcept
{
    const auto mode = sync.exchange (Sync::none);
    for (uint32_t i = 0; i < controls.size(); ++i)
    {
        if (controls[i] == nullptr)
            continue;
        const float value = *controls[i];
        if (mode == Sync::firstBlock)
        {
            lastSeen[i] = value;
            // Still at the described default: the start-up preset's value stays.
            if (value == describedDefault (i))
                continue;
        }
        else if (value == lastSeen[i])
        {
            continue;
        }
        lastSeen[i] = value;

        // An echo of what the editor wrote: the parameter already holds it (or something newer).
        // Matched once only, so the host moving the port back to that number later still counts.
        float echo = value;
        if (expected[i].compare_exchange_strong (echo, std::numeric_limits<float>::quiet_NaN(), std::memory_order_relaxed))
            continue;

        if (i != Lv2Ports::enabled)
            Lv2PortValue::apply (*processor, i, value);
    }
}

void Lv2Plugin::run (uint32_t samples) noexcept
{
    readControls();

    std::array<float*, 2> channelData {};
    bool connected = samples > 0;
    for (int c = 0; c < channels; ++c)
    {
        const auto* in = audioIn[(size_t) c];
        auto* out = audioOut[(size_t) c];
        connected = connected && in != nullptr && out != nullptr;
        if (connected && in != out)
            std::memcpy (out, in, sizeof (float) * samples);
        channelData[(size_t) c] = out;
    }

    if (connected)
    {
        // The host's own bypass passes the audio delayed by the reported latency, as a VST3
        // host's does: switching it neither shifts the track nor makes the host re-align.
        juce::AudioBuffer<float> buffer (channelData.data(), channels, (int) samples);
        const bool hostBypass = controls[Lv2Ports::enabled] != nullptr && *controls[Lv2Ports::enabled] < 0.5f;
        if (hostBypass)
            processor->processBlockBypassed (buffer, noMidi);
        else
            processor->processBlock (buffer, noMidi);
    }

    if (latencyOut != nullptr)
        *latencyOut = (float) juce::jmax (0, processor->getRunningLatency());
}

LV2_State_Status Lv2Plugin::save (LV2_State_Store_Function store, LV2_State_Handle handle)
{
    // A host may set ports and save before any block has run (never while one runs): the state
    // holds what the ports say.
    readControls();
    juce::MemoryBlock bytes;
    processor->getStateInformation (bytes);
    return store (handle, stateKey, bytes.getData(), bytes.getSize(), chunkType, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status Lv2Plugin::restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
{
    size_t size = 0;
    uint32_t type = 0, flags = 0;
    juce::MemoryBlock bytes;

    if (const void* data = retrieve (handle, stateKey, &size, &type, &flags))
    {
        if (type != chunkType)
            return LV2_STATE_ERR_BAD_TYPE;
        bytes.append (data, size);
    }
    else if (const void* earlier = retrieve (handle, earlierStateKey, &size, &type, &flags))
    {
        if (type != stringType)
            return LV2_STATE_ERR_BAD_TYPE;
        bytes.fromBase64Encoding (juce::String::fromUTF8 (static_cast<const char*> (earlier), (int) strnlen (static_cast<const char*> (earlier), size)));
    }
    else
    {
        return LV2_STATE_ERR_NO_PROPERTY;
    }

    juce::String preset;
    if (const void* name = retrieve (handle, presetNameKey, &size, &type, &flags); name != nullptr && type == stringType)
        preset = juce::String::fromUTF8 (static_cast<const char*> (name), (int) strnlen (static_cast<const char*> (name), size));

    // A preset the host lists loads as the editor's list loads it; anything else is a restore.
    if (preset.isNotEmpty())
        processor->loadPresetAsEdit (bytes, preset);
    else
        processor->setStateInformation (bytes.getData(), (int) bytes.getSize());

    // The state wins over ports still at their described defaults (a session saved before the
    // plug-in had ports stores none); a port the host has set to anything else, before or after
    // this restore, takes effect at the next block (a host that stores port values beside the
    // state sets the state's own numbers).
    for (uint32_t i = 0; i < controls.size(); ++i)
        if (controls[i] != nullptr)
            lastSeen[i] = *controls[i] == describedDefault (i) ? *controls[i] : std::numeric_limits<float>::quiet_NaN();
    sync.store (Sync::none);
    return LV2_STATE_SUCCESS;
}
