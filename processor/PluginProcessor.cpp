// The host-facing shell: buses, layouts, the audio entry points and the parameter listener.

#include "PluginProcessor.h"


PluginProcessor::PluginProcessor (StartUp startUp)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      valueTreeState (*this, &undoManager, juce::Identifier (Globals::PluginNameInPresetFile), createParameterLayout())
{
    presetManager.presetFolder = PresetManager::defaultPresetFolder();
    underAAX = juce::String (getWrapperTypeDescription (wrapperType)).equalsIgnoreCase ("AAX");

    for (const auto& id : parameterIds)
        valueTreeState.addParameterListener (id, this);

    setDriftSource (nullptr);
    getStateInformation (factoryState); // every parameter at its default
    if (startUp == StartUp::fromPresetLibrary)
        restoreStartUpPreset();
    else
        takeTheStartUpSnapshots();

    setProcessingPrecision (juce::AudioProcessor::doublePrecision);
    loudnessMatch = std::make_unique<LoudnessMatch> (*this);

    // Undo and redo carry the preset's name, position and modified dot with the values.
    editHistory.setPlaceAccess (
        [this]
        {
            const auto dot = getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree);
            const bool shown = dot != Globals::InvalidTree && (bool) dot;
            return EditHistory::Place { getEXTRAState (Globals::pPresetName, Globals::pEXTRATree),
                                        getEXTRAState (Globals::pPresetIndex, Globals::pEXTRATree), shown || redDot.load() };
        },
        [this] (const EditHistory::Place& place)
        {
            if (place.name != Globals::InvalidTree)
                setEXTRAState (place.name, Globals::pPresetName, Globals::pEXTRATree);
            if (place.position != Globals::InvalidTree)
                setEXTRAState (place.position, Globals::pPresetIndex, Globals::pEXTRATree);
            redDot.store (false);
            setEXTRAState (juce::var (place.modified ? 1 : 0), Globals::pRedDotState, Globals::pEXTRATree);
        });
}

PluginProcessor::~PluginProcessor()
{
    loudnessMatch.reset(); // a running match ends its gesture while the parameters exist
    for (int id : { 0, 8 })
        stopTimer (id);
    for (const auto& id : parameterIds)
        valueTreeState.removeParameterListener (id, this);
}

bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // A VST3 host sets the new rate, then the bus arrangement (which asks here), and reads the
    // latency before it activates the plug-in: it reads the figure for the rate it has just set.
    const_cast<PluginProcessor*> (this)->reportLatencyForNewRate();

    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == out;
}

//==================================================================================================
void PluginProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    if (buffer.getNumSamples() < 1)
        return;
    processBlockInDouble (buffer, midi);
}

template <typename Process>
void PluginProcessor::inDoublePieces (juce::AudioBuffer<float>& buffer, Process&& process)
{
    // Plain widening and narrowing: no dither, no clipping, into a buffer of the prepared size.
    const int total = buffer.getNumSamples();
    const int most = (int) juce::jmax (1u, processSpec.maximumBlockSize);
    for (int start = 0; start < total; start += most)
    {
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, juce::jmin (most, total - start));
        doubleBuffer.makeCopyOf (piece, true);
        process (doubleBuffer);
        piece.makeCopyOf (doubleBuffer, true);
    }
}

void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    if (buffer.getNumSamples() < 1)
        return;
    inDoublePieces (buffer, [&] (juce::AudioBuffer<double>& piece) { processBlockInDouble (piece, midi); });
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    if (buffer.getNumSamples() < 1)
        return;
    inDoublePieces (buffer, [&] (juce::AudioBuffer<double>& piece) { processBlockBypassed (piece, midi); });
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    if (buffer.getNumSamples() < 1)
        return;

    levelMeters.applyPending();
    applyPendingUpdates();

    // The host's own bypass keeps the latency the host compensates (the clipper's share too), so
    // switching it neither shifts the track nor clicks.
    if (runningLatency > 0)
        delayThrough (*bypassDelay, buffer);
}

//==================================================================================================
void PluginProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    const auto index = parameterIndexOf (parameterID);
    // The hidden info-dump switch only tells the host that the state changed: it is no edit of
    // the preset.
    if (index != ParamIndex::infoDump)
        redDot.exchange (true);
    applyParameterValue (index, newValue);
}

void PluginProcessor::applyParameterValue (int index, float newValue)
{
    if (index < 0)
        return;

    mirrors[(size_t) index].exchange (newValue);

    // The parts of a follow-up that are safe from any thread happen here; the rest waits for the
    // audio thread.
    if (index == ParamIndex::bypass && newValue != 0.0f)
    {
        levelMeters.fallToFloor();
        getClipper().reset();
    }
    if (index == ParamIndex::clipperSwitch)
        getClipper().reset();

    markForFollowUp (index);

    // A change of latency made on the message thread is reported at once; one made elsewhere is
    // reported by the audio thread when the next block starts running with it.
    const bool changesLatency = index == ParamIndex::bypass || index == ParamIndex::osSwitch
                                || index == ParamIndex::osType || index == ParamIndex::clipperSwitch;
    if (changesLatency && juce::MessageManager::existsAndIsCurrentThread())
        reportLatency();
}

void PluginProcessor::timerCallback (int timerID)
{
    switch (timerID)
    {
        case 0:
            if (redDot.exchange (false))
                setEXTRAState (juce::var (1), Globals::pRedDotState, Globals::pEXTRATree);
            break;
        case 8:
            levelMeters.tick();
            if (undoHistoryNeedsClearing.load())
            {
                const juce::ScopedLock lock (stateLock);
                clearUndoHistoryIfDue();
            }
            if (underAAX)
            {
                // The gain reduction as AAX hosts show it: 0 to 35 dB on a curved scale.
                if (auto* gr = valueTreeState.getParameter (pAAXgrParam))
                {
                    const float x = juce::jlimit (0.0f, 35.0f, getClipper().getGainReductionDb()) / 35.0f;
                    gr->setValueNotifyingHost (std::pow (x, 0.43f));
                }
            }
            break;
        default: break;
    }
}

void PluginProcessor::setDriftSource (DriftSource* source) noexcept
{
    driftSource = source != nullptr ? source : &ownDriftSource;
    levelMeters.setClock (driftSource);
    stages.setDriftSource (driftSource);
}

int PluginProcessor::stageOf (const juce::String& parameterID) noexcept
{
    // In the order of Stage.
    const juce::String* ids[numStages] = { &pOomphSmoothingSldr, &pPoomphSmoothingSldr, &pSweetSlider,
                                           &paramO2Slider, &pKneeSlider, &paramSaturationSlider };
    for (int i = 0; i < numStages; ++i)
        if (parameterID.equalsIgnoreCase (*ids[i]))
            return i;
    return -1;
}

void PluginProcessor::setParam (juce::String parameterID, bool enabled)
{
    const int stage = stageOf (parameterID);
    if (stage < 0)
        return;
    stageEnabled[(size_t) stage].exchange (enabled);
    if (stage == kneeStage)
        getClipper().kneeEnabled.store (enabled);
}
