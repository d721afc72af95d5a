#pragma once

// A processor with chosen settings, settled and ready to run a signal through in blocks, with its
// drift on a seeded generator and a clock that moves only with the blocks.

#include "support/ProcessorFixture.h"

#include <utility>
#include <vector>

namespace testing_support
{
using Settings = std::vector<std::pair<const juce::String*, float>>;

// A processor with the given settings, prepared twice so that the dry delay lands at once (the
// first preparation glides to it over a second), and past the first block's gain fade-in.
struct Chain
{
    Chain (const Settings& settings, double rate = 48000.0, int block = 256, int channels = 2)
        : blockSize (block)
    {
        processor.setDriftSource (&clock);
        setChannels (processor, channels);
        for (const auto& [id, value] : settings)
            setPlain (processor, *id, value);
        processor.prepareToPlay (rate, block);
        processor.prepareToPlay (rate, block);
        juce::AudioBuffer<double> warmUp (channels, block);
        warmUp.clear();
        juce::MidiBuffer midi;
        processor.processBlock (warmUp, midi);
    }

    // Runs `input` through in blocks and returns the output.
    juce::AudioBuffer<double> run (const juce::AudioBuffer<double>& input, bool hostBypass = false)
    {
        auto out = input;
        juce::MidiBuffer midi;
        for (int start = 0; start < input.getNumSamples(); start += blockSize)
        {
            const int n = juce::jmin (blockSize, input.getNumSamples() - start);
            juce::AudioBuffer<double> piece (out.getArrayOfWritePointers(), out.getNumChannels(), start, n);
            clock.advance (5);
            if (hostBypass)
                processor.processBlockBypassed (piece, midi);
            else
                processor.processBlock (piece, midi);
        }
        return out;
    }

    int blockSize;
    ManualClockDriftSource clock;
    PluginProcessor processor;
};
} // namespace testing_support
