/*
 * Holds the factory preset bank and keeps it in a preset folder. Each preset is the plugin's
 * factory state with some parameter values overwritten and a preset name set. A hidden record file
 * lists every bank preset already installed. `install` therefore writes each preset at most once,
 * and one the user deletes is not put back. `prepareLibrary` creates the folder and a Default
 * preset before installing. `changedOrMissing` compares each shipped preset's parameter values
 * with the file on disk, and `restore` rewrites those that differ and records the whole bank.
 */
#include "FactoryBank.h"

#include "PresetFile.h"
#include "PresetManager.h"
#include "PresetName.h"
#include "utilities/Globals.h"
#include "utilities/ParameterIds.h"

#include <map>

namespace FactoryBank
{
namespace
{
// Plain values: SATURATION 0.35 shows as 35 %, MIX 0.5 as 50 %D; OS TYPE 0 VINTG, 1 INTEL,
// 2 HD; "Sat. @" 0 OUTPUT, 1 INPUT; ROUTE 0 PRE, 1 POST; switches 0 off, 1 on.
constexpr const char* drive = ParameterIds::gainIn;
constexpr const char* out = ParameterIds::mainOut;
constexpr const char* sat = ParameterIds::saturation;
constexpr const char* satAt = ParameterIds::satPosition;
constexpr const char* mix = ParameterIds::mix;
constexpr const char* route = ParameterIds::route;
constexpr const char* osType = ParameterIds::osType;
constexpr const char* mod = ParameterIds::mod;
constexpr const char* oomphOn = ParameterIds::oomphSwitch;
constexpr const char* oomph = ParameterIds::oomph;
constexpr const char* oomphAttn = ParameterIds::oomphAttn;
constexpr const char* poomphOn = ParameterIds::poomphSwitch;
constexpr const char* poomph = ParameterIds::poomph;
constexpr const char* poomphAttn = ParameterIds::poomphAttn;
constexpr const char* sweetOn = ParameterIds::sweetSwitch;
constexpr const char* sweet = ParameterIds::sweet;
constexpr const char* sweetFine = ParameterIds::sweetFine;
constexpr const char* o2On = ParameterIds::o2Switch;
constexpr const char* o2 = ParameterIds::o2;
constexpr const char* clipOn = ParameterIds::clipperSwitch;
constexpr const char* clip = ParameterIds::clipper;
constexpr const char* knee = ParameterIds::clipKnee;
constexpr const char* clipOut = ParameterIds::clipperOutGain;
} // namespace

const std::vector<Preset>& presets()
{
    // This is built once, on first call. Parameters a preset does not list keep their
    // factory-state values.
    static const std::vector<Preset> bank {
        { "Mix Bus Glue", "gentle density that holds a full mix together",
          { { drive, 1.5 }, { sat, 0.35 }, { osType, 2 }, { sweetOn, 1 }, { sweet, 10 }, { out, -4.4 } } },
        { "Mastering Glue", "a light touch for a finished master: density, a little weight and air, a safety ceiling",
          { { drive, 1.0 }, { sat, 0.25 }, { osType, 2 }, { oomphOn, 1 }, { oomph, 36 }, { oomphAttn, 20 },
            { sweetOn, 1 }, { sweet, 20 }, { clipOn, 1 }, { clip, -0.5 }, { knee, 3 }, { out, -5.3 } } },
        { "Low End Weight", "more weight below the kick and body in the bass, kept tight",
          { { sat, 0.30 }, { oomphOn, 1 }, { oomph, 38 }, { oomphAttn, 30 }, { poomphOn, 1 }, { poomph, 62 },
            { poomphAttn, 40 }, { out, -5.9 } } },
        { "Air and Presence", "presence and air on the top end without more drive",
          { { sat, 0.15 }, { sweetOn, 1 }, { sweet, 55 }, { sweetFine, 1.5 }, { out, -1.5 } } },
        { "Tape Kiss", "tape-like warmth: saturation after the low end, added harmonics, a softer top",
          { { drive, 2.0 }, { sat, 0.70 }, { satAt, 1 }, { o2On, 1 }, { o2, 25 }, { sweetOn, 1 }, { sweet, 0 },
            { sweetFine, -2.0 }, { out, -6.0 } } },
        { "Warm Bus", "warmth and body for a group or mix bus",
          { { sat, 0.50 }, { poomphOn, 1 }, { poomph, 55 }, { poomphAttn, 20 }, { o2On, 1 }, { o2, 15 }, { out, -4.8 } } },
        { "Loud Master", "a loud modern master: driven, dense, bright, the clipper taking the peaks",
          { { drive, 3.0 }, { sat, 0.60 }, { osType, 2 }, { oomphOn, 1 }, { oomph, 38 }, { oomphAttn, 25 },
            { sweetOn, 1 }, { sweet, 40 }, { clipOn, 1 }, { clip, -1.0 }, { knee, 4 }, { clipOut, -0.5 }, { out, -1.0 } } },
        { "Safety Clipper", "only the clipper: a sample-peak ceiling at -0.3 dBFS",
          { { osType, 2 }, { clipOn, 1 }, { clip, -0.3 }, { knee, 1 } } },
        { "Parallel Colour", "heavy colour blended under the dry signal, level-matched with OUT at POST",
          { { sat, 1.10 }, { o2On, 1 }, { o2, 30 }, { mix, 0.5 }, { route, 1 }, { out, -7.0 } } },
        { "Punchy Drums", "punch and density for a drum bus, the clipper shaving the hits",
          { { drive, 3.0 }, { sat, 0.80 }, { poomphOn, 1 }, { poomph, 70 }, { poomphAttn, 30 }, { clipOn, 1 },
            { clip, -2.0 }, { knee, 2 }, { out, -5.5 } } },
        { "Smooth Top", "takes the edge off a harsh mix: presence down, light saturation",
          { { sat, 0.20 }, { sweetOn, 1 }, { sweet, 0 }, { sweetFine, -3.0 }, { out, -1.8 } } },
        { "Dense Master", "thick and dense with the lighter soul voicing, for material already driven",
          { { drive, 4.0 }, { mod, 1 }, { sat, 1.00 }, { osType, 2 }, { o2On, 1 }, { o2, 20 }, { clipOn, 1 },
            { clip, -1.5 }, { knee, 4 }, { out, -4.0 } } },
    };
    return bank;
}

juce::File recordIn (const juce::File& presetFolder) { return presetFolder.getChildFile (".FactoryBank"); }

namespace
{
// The factory settings with some parameters changed and a preset name.
juce::MemoryBlock stateNamed (const juce::String& presetName, const std::vector<Setting>& settings, const juce::MemoryBlock& factoryState)
{
    // An undecodable factory state gives an empty block, and `install` then skips that preset.
    auto xml = PresetFile::decode (factoryState);
    if (xml == nullptr)
        return {};
    // Only PARAM children already in the factory state are changed. An id that is missing from it
    // is not added.
    for (const auto& setting : settings)
        for (auto* child : xml->getChildIterator())
            if (child->getTagName() == "PARAM" && child->getStringAttribute ("id") == setting.id)
                child->setAttribute ("value", setting.value);

    auto* name = xml->getChildByAttribute ("id", Globals::pPresetName);
    if (name == nullptr)
    {
        // Every state carries its name, even when the factory state has no name entry.
        name = xml->createNewChildElement (Globals::pEXTRATree);
        name->setAttribute ("id", Globals::pPresetName);
    }
    name->setAttribute ("value", presetName);
    return PresetFile::encode (*xml);
}

juce::StringArray recordedIn (const juce::File& presetFolder)
{
    juce::StringArray installed;
    installed.addLines (recordIn (presetFolder).loadFileAsString());
    // A missing record reads as empty text, so the list is empty. Blank lines, such as the one
    // after the final newline, are dropped.
    installed.removeEmptyStrings();
    return installed;
}

bool writeRecord (const juce::File& presetFolder, const juce::StringArray& installed)
{
    // One name per line, with a trailing newline, so that `recordedIn` reads the names back
    // unchanged.
    const auto text = installed.joinIntoString ("\n") + "\n";
    return PresetFile::writeAtomically (recordIn (presetFolder), juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
}

// The parameters of a preset file and their values; empty when it is not a readable preset.
std::map<juce::String, float> settingsIn (const juce::MemoryBlock& bytes)
{
    std::map<juce::String, float> settings;
    if (auto xml = PresetFile::decode (bytes))
        for (const auto* child : xml->getChildIterator())
            if (child->getTagName() == "PARAM")
                settings[child->getStringAttribute ("id")] = (float) child->getDoubleAttribute ("value");
    return settings;
}

// The file of a preset in the folder: the one of exactly that name, else one whose name is the
// same ignoring case; where it would go when there is none.
juce::File fileOf (const juce::String& name, const juce::Array<juce::File>& listed, const juce::File& presetFolder)
{
    const auto exact = presetFolder.getChildFile (name + Globals::PresetExtention);
    if (listed.contains (exact))
        return exact;
    for (const auto& file : listed)
        if (PresetName::same (PresetManager::presetNameOf (file), name))
            return file;
    return exact;
}
} // namespace

juce::MemoryBlock presetState (const Preset& preset, const juce::MemoryBlock& factoryState)
{
    return stateNamed (preset.name, preset.settings, factoryState);
}

juce::MemoryBlock defaultState (const juce::MemoryBlock& factoryState)
{
    // Default is the factory state unchanged apart from its name.
    return stateNamed ("Default", {}, factoryState);
}

juce::StringArray install (const juce::File& presetFolder, const juce::MemoryBlock& factoryState)
{
    juce::StringArray written;
    if (! presetFolder.isDirectory())
        return written;

    auto installed = recordedIn (presetFolder);
    // The record is rewritten only if this pass adds names to it.
    const auto before = installed.size();

    PresetManager library;
    library.presetFolder = presetFolder;
    juce::StringArray existing;
    for (const auto& file : library.listPresetFiles())
        existing.add (PresetName::key (PresetManager::presetNameOf (file)));

    for (const auto& preset : presets())
    {
        if (installed.contains (preset.name))
            continue;
        // A file of the user's with this name stands; the bank's preset is then never written.
        if (! existing.contains (PresetName::key (preset.name)))
        {
            const auto state = presetState (preset, factoryState);
            const auto file = presetFolder.getChildFile (juce::String (preset.name) + Globals::PresetExtention);
            if (state.isEmpty() || ! PresetFile::writeAtomically (file, state))
                continue;
            written.add (preset.name);
        }
        // A preset whose name the user already uses is recorded too, so it is not written later
        // either.
        installed.add (preset.name);
    }

    if (installed.size() != before)
        writeRecord (presetFolder, installed);
    return written;
}

juce::Result prepareLibrary (const juce::File& presetFolder, const juce::MemoryBlock& factoryState)
{
    if (presetFolder.existsAsFile())
        return juce::Result::fail ("the preset folder " + presetFolder.getFullPathName() + " is a file, not a folder");
    if (! presetFolder.isDirectory())
        if (auto made = presetFolder.createDirectory(); made.failed())
            return juce::Result::fail ("cannot create the preset folder " + presetFolder.getFullPathName() + ": "
                                       + made.getErrorMessage().toLowerCase());

    PresetManager library;
    library.presetFolder = presetFolder;
    bool hasDefault = false;
    for (const auto& file : library.listPresetFiles())
        hasDefault = hasDefault || PresetManager::isDefaultPreset (file);
    if (! hasDefault)
        if (auto written = PresetFile::write (presetFolder.getChildFile ("Default" + Globals::PresetExtention), defaultState (factoryState));
            written.failed())
            return juce::Result::fail ("cannot write the Default preset: " + written.getErrorMessage());

    // Failures to write bank presets do not fail the preparation; they are retried on the next
    // install.
    install (presetFolder, factoryState);
    return juce::Result::ok();
}

std::vector<Restorable> changedOrMissing (const juce::File& presetFolder, const juce::MemoryBlock& factoryState)
{
    PresetManager library;
    library.presetFolder = presetFolder;
    const auto listed = library.listPresetFiles();

    std::vector<Restorable> factory;
    // Default is checked along with the 12 bank presets.
    factory.push_back ({ "Default", {}, defaultState (factoryState) });
    for (const auto& preset : presets())
        factory.push_back ({ preset.name, {}, presetState (preset, factoryState) });

    std::vector<Restorable> result;
    for (auto& preset : factory)
    {
        preset.file = fileOf (preset.name, listed, presetFolder);
        juce::MemoryBlock bytes;
        // A file that cannot be read, cannot be decoded or has no parameters counts as changed,
        // and so does one whose values differ.
        const bool asShipped = PresetFile::readBytes (preset.file, bytes) && settingsIn (bytes) == settingsIn (preset.contents)
                               && ! settingsIn (bytes).empty();
        if (! asShipped)
            result.push_back (std::move (preset));
    }
    return result;
}

juce::Result restore (const juce::File& presetFolder, const juce::MemoryBlock& factoryState, juce::StringArray& restored)
{
    if (! presetFolder.isDirectory())
        if (auto made = presetFolder.createDirectory(); made.failed())
            return juce::Result::fail ("cannot create the preset folder " + presetFolder.getFullPathName() + ": "
                                       + made.getErrorMessage().toLowerCase());

    for (const auto& preset : changedOrMissing (presetFolder, factoryState))
    {
        // The first failed write stops the restore. Presets written before it stay written and
        // listed in `restored`.
        if (auto written = PresetFile::write (preset.file, preset.contents); written.failed())
            return juce::Result::fail ("\"" + preset.name + "\" was not restored: " + written.getErrorMessage());
        restored.add (preset.name);
    }

    // Every preset of the bank is in the folder now: one deleted from here on stays deleted.
    auto installed = recordedIn (presetFolder);
    for (const auto& preset : presets())
        installed.addIfNotAlreadyThere (preset.name);
    // The record is written only when a name was added to it.
    if (installed != recordedIn (presetFolder) && ! writeRecord (presetFolder, installed))
        return juce::Result::fail ("the record of the installed factory presets could not be written");
    return juce::Result::ok();
}
} // namespace FactoryBank
