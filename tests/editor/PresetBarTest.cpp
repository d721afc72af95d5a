// The preset bar on a real processor and a real library: the stored position, loading on choice,
// stepping, the red dot, save over the selected preset, save as.

#include "PanelFixture.h"
#include "presets/PresetFile.h"

#include <sys/stat.h>

using namespace editor_testing;
using P = PluginProcessor;

namespace
{
class PresetBar : public Panel
{
protected:
    // Four presets beside "Default", each with its own mix.
    void writeLibrary()
    {
        for (const auto& [name, mix] : { std::pair<const char*, float> { "Alpha", 0.1f }, { "Bravo", 0.2f }, { "Charlie", 0.3f }, { "Delta", 0.4f } })
        {
            set (P::paramMixSlider, mix);
            juce::MemoryBlock state;
            processor->getStateInformation (state);
            PresetFile::writeAtomically (presetFolder().getChildFile (juce::String (name) + Globals::PresetExtention), state);
        }
        set (P::paramMixSlider, 0.0f);
    }

    // A new panel on the same processor, as when the editor is opened again.
    PresetManagerGui& reopen()
    {
        panel.reset();
        panel = std::make_unique<PluginGUI> (*processor);
        panel->setSize (514, 552);
        message_loop::runFor (100);
        return panel->getPresetBar();
    }

    juce::File file (const char* name) const { return presetFolder().getChildFile (juce::String (name) + Globals::PresetExtention); }
};

bool alertShowing()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0;
}
} // namespace

TEST_F (PresetBar, ReopeningSelectsTheStoredPositionWithoutTouchingAParameter)
{
    writeLibrary();
    // A project saved with "Charlie" loaded: its position and its name.
    processor->setEXTRAState (juce::var (3), Globals::pPresetIndex, Globals::pEXTRATree);
    processor->setEXTRAState ("Charlie", Globals::pPresetName, Globals::pEXTRATree);
    set (P::paramMixSlider, 0.77f);
    auto& bar = reopen();
    EXPECT_EQ (bar.getPresetBox().getSelectedItemIndex(), 3);
    EXPECT_EQ (bar.getPresetBox().getText(), "Charlie");
    EXPECT_FLOAT_EQ (get (P::paramMixSlider), 0.77f) << "opening the editor loads nothing";
}

TEST_F (PresetBar, ChoosingLoadsAndSteppingStopsAtTheEnds)
{
    writeLibrary();
    auto& bar = reopen();
    auto& box = bar.getPresetBox();

    // Opening the menu arms loading; the choice loads.
    bar.getComboLookAndFeel().userHasInteracted = 1;
    box.setSelectedItemIndex (2, juce::sendNotificationSync);
    message_loop::runFor (50);
    EXPECT_FLOAT_EQ (get (P::paramMixSlider), 0.2f);

    bar.getNextButton().triggerClick();
    message_loop::runFor (100);
    EXPECT_EQ (box.getSelectedItemIndex(), 3);
    EXPECT_FLOAT_EQ (get (P::paramMixSlider), 0.3f);

    box.setSelectedItemIndex (4, juce::sendNotificationSync);
    message_loop::runFor (50);
    bar.getNextButton().triggerClick();
    message_loop::runFor (100);
    EXPECT_EQ (box.getSelectedItemIndex(), 4) << "next on the last entry does nothing";

    box.setSelectedItemIndex (0, juce::sendNotificationSync);
    message_loop::runFor (50);
    bar.getPreviousButton().triggerClick();
    message_loop::runFor (100);
    EXPECT_EQ (box.getSelectedItemIndex(), 0) << "previous on the first entry does nothing";
}

TEST_F (PresetBar, TheRedDotFollowsChangesAndClearsOnLoadAndSave)
{
    writeLibrary();
    auto& bar = reopen();
    bar.getComboLookAndFeel().userHasInteracted = 1;
    bar.getPresetBox().setSelectedItemIndex (1, juce::sendNotificationSync);
    message_loop::runFor (50);
    EXPECT_FALSE (bar.isRedDotShown());

    set (P::paramMixSlider, 0.55f);
    processor->timerCallback (0); // the processor's 400 ms timer
    EXPECT_TRUE (bar.isRedDotShown());

    bar.getSaveButton().triggerClick();
    message_loop::runFor (100);
    EXPECT_FALSE (bar.isRedDotShown());
    juce::MemoryBlock saved;
    ASSERT_TRUE (PresetFile::readBytes (file ("Alpha"), saved));
    auto xml = PresetFile::decode (saved);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->toString().contains ("value=\"0.55")) << "saved over the selected preset";
}

TEST_F (PresetBar, SaveAsIntoTheFolderSelectsTheNewEntry)
{
    writeLibrary();
    auto& bar = reopen();
    set (P::paramMixSlider, 0.66f);
    bar.saveAs (file ("Bus Glue"));
    message_loop::runFor (100);
    const auto& files = bar.getPresetFiles();
    ASSERT_EQ (files.size(), 6);
    EXPECT_EQ (files[3].getFileName(), "Bus Glue.KorvPreset") << "in its sorted place";
    EXPECT_EQ (bar.getPresetBox().getSelectedItemIndex(), 3);
    EXPECT_FLOAT_EQ (get (P::paramMixSlider), 0.66f);
    EXPECT_FALSE (bar.isRedDotShown());
}

TEST_F (PresetBar, ASaveThatCannotWriteSaysSoAndKeepsTheFileAndTheRedDot)
{
    writeLibrary();
    auto& bar = reopen();
    bar.getComboLookAndFeel().userHasInteracted = 1;
    bar.getPresetBox().setSelectedItemIndex (1, juce::sendNotificationSync);
    message_loop::runFor (50);
    ASSERT_EQ (chmod (file ("Alpha").getFullPathName().toRawUTF8(), 0444), 0);
    juce::MemoryBlock before;
    file ("Alpha").loadFileAsData (before);

    set (P::paramMixSlider, 0.9f);
    processor->timerCallback (0);
    bar.getSaveButton().triggerClick();
    message_loop::runFor (200);

    juce::MemoryBlock after;
    file ("Alpha").loadFileAsData (after);
    EXPECT_EQ (after, before);
    EXPECT_TRUE (bar.isRedDotShown());
    EXPECT_TRUE (alertShowing()) << "\"Error whilst saving\" is shown";
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    message_loop::runFor (100);
}
