/*
 * Wraps the processor for tests: reaches parameters by id to set or read plain values as a host
 * would, saves and loads state blobs, sets mono or stereo buses and builds a container blob around
 * text.
 */
#include "ProcessorFixture.h"

namespace testing_support
{
juce::RangedAudioParameter& parameter (PluginProcessor& processor, const juce::String& id)
{
    auto* p = processor.getValueTreeState().getParameter (id);
    // Checked only in debug builds; an unknown id dereferences null otherwise.
    jassert (p != nullptr);
    return *p;
}

void setPlain (PluginProcessor& processor, const juce::String& id, float plainValue)
{
    auto& p = parameter (processor, id);
    // Converts the plain value into the parameter's 0 to 1 range before setting it, as host
    // automation does.
    p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
}

float getPlain (PluginProcessor& processor, const juce::String& id)
{
    auto& p = parameter (processor, id);
    return p.convertFrom0to1 (p.getValue());
}

juce::MemoryBlock saveState (PluginProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void loadState (PluginProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

bool setChannels (PluginProcessor& processor, int channels)
{
    // Any channel count other than 1 gives stereo.
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    return processor.setBusesLayout (layout);
}

// The length field counts the UTF-8 bytes of the text; the zero byte written after it is not
// included.
juce::MemoryBlock containerAround (const juce::String& text)
{
    juce::MemoryBlock block;
    {
        // The inner scope ends the stream before the block is returned, so all writes are in it.
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) text.getNumBytesAsUTF8());
        out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        out.writeByte (0);
    }
    return block;
}
} // namespace testing_support
