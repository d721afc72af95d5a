// The host-facing shell: buses, layouts, the audio entry points and the parameter listener.

#include "PluginProcessor.h"

PluginProcessor::PluginProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      valueTreeState (*this, &undoManager, juce::Identifier (Globals::PluginNameInPresetFile), createParameterLayout())
{
    presetManager.presetFolder = PresetManager::defaultPresetFolder();

    for (const auto& id : parameterIds)
        valueTreeState.addParameterListener (id, this);

    restoreStartUpPreset();

    setProcessingPrecision (juce::AudioProcessor::doublePrecision);
}

PluginProcessor::~PluginProcessor()
{
    for (int id : { 0, 6, 7, 8 })
        stopTimer (id);
    for (const auto& id : parameterIds)
        valueTreeState.removeParameterListener (id, this);
}

bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == out;
}

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

//==================================================================================================
void PluginProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    processSpec = { sampleRate, (juce::uint32) juce::jmax (1, maximumBlockSize), (juce::uint32) juce::jmax (0, getMainBusNumInputChannels()) };

    loudnessMeter->prepareToPlay (processSpec);
    levelMeters.prepare (sampleRate);
    startTimer (8, 50);

    // Bring every mirror and every dependent setting up to date.
    for (const auto& id : parameterIds)
        if (auto* parameter = valueTreeState.getRawParameterValue (id))
            parameterChanged (id, parameter->load());
}

void PluginProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    if (buffer.getNumSamples() < 1)
        return;
    processBlockInDouble (buffer, midi);
}

void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    if (buffer.getNumSamples() < 1)
        return;

    // Plain widening and narrowing: no dither, no clipping. Grows only when the block does.
    doubleBuffer.makeCopyOf (buffer, true);
    processBlockInDouble (doubleBuffer, midi);
    buffer.makeCopyOf (doubleBuffer, true);
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    juce::ignoreUnused (buffer);
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    if (buffer.getNumSamples() < 1)
        return;

    doubleBuffer.makeCopyOf (buffer, true);
    processBlockBypassed (doubleBuffer, midi);
    buffer.makeCopyOf (doubleBuffer, true);
}

void PluginProcessor::processBlockInDouble (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    levelMeters.applyPending();

    if (switchOn (ParamIndex::bypass))
        return;

    measureInput (buffer);
    measureOutput (buffer);
}

//==================================================================================================
void PluginProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    redDot.exchange (true);

    const auto index = parameterIndexOf (parameterID);
    if (index < 0)
        return;

    mirrors[(size_t) index].exchange (newValue);

    if (index == ParamIndex::bypass && newValue != 0.0f)
        levelMeters.fallToFloor();
}

void PluginProcessor::timerCallback (int timerID)
{
    switch (timerID)
    {
        case 6: levelMeters.expireHold (0); break;
        case 7: levelMeters.expireHold (1); break;
        case 8: levelMeters.tick(); break;
        default: break;
    }
}

void PluginProcessor::setDriftSource (DriftSource* source) noexcept
{
    driftSource = source != nullptr ? source : &ownDriftSource;
    levelMeters.setClock (driftSource);
}
