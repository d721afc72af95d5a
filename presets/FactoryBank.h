#pragma once

// The factory bank: a dozen presets for real jobs on mix and master buses, written into the
// preset folder beside "Default" on first use. They are ordinary preset files, so the editor's
// list, hosts and the render tool treat them as any other. A file of the same name is never
// replaced, and a factory preset the user deleted is never written again: a hidden record in the
// folder lists what was installed.

#include <juce_core/juce_core.h>

#include <vector>

namespace FactoryBank
{
struct Setting
{
    const char* id;
    double value; // in the parameter's own units, as the state stores it
};

struct Preset
{
    const char* name;
    const char* purpose;
    std::vector<Setting> settings; // everything else stays at the factory settings
};

const std::vector<Preset>& presets();

// The hidden file in a preset folder that lists the bank's presets already installed there.
juce::File recordIn (const juce::File& presetFolder);

// A preset's file: the factory state with the preset's settings and its name.
juce::MemoryBlock presetState (const Preset& preset, const juce::MemoryBlock& factoryState);

// Writes into an existing preset folder each preset of the bank that was never installed there
// and has no file of its name (any case), and records them. A preset that could not be written
// is tried again next time. Returns the names written.
juce::StringArray install (const juce::File& presetFolder, const juce::MemoryBlock& factoryState);
} // namespace FactoryBank
