// The factory bank: written once into a fresh library, never over a user's file, never again
// after the user deleted one of its presets, and every preset holds the settings it names.

#include "presets/FactoryBank.h"
#include "presets/PresetFile.h"
#include "presets/PresetManager.h"
#include "utilities/Globals.h"
#include "processor/PluginProcessor.h"
#include "render/RenderTool.h"
#include "support/OwnHome.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace
{
class FactoryBankTest : public ::testing::Test
{
protected:
    void SetUp() override { library.presetFolder = PresetManager::defaultPresetFolder(); }

    juce::StringArray listed()
    {
        juce::StringArray names;
        for (const auto& f : library.sortedPresets())
            names.add (PresetManager::presetNameOf (f));
        return names;
    }

    static juce::StringArray bankNames()
    {
        juce::StringArray names;
        for (const auto& p : FactoryBank::presets())
            names.add (p.name);
        return names;
    }

    juce::File fileOf (const juce::String& name) const { return library.presetFolder.getChildFile (name + Globals::PresetExtention); }

    testing_support::OwnHome home { "bank-home" };
    PresetManager library;
};
} // namespace

TEST_F (FactoryBankTest, AFreshLibraryGetsTheBankOnceAndKeepsWhatTheUserDid)
{
    {
        PluginProcessor first;
    }
    auto expected = bankNames();
    expected.sort (true);
    expected.insert (0, "Default");
    EXPECT_EQ (listed(), expected);
    EXPECT_GE (bankNames().size(), 10);

    // The user deletes one, changes another; later instances bring neither back.
    ASSERT_TRUE (fileOf ("Tape Kiss").deleteFile());
    ASSERT_TRUE (fileOf ("Warm Bus").replaceWithText ("the user's own bytes"));
    {
        PluginProcessor second;
    }
    EXPECT_FALSE (fileOf ("Tape Kiss").exists()) << "a deleted factory preset is not recreated";
    EXPECT_EQ (fileOf ("Warm Bus").loadFileAsString(), "the user's own bytes");

    // The render tool's first use leaves the library as a first instance does, and lists it.
    std::ostringstream out, err;
    ASSERT_EQ (render_tool::run ({ "--list-presets" }, out, err, false), 0) << err.str();
    EXPECT_EQ (juce::StringArray::fromLines (juce::String (out.str()).trim()).size(), expected.size() - 1);
}

TEST_F (FactoryBankTest, AUsersFileOfTheSameNameIsNeverReplaced)
{
    // Before the first use: the user's own "warm bus" (another case) and "Loud Master".
    library.presetFolder.createDirectory();
    ASSERT_TRUE (fileOf ("warm bus").replaceWithText ("mine"));
    ASSERT_TRUE (fileOf ("Loud Master").replaceWithText ("mine too"));

    std::ostringstream out, err;
    ASSERT_EQ (render_tool::run ({ "--list-presets" }, out, err, false), 0) << err.str();
    EXPECT_EQ (fileOf ("warm bus").loadFileAsString(), "mine");
    EXPECT_EQ (fileOf ("Loud Master").loadFileAsString(), "mine too");
    int warmBuses = 0;
    for (const auto& name : listed())
        warmBuses += name.equalsIgnoreCase ("Warm Bus") ? 1 : 0;
    EXPECT_EQ (warmBuses, 1) << "only the user's";
    EXPECT_TRUE (fileOf ("Tape Kiss").existsAsFile());

    // Once they are gone, the bank still does not write its own: the names were taken.
    fileOf ("warm bus").deleteFile();
    fileOf ("Loud Master").deleteFile();
    {
        PluginProcessor later;
    }
    EXPECT_FALSE (fileOf ("Loud Master").exists());
}

TEST_F (FactoryBankTest, EveryPresetHoldsTheSettingsItNames)
{
    PluginProcessor factory (PluginProcessor::StartUp::factorySettings);
    juce::MemoryBlock factoryState;
    factory.getStateInformation (factoryState);

    juce::StringArray seen;
    for (const auto& preset : FactoryBank::presets())
    {
        SCOPED_TRACE (preset.name);
        EXPECT_FALSE (seen.contains (preset.name, true)) << "each name once";
        seen.add (preset.name);
        EXPECT_TRUE (juce::String (preset.purpose).isNotEmpty());
        EXPECT_FALSE (preset.settings.empty());

        const auto state = FactoryBank::presetState (preset, factoryState);
        const auto xml = PresetFile::decode (state);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getChildByAttribute ("id", Globals::pPresetName)->getStringAttribute ("value"), preset.name);

        PluginProcessor loaded (PluginProcessor::StartUp::factorySettings);
        loaded.setStateInformation (state.getData(), (int) state.getSize());
        auto& parameters = loaded.getValueTreeState();
        for (const auto& setting : preset.settings)
        {
            // An ID that does not exist, or a value outside the range (which the state would
            // clamp to an end), is a typo in the bank.
            auto* parameter = parameters.getParameter (setting.id);
            ASSERT_NE (parameter, nullptr) << setting.id;
            const auto range = parameters.getParameterRange (setting.id);
            EXPECT_TRUE (setting.value >= range.start && setting.value <= range.end) << setting.id << " = " << setting.value;
            EXPECT_NEAR (parameters.getRawParameterValue (setting.id)->load(), setting.value, 1e-4) << setting.id;
        }
    }
}

namespace
{
// Every file of a folder, hidden ones too, by name.
std::map<juce::String, juce::MemoryBlock> contentsOf (const juce::File& folder)
{
    std::map<juce::String, juce::MemoryBlock> files;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*"))
        f.loadFileAsData (files[f.getFileName()]);
    return files;
}
} // namespace

// The plug-in and the render tool make one and the same library, byte for byte.
TEST_F (FactoryBankTest, ThePluginAndTheRenderToolCreateTheSameLibrary)
{
    {
        PluginProcessor first;
    }
    const auto byThePlugin = contentsOf (library.presetFolder);
    ASSERT_TRUE (library.presetFolder.deleteRecursively());

    std::ostringstream out, err;
    ASSERT_EQ (render_tool::run ({ "--list-presets" }, out, err, false), 0) << err.str();
    const auto byTheTool = contentsOf (library.presetFolder);

    ASSERT_EQ (byTheTool.size(), byThePlugin.size());
    for (const auto& [name, bytes] : byThePlugin)
    {
        ASSERT_TRUE (byTheTool.count (name)) << name;
        EXPECT_EQ (byTheTool.at (name), bytes) << name;
    }
    const auto defaultPreset = PresetFile::decode (byTheTool.at ("Default" + Globals::PresetExtention));
    ASSERT_NE (defaultPreset, nullptr);
    EXPECT_EQ (defaultPreset->getChildByAttribute ("id", Globals::pPresetName)->getStringAttribute ("value"), "Default");
}

// Restoring writes back what was changed or deleted, as shipped, and only that; a factory preset
// deleted after the restore stays deleted.
TEST_F (FactoryBankTest, RestoringWritesBackTheChangedAndMissingPresetsAsShipped)
{
    {
        PluginProcessor first;
    }
    const auto shipped = contentsOf (library.presetFolder);
    juce::MemoryBlock factoryState;
    PluginProcessor (PluginProcessor::StartUp::factorySettings).getStateInformation (factoryState);

    // A saved over "Warm Bus" (other settings), a "Tape Kiss" saved unchanged but with bookkeeping
    // of its own, a deleted "Smooth Top", a changed "Default", and a preset of the user's.
    const auto withMix = [&] (const juce::String& name, double mix)
    {
        auto xml = PresetFile::decode (shipped.at (name + Globals::PresetExtention));
        xml->getChildByAttribute ("id", "vx_korv_mix_sldr")->setAttribute ("value", mix);
        return PresetFile::encode (*xml);
    };
    ASSERT_TRUE (PresetFile::writeAtomically (fileOf ("Warm Bus"), withMix ("Warm Bus", 0.25)));
    ASSERT_TRUE (PresetFile::writeAtomically (fileOf ("Default"), withMix ("Default", 0.75)));
    auto tapeKiss = PresetFile::decode (shipped.at ("Tape Kiss" + Globals::PresetExtention));
    auto* index = tapeKiss->createNewChildElement (Globals::pEXTRATree);
    index->setAttribute ("id", Globals::pPresetIndex);
    index->setAttribute ("value", 11.0);
    ASSERT_TRUE (PresetFile::writeAtomically (fileOf ("Tape Kiss"), PresetFile::encode (*tapeKiss)));
    ASSERT_TRUE (fileOf ("Smooth Top").deleteFile());
    const auto mine = withMix ("Warm Bus", 0.5);
    ASSERT_TRUE (PresetFile::writeAtomically (fileOf ("My Bus"), mine));

    juce::StringArray toRestore;
    for (const auto& preset : FactoryBank::changedOrMissing (library.presetFolder, factoryState))
        toRestore.add (preset.name);
    EXPECT_EQ (toRestore, juce::StringArray ({ "Default", "Warm Bus", "Smooth Top" })) << "the same settings are no change";

    juce::StringArray restored;
    ASSERT_TRUE (FactoryBank::restore (library.presetFolder, factoryState, restored).wasOk());
    EXPECT_EQ (restored, toRestore);
    for (const auto* name : { "Default", "Warm Bus", "Smooth Top" })
    {
        juce::MemoryBlock now;
        fileOf (name).loadFileAsData (now);
        EXPECT_EQ (now, shipped.at (juce::String (name) + Globals::PresetExtention)) << name;
    }
    juce::MemoryBlock mineNow;
    fileOf ("My Bus").loadFileAsData (mineNow);
    EXPECT_EQ (mineNow, mine) << "the user's own preset is untouched";
    EXPECT_TRUE (FactoryBank::changedOrMissing (library.presetFolder, factoryState).empty());

    // Deleted after the restore, then a new instance: it stays deleted.
    ASSERT_TRUE (fileOf ("Smooth Top").deleteFile());
    {
        PluginProcessor later;
    }
    EXPECT_FALSE (fileOf ("Smooth Top").exists());

    // Asked for by name, the deleted preset points the way back.
    {
        std::ostringstream out, err;
        EXPECT_EQ (render_tool::run ({ "--preset", "smooth top", "in.wav", "out.wav" }, out, err, false), 2);
        EXPECT_NE (err.str().find ("\"Smooth Top\" is a factory preset that was deleted or renamed: --restore-factory-presets writes it back"),
                   std::string::npos)
            << err.str();
    }

    // The render tool restores it again.
    std::ostringstream out, err;
    ASSERT_EQ (render_tool::run ({ "--restore-factory-presets" }, out, err, false), 0) << err.str();
    EXPECT_NE (out.str().find ("Smooth Top"), std::string::npos) << out.str();
    juce::MemoryBlock smoothTop;
    fileOf ("Smooth Top").loadFileAsData (smoothTop);
    EXPECT_EQ (smoothTop, shipped.at ("Smooth Top" + Globals::PresetExtention));
    out.str ({});
    ASSERT_EQ (render_tool::run ({ "--restore-factory-presets" }, out, err, false), 0) << err.str();
    EXPECT_NE (out.str().find ("nothing was written"), std::string::npos) << out.str();
}
