#pragma once

// The preset library: the files of the preset folder, "Default" first and the rest sorted by name,
// with each file's own position and name written into it.

#include <juce_core/juce_core.h>

class PresetManager
{
public:
    // Stavrel/Brenmoor/Presets below the all-users documents folder (macOS, Windows) or, where
    // users cannot write there (Linux: /opt), below the user's documents folder.
    static juce::File defaultPresetFolder();

    // The preset name of a file: its name without the preset extension.
    static juce::String presetNameOf (const juce::File& file);
    static bool isDefaultPreset (const juce::File& file);

    // Removes the resource-fork companions ("._Name" files holding no preset) that other file
    // systems leave, then appends the folder's presets in listing order (hidden files and blank
    // names never: the list could not show them).
    juce::Array<juce::File> fillTheFileArray (juce::Array<juce::File> files);
    juce::Array<juce::File> pushTheDefaultToTop (juce::Array<juce::File> files);
    juce::Array<juce::File> sortThePresetsAlphabetically (juce::Array<juce::File> files);
    juce::Array<juce::File> parseAndChangeTheIndexNumOFPresets (juce::Array<juce::File> files);
    juce::Array<juce::File> setPresetNames (juce::Array<juce::File> files);

    // Both bookkeeping elements in one pass: each file is read once and written only when its
    // bytes change. The same files result as from the index pass followed by the names pass.
    juce::Array<juce::File> updateIndicesAndNames (juce::Array<juce::File> files);

    // A full scan: list, "Default" first, sort, then the bookkeeping.
    juce::Array<juce::File> scan();

    // The presets of the folder, unsorted, changing nothing (no file removed or rewritten).
    juce::Array<juce::File> listPresetFiles() const;
    // The listing in browser order, changing nothing.
    juce::Array<juce::File> sortedPresets();

    juce::File presetFolder;
};
