#pragma once

// Brenmoor's audio processor: the parameters and their mirrors, the host-facing shell, the state
// blob, and the block function that runs the chain in double precision.

#include "utilities/Globals.h"
#include "ParameterIndex.h"
#include "HostParameter.h"
#include "ParameterText.h"
#include "LatencyReporter.h"
#include "EditHistory.h"
#include "LoudnessMatch.h"
#include "LevelMeters.h"
#include "stages/ChainStages.h"
#include "dsp/FractionalDelay.h"
#include "dsp/MDelayLine2.h"
#include "dsp/MasterGain.h"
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
    // A plug-in instance starts from the preset library ("Default", or the preset its state
    // names); the render tool can ask for the factory settings, leaving the library untouched.
    enum class StartUp
    {
        fromPresetLibrary,
        factorySettings
    };

    explicit PluginProcessor (StartUp startUp = StartUp::fromPresetLibrary);

    // The largest block the processor works on, whatever the host announces: every buffer is sized
    // by it, so an instance costs the same memory in a host that announces 8192 samples as in one
    // that announces 512. Larger host blocks are processed in pieces of this size, exactly as if
    // they had arrived so; the cost per sample is the same from 256 samples up.
    static constexpr int largestBlock = 512;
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
    // The ATTN faders of Oomph and Poomph ("smoothing" in their IDs).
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
    // Defined by each program: with the editor (editor/MakeEditor.cpp), or to make none where
    // the editor's layer is not linked (the render tool).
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
    // What a change of the parameter sets in motion, without marking the preset modified (the
    // preparation brings every setting up to date with values nobody changed).
    void applyParameterValue (int index, float newValue);

    // The current plain value the audio code works with.
    float mirror (ParamIndex::Index index) const noexcept { return mirrors[(size_t) index].get(); }
    bool switchOn (ParamIndex::Index index) const noexcept { return mirror (index) != 0.0f; }

    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return valueTreeState; }
    const juce::StringArray& getParameterIds() const noexcept { return parameterIds; }

    //==============================================================================================
    // State.
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    // A state the user chose in the editor (a preset, the other A/B slot): each parameter it
    // changes reaches the host inside a gesture, and the change is one step of the edit history.
    void loadStateAsEdit (const void* data, int sizeInBytes);
    // A library preset chosen outside the editor (a host's preset menu): loaded as an edit, with
    // its name and position in the library and the red dot off, as the editor's list loads it.
    // One step of the edit history, which undo takes back with the name and position it had.
    void loadPresetAsEdit (const juce::MemoryBlock& bytes, const juce::String& name);
    EditHistory& getEditHistory() noexcept { return editHistory; }

    juce::var getEXTRAState (juce::String id, juce::String treeType);
    void setEXTRAState (juce::var value, juce::String id, juce::String treeType);

    //==============================================================================================
    // Stages and latency.
    // The stages the editor's momentary bypass switches, each named by its knob's parameter ID.
    enum Stage : int { oomphStage, poomphStage, sweetStage, o2Stage, kneeStage, saturationStage, numStages };
    // The stage a control's parameter ID names (compared ignoring case), or -1.
    static int stageOf (const juce::String& parameterID) noexcept;
    // setParam: switches one stage on or off for the editor's stage bypass: the ID of the stage's control,
    // compared ignoring case. The knee control's ID also switches the clipper's knee.
    void setParam (juce::String parameterID, bool enabled);
    bool isStageEnabled (int stage) const noexcept { return stageEnabled[(size_t) stage].load(); }

    // The latency the current settings call for (what is reported to the host): the processed
    // path's true delay, the clipper's share included, rounded once to the nearest sample.
    int computeLatency() const noexcept;
    // The processed path's true delay in samples, its fraction included.
    double getExactLatency() const noexcept;
    // The latency the audio thread is running with now (read it on the audio thread).
    int getRunningLatency() const noexcept { return runningLatency; }
    int getOversamplerIndex() const noexcept { return stages.soul.getOversampling().index; }
    ChainStages& getStages() noexcept { return stages; }
    HClipper& getClipper() noexcept { return stages.clipper.getClipper(); }

    std::atomic<bool> infoDumpRequest { false };

    // What the last preparation set, for the editor's timers (readable from any thread).
    double getPreparedSampleRate() const noexcept { return preparedSampleRate.load(); }
    int getPreparedChannels() const noexcept { return preparedChannels.load(); }

    //==============================================================================================
    // Metering.
    // The editor's level reading: (combined, point, type, channel) to dB.
    float getLevel (bool combined, Globals::MeasuringPoints point, Globals::LevelType type, int channel) const noexcept;
    float getLevelValue (int levelIndex) const noexcept { return levelMeters.value (levelIndex); }
    float getWindowLoudness() const noexcept { return loudnessMeter->getWindowLoudness(); }
    // The input's loudness over the same window, on the same K-weighted meter.
    float getInputWindowLoudness() const noexcept { return inputLoudnessMeter->getWindowLoudness(); }
    // Samples both loudness meters have measured since the last preparation.
    juce::int64 getLoudnessMeasuredSamples() const noexcept { return loudnessMeasuredSamples.load (std::memory_order_acquire); }
    // The window's length in samples at the prepared rate.
    int getLoudnessWindowSamples() const noexcept { return loudnessMeter->getNumberOfBins() * loudnessMeter->getSamplesPerBin(); }
    LoudnessMatch& getLoudnessMatch() noexcept { return *loudnessMatch; }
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
    // The state with every parameter at its default and nothing else: what the factory presets
    // are made from.
    const juce::MemoryBlock& getFactoryState() const noexcept { return factoryState; }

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
                    ParameterText::ValueToText valueToText,
                    ParameterText::TextToValue textToValue,
                    ParameterSteps steps,
                    ShownUnit unit);
    void keepValuesMissingFrom (juce::ValueTree& tree) const;
    bool restoreState (const void* data, int sizeInBytes, bool asEdit);
    std::vector<juce::RangedAudioParameter*> parametersChangedBy (const juce::ValueTree& tree) const;
    void loadPresetPlaced (const juce::MemoryBlock& bytes, const juce::String& name);
    void clearUndoHistory();
    void clearUndoHistoryIfDue();
    void restoreStartUpPreset();
    void takeTheStartUpSnapshots();

    using Mirrors = ParameterMirrors;
    static Mirrors initialMirrors();

    Mirrors mirrors = initialMirrors();
    juce::StringArray parameterIds;

    juce::UndoManager undoManager;
    juce::MemoryBlock factoryState;
    juce::AudioProcessorValueTreeState valueTreeState;

    // Hosts save and restore state from threads of their own while the message thread writes the
    // EXTRA elements: every reader and writer of the state tree holds this lock.
    juce::CriticalSection stateLock;
    std::atomic<bool> undoHistoryNeedsClearing { false };

    void measureInput (const juce::AudioBuffer<double>& buffer);
    void measureInputLoudness (const juce::AudioBuffer<double>& buffer);
    void measureOutput (const juce::AudioBuffer<double>& buffer);
    void measureOutputLevels (const juce::AudioBuffer<double>& buffer);

    // Settings hand-over: parameterChanged (any thread) marks the parameter; the audio thread runs
    // the marked follow-ups at the start of its next block (or prepareToPlay runs them at once).
    void markForFollowUp (int index) noexcept;
    void applyPendingUpdates();
    void runFollowUps();
    void runFollowUp (int index);
    void checkLatency();
    void reportLatency();
    void reportRunningLatency() noexcept;
    double exactLatencyAt (double sampleRate) const noexcept;
    // Reports the latency the current settings will have at the rate the host has just set,
    // before the host prepares the plug-in at that rate.
    void reportLatencyForNewRate();

    void runChain (juce::AudioBuffer<double>& buffer);
    void takeDryCopies (const juce::AudioBuffer<double>& input);
    void addDelta (juce::AudioBuffer<double>& output);
    void driftStepIfDue();
    void delayThrough (MDelayLine2& line, juce::AudioBuffer<double>& buffer);
    static void delayThrough (FractionalDelay& delay, juce::AudioBuffer<double>& buffer) { delay.process (buffer); }

    juce::AudioBuffer<double> doubleBuffer;

    DriftSource ownDriftSource;
    DriftSource* driftSource = &ownDriftSource;
    LevelMeters levelMeters;
    std::unique_ptr<LoudnessMeterAudioProcessor> loudnessMeter = std::make_unique<LoudnessMeterAudioProcessor>();
    std::unique_ptr<LoudnessMeterAudioProcessor> inputLoudnessMeter = std::make_unique<LoudnessMeterAudioProcessor>();
    std::atomic<juce::int64> loudnessMeasuredSamples { 0 };
    std::unique_ptr<LoudnessMatch> loudnessMatch;
    juce::dsp::ProcessSpec processSpec { 44100.0, 512, 2 };
    // Float blocks from the host, widened and narrowed a piece of at most the prepared size at a time.
    template <typename Process>
    void inDoublePieces (juce::AudioBuffer<float>& buffer, Process&& process);
    std::atomic<double> preparedSampleRate { 44100.0 };
    std::atomic<int> preparedChannels { 2 };

    const StageSettings stageSettings { mirrors };
    ChainStages stages { stageSettings, gainInMinDb };
    std::array<std::atomic<bool>, numStages> stageEnabled { { true, true, true, true, true, true } };
    std::unique_ptr<MasterGain> inputGain = std::make_unique<MasterGain>();
    std::unique_ptr<MasterGain> outputGain = std::make_unique<MasterGain>();
    juce::AudioBuffer<double> dryBuffer, deltaDryBuffer;
    static constexpr int maximumChainLatency = 8192;
    // The dry path takes the processed path's exact delay, its fraction included, so the mix never
    // combs; the host's bypass takes the reported (whole) latency.
    std::unique_ptr<FractionalDelay> dryDelay = std::make_unique<FractionalDelay> (maximumChainLatency);
    std::unique_ptr<MDelayLine2> bypassDelay = std::make_unique<MDelayLine2> (maximumChainLatency);
    juce::uint32 lastDriftMs = 0;

    bool underAAX = false;
    std::atomic<juce::uint64> pendingFollowUps { 0 };
    // The latency the audio thread last started running with, and who tells the host.
    int runningLatency = -1;
    LatencyReporter latencyReporter { *this };

    // What the user did in the editor, for undo and redo; after the parameter tree it listens to.
    EditHistory editHistory { *this, { ParamIndex::infoDump } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};
