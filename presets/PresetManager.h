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

    juce::Array<juce::File> fillTheFileArray (juce::Array<juce::File> files);
    juce::Array<juce::File> pushTheDefaultToTop (juce::Array<juce::File> files);
    juce::Array<juce::File> sortThePresetsAlphabetically (juce::Array<juce::File> files);
    juce::Array<juce::File> parseAndChangeTheIndexNumOFPresets (juce::Array<juce::File> files);
    juce::Array<juce::File> setPresetNames (juce::Array<juce::File> files);

    // The listing in browser order, without rewriting anything.
    juce::Array<juce::File> sortedPresets();

    juce::File presetFolder;
};
