#pragma once

// The factory bank: a dozen presets for real jobs on mix and master buses, written into the
// preset folder beside "Default" on first use. They are ordinary preset files, so the editor's
// list, hosts and the render tool treat them as any other. A file of the same name is never
// replaced, and a factory preset the user deleted is never written again: a hidden record in the
// folder lists what was installed. Restoring writes "Default" and the bank back as shipped, on
// the user's request.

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

// "Default" as a new library holds it: the factory settings under the name "Default".
juce::MemoryBlock defaultState (const juce::MemoryBlock& factoryState);

// A library's first use, the same from the plug-in and the render tool: the folder is created,
// "Default" written when the folder has none, and the bank installed. Says what kept the folder
// or "Default" from being made.
juce::Result prepareLibrary (const juce::File& presetFolder, const juce::MemoryBlock& factoryState);

// A factory preset ("Default" or one of the bank) and what restoring it writes where.
struct Restorable
{
    juce::String name;
    juce::File file;            // its file in the folder, whatever the case of its name, or where it goes
    juce::MemoryBlock contents; // the factory contents
};

// "Default" and the bank's presets whose file is missing or holds other settings than shipped,
// "Default" first, then in the bank's order.
std::vector<Restorable> changedOrMissing (const juce::File& presetFolder, const juce::MemoryBlock& factoryState);

// Writes those presets back with their factory contents and records the whole bank as installed,
// so that a preset deleted afterwards stays deleted. Presets of other names are not touched.
// Fails at the first preset that cannot be written, saying why; `restored` holds those written.
juce::Result restore (const juce::File& presetFolder, const juce::MemoryBlock& factoryState, juce::StringArray& restored);
} // namespace FactoryBank
