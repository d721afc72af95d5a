#pragma once

// The render tool's command line.

#include "ParameterAssignment.h"

#include <juce_core/juce_core.h>

#include <vector>

struct RenderOptions
{
    enum class Action
    {
        render,
        help,
        listParameters,
        listPresets
    };

    Action action = Action::render;
    juce::File input, output;
    juce::File stateFile;           // --state
    juce::String presetName;        // --preset
    std::vector<ParameterAssignment> assignments;
    int blockSize = 512;
    bool floatOutput = false;       // 32-bit float instead of 24-bit
    bool alignLatency = false;      // remove the reported latency
    bool quiet = false;             // no progress bar

    static constexpr int maxBlockSize = 65536;

    // Fails with a one-line message on a bad command line.
    static juce::Result parse (const juce::StringArray& arguments, RenderOptions& options);
    static juce::String usage();
};
