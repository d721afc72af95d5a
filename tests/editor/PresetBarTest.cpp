// The preset bar on a real processor and a real library: the stored position, loading on choice,
// stepping, the red dot, save over the selected preset, save as, A/B, the menu and the name's
// font.

#include "PanelFixture.h"
#include "looks/FontFallback.h"
#include "presets/PresetFile.h"

#include <set>

#include <sys/stat.h>
#include <unistd.h>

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

    // Loads the preset at `index` as a choice in the menu does, then changes the mix: the red dot
    // is on.
    void loadThenChange (PresetManagerGui& bar, int index, float mix)
    {
        bar.getComboLookAndFeel().userHasInteracted = 1;
        bar.getPresetBox().setSelectedItemIndex (index, juce::sendNotificationSync);
        message_loop::runFor (50);
        set (P::paramMixSlider, mix);
        processor->timerCallback (0); // the processor's 400 ms timer
    }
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
    message_loop::runFor (300); // the editor tells the host of the saved state
    processor->timerCallback (0);
    EXPECT_FALSE (bar.isRedDotShown()) << "telling the host is no edit";
    juce::MemoryBlock saved;
    ASSERT_TRUE (PresetFile::readBytes (file ("Alpha"), saved));
    auto xml = PresetFile::decode (saved);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->toString().contains ("value=\"0.55")) << "saved over the selected preset";
}

TEST_F (PresetBar, SavingIsNoEditAndLeavesUndoAndRedoAsTheyWere)
{
    writeLibrary();
    auto& bar = reopen();
    bar.getComboLookAndFeel().userHasInteracted = 1;
    bar.getPresetBox().setSelectedItemIndex (1, juce::sendNotificationSync);
    message_loop::runFor (50);

    auto& mix = panel->slider ("mix");
    {
        const juce::Slider::ScopedDragNotification drag (mix);
        mix.setValue (0.6, juce::sendNotificationSync);
    }
    auto& history = processor->getEditHistory();
    const auto steps = history.numUndoSteps();
    ASSERT_TRUE (history.undo());

    // Saving tells the host the state changed (through the hidden info-dump switch): no step.
    bar.getSaveButton().triggerClick();
    message_loop::runFor (300);
    EXPECT_EQ (history.numUndoSteps(), steps - 1);
    ASSERT_TRUE (history.redo()) << "the save took the redo away";
    EXPECT_NEAR (get (P::paramMixSlider), 0.6f, 1e-6f);
}

TEST_F (PresetBar, UndoAndRedoCarryThePresetsNameAndDotWithTheValues)
{
    writeLibrary();
    auto& bar = reopen();
    auto& history = processor->getEditHistory();
    const auto shown = [&] { return std::pair { bar.getPresetBox().getText(), bar.isRedDotShown() }; };
    using Shown = std::pair<juce::String, bool>;

    // An edit after a load, undone: the preset's own settings again, so no dot.
    bar.getComboLookAndFeel().userHasInteracted = 1;
    bar.getPresetBox().setSelectedItemIndex (1, juce::sendNotificationSync);
    message_loop::runFor (50);
    auto& mix = panel->slider ("mix");
    {
        const juce::Slider::ScopedDragNotification drag (mix);
        mix.setValue (0.55, juce::sendNotificationSync);
    }
    processor->timerCallback (0); // the processor's 400 ms timer lights the dot
    EXPECT_EQ (shown(), (Shown { "Alpha", true }));
    ASSERT_TRUE (history.undo());
    bar.showPresetOfState();
    EXPECT_EQ (shown(), (Shown { "Alpha", false }));
    ASSERT_TRUE (history.redo());
    bar.showPresetOfState();
    EXPECT_EQ (shown(), (Shown { "Alpha", true }));

    // A load undone: the settings, the name and the dot of before, so that SAVE cannot write the
    // old settings into the preset just loaded; redone: the preset again, unmodified.
    bar.getPresetBox().setSelectedItemIndex (3, juce::sendNotificationSync);
    message_loop::runFor (50);
    EXPECT_EQ (shown(), (Shown { "Charlie", false }));
    ASSERT_TRUE (history.undo());
    bar.showPresetOfState();
    processor->timerCallback (0);
    EXPECT_EQ (shown(), (Shown { "Alpha", true }));
    EXPECT_NEAR (get (P::paramMixSlider), 0.55f, 1e-6f);
    ASSERT_TRUE (history.redo());
    bar.showPresetOfState();
    processor->timerCallback (0);
    EXPECT_EQ (shown(), (Shown { "Charlie", false }));
    EXPECT_NEAR (get (P::paramMixSlider), 0.3f, 1e-6f);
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
    message_loop::runFor (300);
    processor->timerCallback (0);
    EXPECT_FALSE (bar.isRedDotShown());
}

// The name typed is the preset's name: the extension is added when it is missing, and the new
// preset is listed, selected and shown under that name.
TEST_F (PresetBar, SaveAsWithAPlainNameAddsTheExtension)
{
    writeLibrary();
    auto& bar = reopen();
    for (const juce::String typed : { juce::String ("Glue"), juce::String (juce::CharPointer_UTF8 ("Glue \xc3\x84rger \xe2\x80\x93 \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xe2\x9c\x93")),
                                      juce::String ("Mix 1.5 final"), juce::String ("Bus.v2"), juce::String ("Named.KorvPreset") })
    {
        SCOPED_TRACE (typed);
        bar.saveAs (presetFolder().getChildFile (typed));
        message_loop::runFor (50);
        const auto name = typed.upToLastOccurrenceOf (".KorvPreset", false, false);
        const auto saved = presetFolder().getChildFile (name + Globals::PresetExtention);
        EXPECT_TRUE (saved.existsAsFile());
        EXPECT_FALSE (presetFolder().getChildFile (name).exists()) << "no file without the extension";
        EXPECT_EQ (bar.getPresetBox().getText(), name);
        EXPECT_TRUE (bar.getPresetFiles().contains (saved));
        EXPECT_EQ (processor->getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString(), name);
    }
}

// Saving as the name of a preset that exists asks first: cancelling keeps the file as it was.
TEST_F (PresetBar, SaveAsOverAPresetAsksBeforeReplacingIt)
{
    writeLibrary();
    auto& bar = reopen();
    juce::MemoryBlock before;
    file ("Bravo").loadFileAsData (before);
    set (P::paramMixSlider, 0.75f);

    const auto answer = [] (int button)
    {
        auto* alert = dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
        ASSERT_NE (alert, nullptr) << "a question is shown";
        alert->exitModalState (button);
        message_loop::runFor (100);
    };

    bar.saveAs (presetFolder().getChildFile ("Bravo")); // typed without the extension
    message_loop::runFor (100);
    answer (0); // Cancel
    juce::MemoryBlock after;
    file ("Bravo").loadFileAsData (after);
    EXPECT_EQ (after, before);

    bar.saveAs (file ("Bravo"));
    message_loop::runFor (100);
    answer (1); // Replace
    after.reset();
    file ("Bravo").loadFileAsData (after);
    EXPECT_NE (after, before);
    auto xml = PresetFile::decode (after);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->toString().contains ("value=\"0.75\"")) << "replaced with the settings now";
    EXPECT_EQ (bar.getPresetBox().getText(), "Bravo");
}

namespace
{
// Answers the "Replace Preset" question (0 Cancel, 1 Replace); false when none is shown.
bool answerQuestion (int button)
{
    auto* alert = dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
    if (alert == nullptr || alert->getName() != "Replace Preset")
        return false;
    alert->exitModalState (button);
    message_loop::runFor (100);
    return true;
}

void closeMessages()
{
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    message_loop::runFor (50);
}

// The value of an EXTRA element of a preset file.
juce::String extraIn (const juce::File& preset, const juce::String& id)
{
    juce::MemoryBlock bytes;
    if (! PresetFile::readBytes (preset, bytes))
        return "(unreadable)";
    auto xml = PresetFile::decode (bytes);
    for (auto* child : xml->getChildIterator())
        if (child->getStringAttribute ("id") == id)
            return child->getStringAttribute ("value");
    return "(none)";
}

// While it lives, the test runs as a user without root's right to write anywhere.
class WithoutRootsRights
{
public:
    WithoutRootsRights() : wasRoot (geteuid() == 0)
    {
        if (wasRoot)
            EXPECT_EQ (seteuid (65534), 0);
    }
    ~WithoutRootsRights()
    {
        if (wasRoot)
            EXPECT_EQ (seteuid (0), 0);
    }

private:
    bool wasRoot;
};
} // namespace

// Save As through the code right behind the dialog, after loading a preset and changing a knob:
// a name the list cannot show is refused and changes nothing; a name of a preset that exists in
// another case replaces that preset under its own name; a saved preset is selected and clean.
TEST_F (PresetBar, SaveAsChecksTheNameAndChangesNothingUnlessItWrote)
{
    writeLibrary();
    auto& bar = reopen();
    const auto longName = juce::String::repeatedString ("Long ", 40);
    struct Case
    {
        juce::String typed;   // the name in the dialog; empty: the folder itself
        bool replaces;        // a question comes, answered Replace
        const char* written;  // the preset written and then selected, or nullptr
        const char* notice;   // what a refusal says
    };
    const Case cases[] = {
        { "Glue", false, "Glue", nullptr },
        { ".x", false, nullptr, "hidden" },
        { "a/b", false, nullptr, "\"/\"" },
        { "", false, nullptr, "needs a name" },
        { "   ", false, nullptr, "needs a name" },
        { "Trail ", false, "Trail", nullptr },
        { "default", true, "Default", nullptr },
        { "alpha", true, "Alpha", nullptr },
        { longName, false, nullptr, "120" },
        { juce::CharPointer_UTF8 ("Warm \xf0\x9f\x94\xa5 Bus"), false, "Warm \xf0\x9f\x94\xa5 Bus", nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("typed '" + c.typed + "'");
        loadThenChange (bar, 3, 0.66f);
        ASSERT_EQ (bar.getPresetBox().getText(), "Charlie");
        ASSERT_TRUE (bar.isRedDotShown());
        const auto filesBefore = presetFolder().getNumberOfChildFiles (juce::File::findFiles);
        const auto listBefore = bar.getPresetFiles();

        bar.saveAs (c.typed.isEmpty() ? presetFolder() : presetFolder().getChildFile (c.typed));
        message_loop::runFor (50);
        EXPECT_EQ (answerQuestion (1), c.replaces) << "a question only for a preset that exists";

        EXPECT_FLOAT_EQ (get (P::paramMixSlider), 0.66f) << "the live settings never change";
        if (c.written != nullptr)
        {
            const auto name = juce::String (juce::CharPointer_UTF8 (c.written));
            const auto file = presetFolder().getChildFile (name + Globals::PresetExtention);
            EXPECT_EQ (presetFolder().getNumberOfChildFiles (juce::File::findFiles), filesBefore + (c.replaces ? 0 : 1));
            EXPECT_EQ (extraIn (file, Globals::pPresetName), name);
            EXPECT_NEAR (extraIn (file, "vx_korv_mix_sldr").getFloatValue(), 0.66f, 1e-6f);
            EXPECT_NE (extraIn (file, Globals::pRedDotState), "1") << "saved clean";
            EXPECT_EQ (bar.getPresetBox().getText(), name);
            EXPECT_EQ (bar.getPresetFiles()[bar.getPresetBox().getSelectedItemIndex()], file);
            EXPECT_EQ (processor->getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString(), name);
            EXPECT_FALSE (bar.isRedDotShown());
            EXPECT_FALSE (alertShowing()) << "nothing to say";
        }
        else
        {
            EXPECT_EQ (presetFolder().getNumberOfChildFiles (juce::File::findFiles), filesBefore) << "nothing written";
            EXPECT_TRUE (bar.getLastNotice().contains (c.notice)) << bar.getLastNotice();
            EXPECT_EQ (bar.getPresetFiles(), listBefore);
            EXPECT_EQ (bar.getPresetBox().getText(), "Charlie");
            EXPECT_EQ (bar.getPresetBox().getSelectedItemIndex(), 3);
            EXPECT_EQ (processor->getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString(), "Charlie");
            EXPECT_TRUE (bar.isRedDotShown()) << "still modified";
        }
        closeMessages();
    }
    EXPECT_FALSE (presetFolder().getChildFile ("default" + Globals::PresetExtention).exists());
    EXPECT_FALSE (presetFolder().getChildFile ("alpha" + Globals::PresetExtention).exists());
}

// A file saved outside the preset folder: written, the bar keeps what it showed and says where
// the file went.
TEST_F (PresetBar, SaveAsOutsideTheLibraryKeepsTheBarAndSaysWhereTheFileWent)
{
    writeLibrary();
    auto& bar = reopen();
    loadThenChange (bar, 2, 0.66f);

    const auto elsewhere = home.getChildFile ("Exchange");
    ASSERT_TRUE (elsewhere.createDirectory().wasOk());
    bar.saveAs (elsewhere.getChildFile ("For Anna"));
    message_loop::runFor (50);
    const auto written = elsewhere.getChildFile ("For Anna" + Globals::PresetExtention);
    EXPECT_TRUE (written.existsAsFile());
    EXPECT_EQ (extraIn (written, Globals::pPresetName), "For Anna");
    EXPECT_TRUE (bar.getLastNotice().contains (written.getFullPathName())) << bar.getLastNotice();
    EXPECT_EQ (bar.getPresetBox().getText(), "Bravo");
    EXPECT_EQ (processor->getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString(), "Bravo");
    EXPECT_TRUE (bar.isRedDotShown());
    EXPECT_FLOAT_EQ (get (P::paramMixSlider), 0.66f);
    closeMessages();
}

// A library folder nobody may write in: Save As and SAVE say why and leave the state, the list
// and the selection as they were.
TEST_F (PresetBar, AFailedWriteSaysWhyAndChangesNothing)
{
    writeLibrary();
    auto& bar = reopen();
    loadThenChange (bar, 1, 0.9f);
    const auto listBefore = bar.getPresetFiles();
    juce::MemoryBlock alphaBefore;
    file ("Alpha").loadFileAsData (alphaBefore);
    ASSERT_EQ (chmod (presetFolder().getFullPathName().toRawUTF8(), 0555), 0);
    ASSERT_EQ (chmod (file ("Alpha").getFullPathName().toRawUTF8(), 0644), 0);

    for (const bool saveAs : { true, false })
    {
        SCOPED_TRACE (saveAs ? "Save As" : "SAVE");
        {
            WithoutRootsRights user;
            if (saveAs)
                bar.saveAs (presetFolder().getChildFile ("New One"));
            else
                bar.getSaveButton().triggerClick();
            message_loop::runFor (100);
        }
        EXPECT_TRUE (bar.getLastNotice().contains ("permission")) << bar.getLastNotice();
        EXPECT_FALSE (file ("New One").exists());
        juce::MemoryBlock alphaNow;
        file ("Alpha").loadFileAsData (alphaNow);
        EXPECT_EQ (alphaNow, alphaBefore);
        EXPECT_EQ (bar.getPresetFiles(), listBefore);
        EXPECT_EQ (bar.getPresetBox().getText(), "Alpha");
        EXPECT_EQ (processor->getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString(), "Alpha");
        EXPECT_TRUE (bar.isRedDotShown());
        closeMessages();
    }
    chmod (presetFolder().getFullPathName().toRawUTF8(), 0755);
}

// SAVE on "Default": the next new instance starts from it, unmodified.
TEST_F (PresetBar, ASavedPresetStartsTheNextInstanceWithoutTheRedDot)
{
    auto& bar = reopen();
    ASSERT_EQ (bar.getPresetBox().getText(), "Default");
    set (P::paramMixSlider, 0.3f);
    processor->timerCallback (0);
    ASSERT_TRUE (bar.isRedDotShown());
    bar.getSaveButton().triggerClick();
    message_loop::runFor (100);
    EXPECT_FALSE (bar.isRedDotShown());
    EXPECT_EQ (extraIn (file ("Default"), Globals::pRedDotState), "0");

    PluginProcessor next;
    EXPECT_FALSE ((bool) next.getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree));
    EXPECT_FLOAT_EQ (next.getValueTreeState().getRawParameterValue (P::paramMixSlider)->load(), 0.3f);
}

// No key loads a preset: arrows on the list go on to the host, and a click gives it no focus.
TEST_F (PresetBar, KeysNeverLoadAPreset)
{
    writeLibrary();
    auto& bar = reopen();
    auto& box = bar.getPresetBox();
    loadThenChange (bar, 2, 0.9f);
    for (const auto key : { juce::KeyPress::downKey, juce::KeyPress::upKey, juce::KeyPress::leftKey, juce::KeyPress::rightKey })
        EXPECT_FALSE (box.keyPressed (juce::KeyPress (key))) << "passed on";
    message_loop::runFor (50);
    EXPECT_EQ (box.getSelectedItemIndex(), 2);
    EXPECT_FLOAT_EQ (get (P::paramMixSlider), 0.9f);
    EXPECT_FALSE (box.getWantsKeyboardFocus());
}

// A long name: the menu's columns stay about 40 characters wide, and the bar's tooltip holds the
// whole name.
TEST_F (PresetBar, ALongNameIsCutInTheMenuAndWholeInTheTooltip)
{
    const auto longName = juce::String::repeatedString ("Orchestral ", 10).trim();
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    ASSERT_TRUE (PresetFile::writeAtomically (presetFolder().getChildFile (longName + Globals::PresetExtention), state));
    auto& bar = reopen();
    auto& box = bar.getPresetBox();
    box.setSelectedItemIndex (1, juce::dontSendNotification);
    EXPECT_EQ (dynamic_cast<juce::TooltipClient&> (box).getTooltip(), longName);

    int width = 0, height = 0;
    bar.getComboLookAndFeel().getIdealPopupMenuItemSize (longName, false, 19, width, height);
    int shortWidth = 0;
    bar.getComboLookAndFeel().getIdealPopupMenuItemSize (longName.substring (0, 20), false, 19, shortWidth, height);
    EXPECT_LT (width, 3 * shortWidth) << "about 40 characters, not " << longName.length();
    EXPECT_GT (width, shortWidth);
}

// After an A/B switch the bar names the preset of the side that is live.
TEST_F (PresetBar, ABSwitchShowsTheNameOfTheLiveSide)
{
    writeLibrary();
    auto& bar = reopen();
    bar.getComboLookAndFeel().userHasInteracted = 1;
    bar.getPresetBox().setSelectedItemIndex (3, juce::sendNotificationSync);
    message_loop::runFor (50);
    ASSERT_EQ (bar.getPresetBox().getText(), "Charlie");

    panel->button ("abSwitch").triggerClick(); // B: the start-up "Default"
    message_loop::runFor (100);
    EXPECT_EQ (bar.getPresetBox().getText(), "Default");
    EXPECT_FLOAT_EQ (get (P::paramMixSlider), 0.0f) << "nothing is loaded by showing the name";

    panel->button ("abSwitch").triggerClick();
    message_loop::runFor (100);
    EXPECT_EQ (bar.getPresetBox().getText(), "Charlie");
    EXPECT_FLOAT_EQ (get (P::paramMixSlider), 0.3f);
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

// A large library's menu: never more than nine columns (more rows instead), on screen.
TEST_F (PresetBar, AMenuOfManyPresetsHasAtMostNineColumnsAndStaysOnScreen)
{
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    for (int i = 0; i < 150; ++i)
        PresetFile::writeAtomically (presetFolder().getChildFile ("Preset " + juce::String (i).paddedLeft ('0', 3) + Globals::PresetExtention), state);
    auto& bar = reopen();
    showOnScreen();
    // Without a window manager nothing gives the window focus, and a menu of a window that is
    // not in front closes at once.
    if (auto* peer = panel->getPeer())
        peer->grabFocus();
    message_loop::runFor (50);
    bar.getPresetBox().showPopup();

    juce::Component* menu = nullptr;
    for (int wait = 0; wait < 500 && menu == nullptr; ++wait)
    {
        message_loop::runFor (20);
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (desktop.getComponent (i)->getNumChildComponents() >= 150)
                menu = desktop.getComponent (i);
    }
    ASSERT_NE (menu, nullptr) << "the menu opened";
    std::set<int> columns;
    for (auto* item : menu->getChildren())
        columns.insert (item->getX());
    EXPECT_LE (columns.size(), 9u);
    EXPECT_GE (columns.size(), 2u);
    const auto screen = juce::Desktop::getInstance().getDisplays().getDisplayForRect (menu->getScreenBounds())->userArea;
    EXPECT_TRUE (screen.contains (menu->getScreenBounds())) << menu->getScreenBounds().toString();
    juce::PopupMenu::dismissAllActiveMenus();
    message_loop::runFor (100);
}

namespace
{
// The rows of an image that hold ink (dark pixels), as bands of consecutive rows.
std::vector<juce::Range<int>> inkBands (const juce::Image& image)
{
    std::vector<juce::Range<int>> bands;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        bool ink = false;
        for (int x = 0; x < image.getWidth() && ! ink; ++x)
            ink = image.getPixelAt (x, y).getBrightness() < 0.4f;
        if (! ink)
            continue;
        if (! bands.empty() && bands.back().getEnd() == y)
            bands.back().setEnd (y + 1);
        else
            bands.push_back ({ y, y + 1 });
    }
    return bands;
}

juce::Label& labelOf (juce::ComboBox& box)
{
    for (auto* child : box.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return *label;
    throw std::runtime_error ("the box has no label");
}
} // namespace

// At twice the size the name is drawn twice as large, on one line, however long it is.
TEST_F (PresetBar, TheNameGrowsWithTheBarAndStaysOnOneLine)
{
    auto& bar = reopen();
    panel->setSize (1028, 1104);
    message_loop::runFor (50);
    auto& box = bar.getPresetBox();
    box.setText ("Orchestral Mastering Chain With A Very Long Name", juce::dontSendNotification);
    auto& label = labelOf (box);
    const auto picture = label.createComponentSnapshot (label.getLocalBounds(), true, 1.0f);
    const auto bands = inkBands (picture);
    ASSERT_EQ (bands.size(), 1u) << "one line";
    EXPECT_GT (bands[0].getLength(), box.getHeight() / 2) << "the font grew with the bar";
}

// Japanese and Chinese names show their glyphs (not empty boxes, which all look alike) in the
// list, in the menu and in the Save As name field.
TEST_F (PresetBar, EastAsianNamesShowTheirGlyphs)
{
    ASSERT_TRUE (FontFallback::eastAsianFamily().isNotEmpty()) << "a font with East Asian glyphs is installed (fonts-noto-cjk)";
    auto& bar = reopen();
    auto& box = bar.getPresetBox();
    auto& label = labelOf (box);
    const auto drawn = [&] (const juce::String& text)
    {
        box.setText (text, juce::dontSendNotification);
        return label.createComponentSnapshot (label.getLocalBounds(), true, 1.0f);
    };
    const auto inMenu = [&] (const juce::String& text)
    {
        juce::Image image (juce::Image::RGB, 150, 19, true);
        juce::Graphics g (image);
        bar.getComboLookAndFeel().drawPopupMenuItem (g, image.getBounds(), false, true, false, false, false, text, {}, nullptr, nullptr);
        return image;
    };
    const auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };
    EXPECT_FALSE (same (drawn (juce::CharPointer_UTF8 ("\xe6\x97\xa5")), drawn (juce::CharPointer_UTF8 ("\xe6\x9c\xac")))) << "list";
    EXPECT_FALSE (same (inMenu (juce::CharPointer_UTF8 ("\xe6\x97\xa5")), inMenu (juce::CharPointer_UTF8 ("\xe6\x9c\xac")))) << "menu";

    bar.getSaveAsButton().triggerClick();
    message_loop::runFor (200);
    auto* dialog = juce::ModalComponentManager::getInstance()->getModalComponent (0);
    ASSERT_NE (dialog, nullptr) << "the Save As dialog is open";
    std::function<juce::TextEditor* (juce::Component&)> findField = [&] (juce::Component& c) -> juce::TextEditor*
    {
        for (auto* child : c.getChildren())
        {
            if (auto* field = dynamic_cast<juce::TextEditor*> (child); field != nullptr && ! field->isReadOnly())
                return field;
            if (auto* field = findField (*child))
                return field;
        }
        return nullptr;
    };
    auto* field = findField (*dialog);
    ASSERT_NE (field, nullptr);
    field->setText (juce::CharPointer_UTF8 ("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"), true);
    message_loop::runFor (50); // the field tells its listeners of a change asynchronously
    EXPECT_EQ (field->getFont().getTypefaceName(), FontFallback::eastAsianFamily()) << "Save As name";
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    message_loop::runFor (100);
}
