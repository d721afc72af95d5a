/*
 * Writes the factory bank's install record into a preset folder, listing every factory preset
 * name, so the bank counts as installed.
 */
#include "PresetFolders.h"

#include "presets/FactoryBank.h"

namespace testing_support
{
void withoutTheFactoryBank (const juce::File& presetFolder)
{
    presetFolder.createDirectory();
    juce::StringArray names;
    for (const auto& preset : FactoryBank::presets())
        names.add (preset.name);
    // One name per line, ending with a newline.
    FactoryBank::recordIn (presetFolder).replaceWithText (names.joinIntoString ("\n") + "\n");
}
} // namespace testing_support
