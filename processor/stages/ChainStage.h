#pragma once

// The shape every stage of the processing chain has, so the chain can size, clear, set and run
// them all alike and add up their delays.

#include "StageSettings.h"

#include <juce_dsp/juce_dsp.h>

class ChainStage
{
public:
    virtual ~ChainStage() = default;

    // Sizes the stage for a rate, a largest block and a channel count. Not on the audio thread.
    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        preparedSpec = spec;
        prepareStage (spec);
    }

    // Forgets the signal (filter memories, oversampler histories) and keeps the settings last
    // taken, every glide at its end: as after a long silence. Not on the audio thread: it sizes
    // the stage again.
    void reset()
    {
        prepareStage (preparedSpec);
        if (lastSettings != nullptr)
            update (*lastSettings);
        forgetSignal();
    }

    // Takes the stage's settings from the parameters; on the audio thread, or while it is stopped.
    void update (const StageSettings& settings)
    {
        lastSettings = &settings;
        updateStage (settings);
    }

    // Runs one block, in place.
    virtual void process (juce::AudioBuffer<double>& block) = 0;

    // The delay the stage adds at its current settings, in samples, its fraction included.
    virtual double latency() const noexcept { return 0.0; }

protected:
    virtual void prepareStage (const juce::dsp::ProcessSpec& spec) = 0;
    virtual void updateStage (const StageSettings& settings) = 0;
    // What preparing again leaves of the signal, cleared, and glides it restarts, ended.
    virtual void forgetSignal() {}

    const juce::dsp::ProcessSpec& spec() const noexcept { return preparedSpec; }
    // The settings last taken, or nullptr before the first update.
    const StageSettings* settings() const noexcept { return lastSettings; }

private:
    juce::dsp::ProcessSpec preparedSpec { 44100.0, 512, 2 };
    const StageSettings* lastSettings = nullptr;
};
