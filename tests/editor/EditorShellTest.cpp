// The editor window around the panel: its size rules, the menu's actions and the about window.

#include "PanelFixture.h"
#include "editor/PluginEditor.h"
#include "presets/PresetFile.h"

using namespace editor_testing;

namespace
{
class EditorShell : public Panel
{
protected:
    std::unique_ptr<PluginEditor> open()
    {
        std::unique_ptr<PluginEditor> editor (static_cast<PluginEditor*> (processor->createEditor()));
        message_loop::runFor (150);
        return editor;
    }

    juce::String extra (const juce::String& id) { return processor->getEXTRAState (id, Globals::pEXTRATree).toString(); }

    juce::String defaultPresetText()
    {
        juce::MemoryBlock bytes;
        PresetFile::readBytes (presetFolder().getChildFile ("Default" + Globals::PresetExtention), bytes);
        auto xml = PresetFile::decode (bytes);
        return xml != nullptr ? xml->toString() : juce::String();
    }
};

bool dialogShowing (const juce::String& title)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<juce::DialogWindow*> (desktop.getComponent (i)))
            if (window->getName() == title && window->isVisible())
                return true;
    return false;
}
} // namespace

TEST_F (EditorShell, OpensAtTheStoredSizeOrTheDesignSize)
{
    struct Case { juce::var w, h; int expectedW, expectedH; };
    const Case cases[] = {
        { {}, {}, 514, 552 },
        { 0, 600, 514, 552 },
        { 771, 828, 771, 828 },
        { "-5", "20", 514, 552 },
    };
    for (const auto& c : cases)
    {
        if (! c.w.isVoid())
        {
            processor->setEXTRAState (c.w, Globals::pWindowWidth, Globals::pEXTRATree);
            processor->setEXTRAState (c.h, Globals::pWindowHeight, Globals::pEXTRATree);
        }
        auto editor = open();
        EXPECT_EQ (editor->getWidth(), c.expectedW) << c.w.toString();
        EXPECT_EQ (editor->getHeight(), c.expectedH) << c.h.toString();
        EXPECT_EQ (extra (Globals::pVersion), BRENMOOR_VERSION_STRING);
    }
}

TEST_F (EditorShell, PlacesTheMenuAndAboutWindowAndNamesKnobsToTheHost)
{
    auto editor = open();
    editor->setSize (1028, 1104);
    EXPECT_EQ (editor->getMenuButton().getBounds(), juce::Rectangle<int> (963, 5, 62, 38));
    EXPECT_EQ (editor->getAboutWindow().getBounds(), juce::Rectangle<int> (102, 276, 822, 552));

    auto& mainPanel = editor->getMainPanel();
    EXPECT_EQ (editor->getControlParameterIndex (mainPanel.saturationSlider),
               processor->getValueTreeState().getParameter (PluginProcessor::paramSaturationSlider)->getParameterIndex());
    EXPECT_EQ (editor->getControlParameterIndex (mainPanel.bypassButton), -1);
}

TEST_F (EditorShell, AboutOpensOverABlurredPictureAndClosesOnAClickElsewhere)
{
    auto editor = open();
    editor->handleMenuResult (PluginEditor::aboutItem);
    message_loop::runFor (250);
    EXPECT_TRUE (editor->getAboutWindow().isVisible());
    EXPECT_FALSE (editor->getMainPanel().isVisible());
    EXPECT_TRUE (editor->getAboutWindow().text().contains ("Brenmoor v" BRENMOOR_VERSION_STRING));

    editor->mouseDown (mouseEventOn (editor->getMainPanel()));
    message_loop::runFor (250);
    EXPECT_FALSE (editor->getAboutWindow().isVisible());
    EXPECT_TRUE (editor->getMainPanel().isVisible());
}

TEST_F (EditorShell, SetDefaultSizeStoresTheSizeInTheDefaultPresetAndTheState)
{
    auto editor = open();
    editor->setSize (771, 828);
    ASSERT_TRUE (presetFolder().getChildFile ("Default" + Globals::PresetExtention).existsAsFile());
    ASSERT_FALSE (defaultPresetText().contains (Globals::pWindowWidth));

    // A preset without the entries gets them with the size being stored.
    editor->handleMenuResult (PluginEditor::setDefaultSizeItem);
    EXPECT_TRUE (defaultPresetText().contains ("id=\"vx_korv_width\" value=\"771.0\"")) << defaultPresetText();
    EXPECT_TRUE (defaultPresetText().contains ("id=\"vx_korv_height\" value=\"828.0\""));
    EXPECT_EQ (extra (Globals::pWindowWidth), "771");
    EXPECT_EQ (extra (Globals::pWindowHeight), "828");

    // Existing entries are rewritten.
    editor->setSize (514, 552);
    editor->handleMenuResult (PluginEditor::setDefaultSizeItem);
    EXPECT_TRUE (defaultPresetText().contains ("id=\"vx_korv_width\" value=\"514.0\""));

    // No "Default", or an unreadable one: nothing is written, the state still takes the size.
    const auto deflt = presetFolder().getChildFile ("Default" + Globals::PresetExtention);
    deflt.replaceWithText ("not a preset");
    editor->setSize (600, 644);
    editor->handleMenuResult (PluginEditor::setDefaultSizeItem);
    EXPECT_EQ (deflt.loadFileAsString(), "not a preset");
    EXPECT_EQ (extra (Globals::pWindowWidth), "600");
    deflt.deleteFile();
    editor->handleMenuResult (PluginEditor::setDefaultSizeItem);
    EXPECT_FALSE (deflt.exists());
}

TEST_F (EditorShell, AMissingGuideSaysSoAndTheOthersAreUnaffected)
{
    auto editor = open();
    PluginEditor::userGuideFolder().createDirectory();
    PluginEditor::userGuideFor ("EN").replaceWithText ("%PDF-1.4");
    EXPECT_EQ (PluginEditor::userGuideFor ("JA").getFileName(), "Brenmoor User Guide-JA.pdf");

    editor->handleMenuResult (PluginEditor::japaneseGuide);
    message_loop::runFor (300);
    EXPECT_TRUE (dialogShowing ("WARNING"));
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
        if (auto* window = dynamic_cast<juce::DialogWindow*> (juce::Desktop::getInstance().getComponent (i)))
            delete window;
    message_loop::runFor (100);
}
