// Level measurement at the input and the output of the chain, and the loudness of both.

#include "PluginProcessor.h"

// Input slots: RMS goes in 0 and 1, peak in 4 and 5, and processLevelValue in 8 and 9. The
// second-channel slots are written only with at least two main inputs, and slot 9 only with
// exactly two.
void PluginProcessor::measureInput (const juce::AudioBuffer<double>& buffer)
{
    // The access object lives until the method returns, so every slot of this block is written
    // while the same access is held.
    const LevelMeters::Access access { levelMeters };
    if (! access)
        return; // the fall timer is at work: this block goes unmeasured
    using T = Globals::LevelType;
    const int inputs = getMainBusNumInputChannels();
    levelMeters.calculateLevel (0, buffer, 0, T::RMS, inputs);
    if (inputs >= 2)
        levelMeters.calculateLevel (1, buffer, 1, T::RMS, inputs);
    levelMeters.calculateLevel (4, buffer, 0, T::Peak, inputs);
    if (inputs >= 2)
        levelMeters.calculateLevel (5, buffer, 1, T::Peak, inputs);
    levelMeters.processLevelValue (8, buffer, 0, getTotalNumInputChannels());
    if (inputs == 2)
        levelMeters.processLevelValue (9, buffer, 1, getTotalNumInputChannels());
}

void PluginProcessor::measureInputLoudness (const juce::AudioBuffer<double>& buffer)
{
    juce::ScopedNoDenormals noDenormals;
    inputLoudnessMeter->processBlock (buffer);
}

void PluginProcessor::measureOutput (const juce::AudioBuffer<double>& buffer)
{
    measureOutputLevels (buffer);

    // Loudness with denormals flushed for its filters.
    juce::ScopedNoDenormals noDenormals;
    loudnessMeter->processBlock (buffer);
    // Load and store are two separate steps, not one atomic add. The release store makes this
    // block's loudness work visible to a reader that loads the count with acquire; prepareToPlay
    // sets the count back to zero.
    loudnessMeasuredSamples.store (loudnessMeasuredSamples.load (std::memory_order_relaxed) + buffer.getNumSamples(),
                                   std::memory_order_release);
}

// Output slots mirror the input ones: processLevelValue goes in 10 and 11, RMS in 2 and 3, and
// peak in 6 and 7, with the same channel-count conditions.
void PluginProcessor::measureOutputLevels (const juce::AudioBuffer<double>& buffer)
{
    const LevelMeters::Access access { levelMeters };
    if (! access)
        return;
    using T = Globals::LevelType;
    const int inputs = getMainBusNumInputChannels();
    levelMeters.processLevelValue (10, buffer, 0, getTotalNumInputChannels());
    if (inputs == 2)
        levelMeters.processLevelValue (11, buffer, 1, getTotalNumInputChannels());
    levelMeters.calculateLevel (2, buffer, 0, T::RMS, inputs);
    if (inputs >= 2)
        levelMeters.calculateLevel (3, buffer, 1, T::RMS, inputs);
    levelMeters.calculateLevel (6, buffer, 0, T::Peak, inputs);
    if (inputs >= 2)
        levelMeters.calculateLevel (7, buffer, 1, T::Peak, inputs);
}

// The stereo flag is true when the main input bus has two or more channels.
float PluginProcessor::getLevel (bool combined, Globals::MeasuringPoints point, Globals::LevelType type, int channel) const noexcept
{
    return levelMeters.read (combined, point, type, channel, getMainBusNumInputChannels() >= 2);
}
