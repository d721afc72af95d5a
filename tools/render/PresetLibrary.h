#pragma once

// The preset library as the render tool reads it: without changing a file (only the plug-in's own
// scan rewrites presets), saying what is wrong with it when it cannot be read, and finding a
// preset by its name as a person types it (any Unicode normal form, any case when that is not
// ambiguous).

#include <juce_core/juce_core.h>

class PresetLibrary
{
public:
    explicit PresetLibrary (juce::File folder);

    const juce::File& folder() const noexcept { return presetFolder; }

    // Why the library cannot be read (the folder is a file, cannot be created or listed); ok when
    // it can, or when it does not exist yet.
    juce::Result problem() const;

    // The presets in the plug-in's order, changing nothing.
    juce::Array<juce::File> presets() const;

    // The "Default" preset's file, when there is one.
    juce::File defaultPreset() const;

    // Reads a preset's bytes; fails with the reason ("permission denied", "not a Brenmoor preset").
    static juce::Result read (const juce::File& preset, juce::MemoryBlock& bytes);

    // The preset a typed name means; fails naming the closest names when none matches.
    juce::Result find (const juce::String& typed, juce::File& found) const;

    // Creates the folder, its "Default" preset (holding `factoryState`) and the factory bank when
    // they are missing, as a first plug-in instance does; nothing else is written.
    juce::Result create (const juce::MemoryBlock& factoryState) const;

    // Unicode NFC: "Wa\u0308rme" and "W\u00e4rme" are the same name.
    static juce::String normalised (const juce::String& name);

private:
    juce::File presetFolder;
};
