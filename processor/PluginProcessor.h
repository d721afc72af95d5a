#pragma once

// Brenmoor's audio processor: the parameters and their mirrors, the host-facing shell, the state
// blob, and the block function that runs the chain in double precision.

#include "Globals.h"
#include "ParameterIndex.h"
#include "ParameterText.h"
#include "LevelMeters.h"
#include "dsp/DriftSource.h"
#include "dsp/LoudnessMeterAudioProcessor.h"
#include "presets/PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

class PluginProcessor : public juce::AudioProcessor,
                        public juce::AudioProcessorValueTreeState::Listener,
                        public juce::MultiTimer
{
public:
    PluginProcessor();
    ~PluginProcessor() override;

    //==============================================================================================
    // Parameter IDs, in host order. The irregular spellings are stored in hosts' projects.
    static const juce::String pInfoDump;
    static const juce::String pBypassBtn;
    static const juce::String pPhaseBtn;
    static const juce::String pOsTypeSlider;
    static const juce::String pOsButton;
    static const juce::String paramDeltaButton;
    static const juce::String paramO2Button;
    static const juce::String paramOomphButton;
    static const juce::String paramPoomphButton;
    static const juce::String paramSatPosBtn;
    static const juce::String paramRoutSwitchButton;
    static const juce::String paramSweetButton;
    static const juce::String paramModButton;
    static const juce::String paramSaturationSlider;
    static const juce::String paramOomphSlider;
    static const juce::String paramPoomphSlider;
    static const juce::String paramGainInSlider;
    static const juce::String paramMixSlider;
    static const juce::String paramMainOutSlider;
    static const juce::String paramO2Slider;
    static const juce::String paramClipperSlider;
    static const juce::String pSweetSlider;
    static const juce::String pSweetFineSlider;
    static const juce::String pClipperButton;
    static const juce::String pClipperOutGainSlider;
    static const juce::String pDualMonoBtn;
    static const juce::String pOomphSmoothingSldr;
    static const juce::String pPoomphSmoothingSldr;
    static const juce::String pKneeSlider;
    static const juce::String pAAXgrParam;

    // The ID of the parameter at a host index (also for the AAX-only index).
    static const juce::String& parameterIdAt (int index);
    // The host index of an ID compared case-sensitively, or -1.
    static int parameterIndexOf (const juce::String& parameterID);

    //==============================================================================================
    // Host answers.
    const juce::String getName() const override { return Globals::ProjectName; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    bool supportsDoublePrecisionProcessing() const override { return true; }
    juce::AudioProcessorParameter* getBypassParameter() const override { return nullptr; }
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    //==============================================================================================
    // Lifecycle and audio.
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}

    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;

    // The one block function: both entry points end here, in double precision.
    void processBlockInDouble (juce::AudioBuffer<double>&, juce::MidiBuffer&);

    //==============================================================================================
    // Parameters.
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // The current plain value the audio code works with.
    float mirror (ParamIndex::Index index) const noexcept { return mirrors[(size_t) index].get(); }
    bool switchOn (ParamIndex::Index index) const noexcept { return mirror (index) != 0.0f; }

    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return valueTreeState; }
    const juce::StringArray& getParameterIds() const noexcept { return parameterIds; }

    //==============================================================================================
    // State.
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    juce::var getEXTRAState (juce::String id, juce::String treeType);
    void setEXTRAState (juce::var value, juce::String id, juce::String treeType);

    //==============================================================================================
    // Metering.
    // The editor's level reading: (combined, point, type, channel) to dB.
    float getLevel (bool combined, Globals::MeasuringPoints point, Globals::LevelType type, int channel) const noexcept;
    float getLevelValue (int levelIndex) const noexcept { return levelMeters.value (levelIndex); }
    float getWindowLoudness() const noexcept { return loudnessMeter->getWindowLoudness(); }
    const LevelMeters& getLevelMeters() const noexcept { return levelMeters; }

    // The random numbers and the clock of the drift and of the meter holds; tests hand in their
    // own. Call while processing is stopped.
    void setDriftSource (DriftSource* source) noexcept;

    //==============================================================================================
    void timerCallback (int timerID) override;

    // Set on every parameter change; the preset bar shows it as "modified".
    std::atomic<bool> redDot { false };

    // The preset library this instance started from.
    PresetManager presetManager;

    // A/B compare: two complete state blobs and the one in use.
    std::array<juce::MemoryBlock, 2> abStates;
    std::atomic<int> abIndex { 0 };

    const float gainInMinDb = -6.0f;
    const float gainInMaxDb = 24.0f;

private:
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    void addToTree (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                    const juce::String& id,
                    const juce::String& name,
                    juce::Atomic<float>& mirrorValue,
                    float start,
                    float end,
                    float interval,
                    float skew,
                    ParameterText::ValueToText valueToText = ParameterText::plain(),
                    ParameterText::TextToValue textToValue = ParameterText::number());
    void keepValuesMissingFrom (juce::ValueTree& tree) const;
    void restoreStartUpPreset();

    using Mirrors = std::array<juce::Atomic<float>, ParamIndex::count>;
    static Mirrors initialMirrors();

    Mirrors mirrors = initialMirrors();
    juce::StringArray parameterIds;

    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState valueTreeState;

    void measureInput (const juce::AudioBuffer<double>& buffer);
    void measureOutput (const juce::AudioBuffer<double>& buffer);

    juce::AudioBuffer<double> doubleBuffer;

    DriftSource ownDriftSource;
    DriftSource* driftSource = &ownDriftSource;
    LevelMeters levelMeters;
    std::unique_ptr<LoudnessMeterAudioProcessor> loudnessMeter = std::make_unique<LoudnessMeterAudioProcessor>();
    juce::dsp::ProcessSpec processSpec { 44100.0, 512, 2 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};
