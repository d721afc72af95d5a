#pragma once

// The render tool's command line.

#include "ParameterAssignment.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

struct RenderOptions
{
    enum class Action
    {
        render,
        help,
        version,
        listParameters,
        listPresets,
        restoreFactoryPresets
    };

    Action action = Action::render;
    juce::StringArray inputs;       // paths as given; "-" is standard input
    juce::String output;            // a file, "-", a device or FIFO, or a folder for several inputs
    bool outputIsFolder = false;
    juce::File stateFile;           // --state
    juce::String presetName;        // --preset
    bool factory = false;           // --factory
    std::vector<ParameterAssignment> assignments;
    int blockSize = 512;
    bool blockSizeGiven = false;
    std::optional<juce::int64> seed;
    bool raw = false;
    int bits = 0;                   // 0: as the input; 8, 16, 24, or 32 for float
    bool dither = true;
    juce::String format;            // --format
    bool acceptTruncated = false;
    bool matchLoudness = false;          // --match-loudness
    std::optional<double> targetLufs;    // --target-lufs
    std::optional<double> ceilingDbtp;   // --ceiling (default -1 with either of the two)
    bool report = false, json = false;
    bool jsonArray = false;         // --json-array: one JSON document instead of JSON Lines
    int jobs = 0;                   // files rendered at once; 0: one per core
    bool quiet = false;

    static constexpr int maxBlockSize = 65536;

    // Fails with a one-line message on a bad command line.
    static juce::Result parse (const juce::StringArray& arguments, RenderOptions& options);
    static juce::String usage();
};
