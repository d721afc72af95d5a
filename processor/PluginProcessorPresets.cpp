// Start-up from the preset library: the folder gets its "Default" preset and the factory bank on
// first use; every new instance begins with the "Default" preset (or the preset its state names),
// and the A/B snapshots begin as that state.

#include "PluginProcessor.h"
#include "utilities/StateNumber.h"
#include "presets/FactoryBank.h"
#include "presets/PresetFile.h"
#include "presets/PresetName.h"

void PluginProcessor::restoreStartUpPreset()
{
    auto& library = presetManager;
    FactoryBank::prepareLibrary (library.presetFolder, factoryState);

    auto files = library.fillTheFileArray ({});
    files = library.pushTheDefaultToTop (files);
    files = library.sortThePresetsAlphabetically (files);
    files = library.updateIndicesAndNames (files);

    // The stored position; without one (or with text that is not a number) the first, "Default".
    const auto stored = StateNumber::finiteValue (getEXTRAState (Globals::pPresetIndex, Globals::pEXTRATree)).value_or (0.0);
    const int index = stored >= 0.0 && stored < (double) files.size() ? (int) stored : -1;
    if (juce::isPositiveAndBelow (index, files.size()))
    {
        juce::MemoryBlock bytes;
        if (PresetFile::readBytes (files.getReference (index), bytes))
            setStateInformation (bytes.getData(), (int) bytes.getSize());
    }

    takeTheStartUpSnapshots();
}

void PluginProcessor::takeTheStartUpSnapshots()
{
    for (auto& snapshot : abStates)
        getStateInformation (snapshot);
    abIndex = 0;
}

void PluginProcessor::loadPresetAsEdit (const juce::MemoryBlock& bytes, const juce::String& name)
{
    editHistory.runAsOneStep ([&] { loadPresetPlaced (bytes, name); });
}

void PluginProcessor::loadPresetPlaced (const juce::MemoryBlock& bytes, const juce::String& name)
{
    loadStateAsEdit (bytes.getData(), (int) bytes.getSize());

    // As the editor's list leaves it: the preset's name and position in the library, and
    // nothing modified since.
    const auto files = presetManager.scan();
    for (int i = 0; i < files.size(); ++i)
    {
        if (PresetName::same (PresetManager::presetNameOf (files.getReference (i)), name))
        {
            setEXTRAState (juce::var (i), Globals::pPresetIndex, Globals::pEXTRATree);
            break;
        }
    }
    setEXTRAState (name, Globals::pPresetName, Globals::pEXTRATree);
    setEXTRAState (juce::var (0), Globals::pRedDotState, Globals::pEXTRATree);
    redDot.store (false);
}
