// The editor window around the panel: its size rules, the menu's actions and the about window.

#include "PanelFixture.h"
#include "editor/GuideViewer.h"
#include "editor/PluginEditor.h"
#include "presets/FactoryBank.h"
#include "presets/PresetFile.h"
#include "utilities/ParameterIds.h"

#include <sys/utsname.h>
#include <unistd.h>

using namespace editor_testing;

namespace
{
class EditorShell : public Panel
{
protected:
    std::unique_ptr<PluginEditor> open()
    {
        // createEditor returns the framework's editor type; the cast relies on this processor
        // making a PluginEditor, and the 150 ms loop lets it finish its queued setup.
        std::unique_ptr<PluginEditor> editor (static_cast<PluginEditor*> (processor->createEditor()));
        message_loop::runFor (150);
        return editor;
    }

    // Reads one entry of the processor's EXTRA tree as text.
    juce::String extra (const juce::String& id) { return processor->getEXTRAState (id, Globals::pEXTRATree).toString(); }

    juce::String defaultPresetText()
    {
        juce::MemoryBlock bytes;
        PresetFile::readBytes (presetFolder().getChildFile ("Default" + Globals::PresetExtention), bytes);
        auto xml = PresetFile::decode (bytes);
        // An undecodable preset gives an empty string, so the `contains` checks fail instead of
        // dereferencing null.
        return xml != nullptr ? xml->toString() : juce::String();
    }
};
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
        // Opening the editor writes the build's version into the EXTRA state.
        EXPECT_EQ (extra (Globals::pVersion), BRENMOOR_VERSION_STRING);
    }
}

TEST_F (EditorShell, PlacesTheMenuAndAboutWindowAndNamesKnobsToTheHost)
{
    auto editor = open();
    // 1028 x 1104 is twice the design size; the menu button's right edge, 963 + 62 = 1025, sits 3
    // px inside the width.
    editor->setSize (1028, 1104);
    EXPECT_EQ (editor->getMenuButton().getBounds(), juce::Rectangle<int> (963, 5, 62, 38));
    // The about window's top, 276 = (1104 - 552) / 2, puts it halfway down vertically.
    EXPECT_EQ (editor->getAboutWindow().getBounds(), juce::Rectangle<int> (102, 276, 822, 552));

    auto& mainPanel = editor->getMainPanel();
    EXPECT_EQ (editor->getControlParameterIndex (mainPanel.slider ("saturation")),
               processor->getValueTreeState().getParameter (PluginProcessor::paramSaturationSlider)->getParameterIndex());
    // Controls tied to no parameter give -1, as the bypass button does.
    EXPECT_EQ (editor->getControlParameterIndex (mainPanel.button ("bypass")), -1);
}

TEST_F (EditorShell, AboutOpensOverABlurredPictureAndClosesOnAClickElsewhere)
{
    auto editor = open();
    editor->handleMenuResult (PluginEditor::aboutItem);
    message_loop::runFor (250);
    EXPECT_TRUE (editor->getAboutWindow().isVisible());
    EXPECT_FALSE (editor->getMainPanel().isVisible());
    EXPECT_TRUE (editor->getAboutWindow().text().contains ("Brenmoor v" BRENMOOR_VERSION_STRING));

    // A click on the main panel's area, hidden behind the about window, closes the window again.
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
    // The fixture supplies a "Default" preset without a width entry, so the first store has to add
    // the entries.
    ASSERT_FALSE (defaultPresetText().contains (Globals::pWindowWidth));

    // A preset without the entries gets them with the size being stored.
    editor->handleMenuResult (PluginEditor::setDefaultSizeItem);
    // Sizes are written as decimal text, e.g. 771 becomes "771.0".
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
    // A file that does not decode as a preset is left byte for byte as it was.
    deflt.replaceWithText ("not a preset");
    editor->setSize (600, 644);
    editor->handleMenuResult (PluginEditor::setDefaultSizeItem);
    EXPECT_EQ (deflt.loadFileAsString(), "not a preset");
    EXPECT_EQ (extra (Globals::pWindowWidth), "600");
    deflt.deleteFile();
    editor->handleMenuResult (PluginEditor::setDefaultSizeItem);
    // With the file gone the menu item does not create a new one.
    EXPECT_FALSE (deflt.exists());
}

namespace
{
// The text of the message box that is showing, or empty.
juce::String alertText (const juce::String& title)
{
    // Only the topmost modal component is looked at, and only when it is an alert with this title.
    if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0)))
        if (alert->getName() == title)
            return alert->getDescription();
    return {};
}

juce::String waitForAlert (const juce::String& title)
{
    // Polls up to 250 times 20 ms, about five seconds, before giving up and returning whatever
    // shows.
    for (int wait = 0; wait < 250 && alertText (title).isEmpty(); ++wait)
        message_loop::runFor (20);
    return alertText (title);
}

void closeAlerts()
{
    // Closes every open alert so the next step or test does not find one still showing.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    message_loop::runFor (100);
}

// Children of this process that have exited and were never waited for.
int zombieChildren()
{
    int zombies = 0;
    for (const auto& dir : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false))
    {
        const auto stat = dir.getChildFile ("stat").loadFileAsString();
        // The text after the last ")" skips the command name, which may contain spaces; it starts
        // with a space, so token 0 is empty, token 1 is the state ("Z" for a zombie) and token 2
        // is the parent's pid.
        const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), " ", {});
        // Entries under /proc without a readable stat give no tokens and are skipped by the size
        // check.
        if (fields.size() > 2 && fields[1] == "Z" && fields[2].getIntValue() == (int) getpid())
            ++zombies;
    }
    return zombies;
}

// A folder holding a stand-in for the desktop's opener, put first on the PATH for the test.
class FakeViewer
{
public:
    explicit FakeViewer (int exitCode)
    {
        folder.createDirectory();
        const auto opener = folder.getChildFile ("xdg-open");
        // The script appends its first argument, the file to open, to "opened" and exits with the
        // given code, so a test can choose between success and failure.
        opener.replaceWithText ("#!/bin/sh\necho \"$1\" >> \"" + folder.getChildFile ("opened").getFullPathName() + "\"\nexit "
                                + juce::String (exitCode) + "\n", false, false, "\n");
        opener.setExecutePermission (true);
        previousPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
        // PATH is set to this folder alone, so only the script can be found; the destructor puts
        // the old value back.
        setenv ("PATH", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~FakeViewer()
    {
        setenv ("PATH", previousPath.toRawUTF8(), 1);
        folder.deleteRecursively();
    }
    juce::StringArray opened() const
    {
        return juce::StringArray::fromLines (folder.getChildFile ("opened").loadFileAsString().trim());
    }

    // createTempFile gives a name not yet in use; the constructor turns it into a directory.
    juce::File folder { juce::File::createTempFile ("viewer") };
    juce::String previousPath;
};
} // namespace

TEST_F (EditorShell, AMissingGuideSaysWhichFileWasLookedForAndWhere)
{
    auto editor = open();
    const auto name = PluginEditor::userGuideFor ("JA").getFileName();
    EXPECT_EQ (name, "Brenmoor User Guide-JA.pdf");
    if (GuideViewer::find (name) != juce::File())
        GTEST_SKIP() << "the guides are installed on this system";

    editor->handleMenuResult (PluginEditor::japaneseGuide);
    const auto text = waitForAlert ("User Guide");
    EXPECT_TRUE (text.contains ("Japanese user guide is not installed")) << text;
    EXPECT_TRUE (text.contains (name)) << text;
    EXPECT_TRUE (text.contains (PluginEditor::userGuideFolder().getFullPathName())) << text;
    // The message also names the system's documentation folder, where packaged guides are found.
    EXPECT_TRUE (text.contains ("/usr/share/doc/brenmoor")) << text;
    closeAlerts();
}

TEST_F (EditorShell, GuidesAreFoundBesideThePluginAndInTheSystemsDocumentation)
{
    const auto places = GuideViewer::candidatesFor ("Brenmoor User Guide-EN.pdf");
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    EXPECT_TRUE (places.contains (PluginEditor::userGuideFor ("EN")));
    EXPECT_TRUE (places.contains (self.getSiblingFile ("Brenmoor User Guide-EN.pdf")));
    EXPECT_TRUE (places.contains (juce::File ("/usr/share/doc/brenmoor/Brenmoor User Guide-EN.pdf")));
    // The copy in the user's guide folder is tried before the one beside the program and the
    // system's.
    EXPECT_EQ (places[0], PluginEditor::userGuideFor ("EN")) << "the user's own copy first";

    // One beside the running program is found when the documents hold none.
    const auto beside = self.getSiblingFile ("Brenmoor User Guide-XX.pdf");
    // A file starting with a PDF header, beside the executable, is enough for find; it is deleted
    // afterwards.
    ASSERT_TRUE (beside.replaceWithText ("%PDF-1.4"));
    EXPECT_EQ (GuideViewer::find (beside.getFileName()), beside);
    beside.deleteFile();
}

TEST_F (EditorShell, AGuideOpensInTheViewerAndEveryViewerIsReaped)
{
    auto editor = open();
    PluginEditor::userGuideFolder().createDirectory();
    const auto guide = PluginEditor::userGuideFor ("EN");
    guide.replaceWithText ("%PDF-1.4");

    {
        FakeViewer viewer (0);
        // Seven clicks launch seven openers; the loop waits up to five seconds until all seven
        // have written and none is left unreaped.
        for (int click = 0; click < 7; ++click)
            editor->handleMenuResult (PluginEditor::englishGuide);
        for (int wait = 0; wait < 250 && (viewer.opened().size() < 7 || zombieChildren() > 0); ++wait)
            message_loop::runFor (20);
        EXPECT_EQ (viewer.opened().size(), 7);
        EXPECT_EQ (viewer.opened()[0], guide.getFullPathName());
        EXPECT_EQ (zombieChildren(), 0);
        EXPECT_TRUE (alertText ("User Guide").isEmpty()) << alertText ("User Guide");
    }
    {
        // A nonzero exit from the opener must produce a "could not open" alert naming the file.
        FakeViewer failing (3); // the opener finds no program for PDFs
        editor->handleMenuResult (PluginEditor::englishGuide);
        const auto text = waitForAlert ("User Guide");
        EXPECT_TRUE (text.contains ("could not open")) << text;
        EXPECT_TRUE (text.contains (guide.getFullPathName())) << text;
        closeAlerts();
    }
    {
        FakeViewer none (0);
        // With the script deleted, PATH holds no program at all, so the editor must report that no
        // viewer exists.
        none.folder.getChildFile ("xdg-open").deleteFile(); // no opener and no viewer on the PATH
        editor->handleMenuResult (PluginEditor::englishGuide);
        const auto text = waitForAlert ("User Guide");
        EXPECT_TRUE (text.contains ("No PDF viewer")) << text;
        EXPECT_TRUE (text.contains (guide.getFullPathName())) << text;
        closeAlerts();
    }
    EXPECT_EQ (zombieChildren(), 0);
}

// The largest size leaves the window on its screen's work area, from where the window stands.
TEST_F (EditorShell, TheLargestSizeKeepsTheWindowOnScreen)
{
    auto editor = open();
    editor->setTopLeftPosition (100, 500);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowIsResizable);
    editor->setVisible (true);
    // Waits up to two seconds for the window to appear, and then 100 ms more, before measuring.
    for (int wait = 0; wait < 100 && ! editor->isShowing(); ++wait)
        message_loop::runFor (20);
    message_loop::runFor (100);

    // Asks for 1600 x 1718; the constraints cut the height at the work area's bottom and keep the
    // 514:552 aspect.
    editor->setBoundsConstrained (editor->getBounds().withSize (1600, 1718));
    const auto work = juce::Desktop::getInstance().getDisplays().getDisplayForRect (editor->getScreenBounds())->userArea;
    EXPECT_LE (editor->getScreenBounds().getBottom(), work.getBottom());
    EXPECT_GT (editor->getHeight(), 552) << "it still grows as far as the screen allows";
    EXPECT_NEAR ((double) editor->getWidth() / editor->getHeight(), 514.0 / 552.0, 0.01);

    // Low on the screen the design size is still allowed.
    editor->setTopLeftPosition (100, work.getBottom() - 300);
    // The window now starts 300 px above the work area's bottom, less than the design height of
    // 552, yet a 400 x 400 request is still raised to the design size.
    editor->setBoundsConstrained (editor->getBounds().withSize (400, 400));
    EXPECT_EQ (editor->getWidth(), 514);
    editor->removeFromDesktop();
}

TEST_F (EditorShell, AboutNamesTheSystemInFull)
{
    // Only major.minor of a kernel release is kept, e.g. "6.1.0-13-amd64" gives "6.1"; a single
    // number or an empty string comes back unchanged.
    for (const auto& [release, version] : { std::pair<const char*, const char*> { "6.1.0-13-amd64", "6.1" }, { "5.15.0", "5.15" },
                                            { "6.10.3-arch1-1", "6.10" }, { "6", "6" }, { "", "" } })
        EXPECT_EQ (VersionWindowGui::versionOfRelease (release), version) << release;

    auto editor = open();
    editor->handleMenuResult (PluginEditor::aboutItem);
    message_loop::runFor (250);
    struct utsname info {};
    ASSERT_EQ (uname (&info), 0);
    // Compares against this machine's own kernel release read through uname.
    const auto expected = juce::String ("plug-in for Linux ") + VersionWindowGui::versionOfRelease (info.release);
    EXPECT_TRUE (editor->getAboutWindow().text().endsWith (expected)) << editor->getAboutWindow().text();
}

// Restore Factory Presets asks first, naming what it will write back, and then writes only that;
// the live settings and the user's presets stay, and the bar lists the restored presets.
TEST_F (EditorShell, RestoreFactoryPresetsAsksThenWritesBackTheChangedAndMissingOnes)
{
    const auto folder = presetFolder();
    const auto fileOf = [&] (const juce::String& name) { return folder.getChildFile (name + Globals::PresetExtention); };
    // "Default" saved over with other settings; the bank is gone (the fixture's library); a preset of the user's.
    set (PluginProcessor::paramMixSlider, 0.5f);
    juce::MemoryBlock changed;
    processor->getStateInformation (changed);
    // "Default" now differs from the factory's, and "Mine" is a user preset carrying the same
    // changed settings.
    ASSERT_TRUE (PresetFile::writeAtomically (fileOf ("Default"), changed));
    ASSERT_TRUE (PresetFile::writeAtomically (fileOf ("Mine"), changed));
    auto editor = open();

    const auto title = "Restore Factory Presets";
    editor->handleMenuResult (PluginEditor::restoreFactoryPresetsItem);
    const auto question = waitForAlert (title);
    EXPECT_TRUE (question.contains ("Default")) << question;
    EXPECT_TRUE (question.contains ("Tape Kiss")) << question;
    EXPECT_FALSE (question.contains ("Mine")) << question;
    auto* alert = juce::ModalComponentManager::getInstance()->getModalComponent (0);
    // An exit value of 0 answers the question with Cancel.
    alert->exitModalState (0); // Cancel
    message_loop::runFor (100);
    EXPECT_FALSE (fileOf ("Tape Kiss").exists()) << "nothing is written without a yes";

    editor->handleMenuResult (PluginEditor::restoreFactoryPresetsItem);
    waitForAlert (title);
    juce::ModalComponentManager::getInstance()->getModalComponent (0)->exitModalState (1); // Restore
    message_loop::runFor (100);

    for (const auto& preset : FactoryBank::presets())
    {
        juce::MemoryBlock bytes;
        EXPECT_TRUE (fileOf (preset.name).loadFileAsData (bytes)) << preset.name;
        // Each restored file must equal, byte for byte, the state the bank builds from the
        // processor's factory state.
        EXPECT_EQ (bytes, FactoryBank::presetState (preset, processor->getFactoryState())) << preset.name;
    }
    juce::MemoryBlock defaultNow, mineNow;
    fileOf ("Default").loadFileAsData (defaultNow);
    EXPECT_EQ (defaultNow, FactoryBank::defaultState (processor->getFactoryState()));
    // The user's preset keeps its settings (the scan renumbers its position, as for any preset).
    fileOf ("Mine").loadFileAsData (mineNow);
    const auto mineXml = PresetFile::decode (mineNow);
    ASSERT_NE (mineXml, nullptr);
    EXPECT_NEAR (mineXml->getChildByAttribute ("id", PluginProcessor::paramMixSlider)->getDoubleAttribute ("value"), 0.5, 1e-6);
    EXPECT_FLOAT_EQ (get (PluginProcessor::paramMixSlider), 0.5f) << "the live settings stay";
    // The bar lists "Default", "Mine" and every bank preset.
    EXPECT_EQ (editor->getMainPanel().getPresetBar().getPresetFiles().size(), 2 + (int) FactoryBank::presets().size());

    editor->handleMenuResult (PluginEditor::restoreFactoryPresetsItem);
    // A third run finds every factory file as the bank builds it and writes nothing.
    EXPECT_TRUE (waitForAlert (title).contains ("nothing to restore"));
    closeAlerts();
}

TEST_F (EditorShell, UndoAndRedoKeysWorkAndOtherKeysGoOnToTheHost)
{
    using P = PluginProcessor;
    auto editor = open();
    auto& panelOfEditor = editor->getMainPanel();
    panelOfEditor.button ("delta").setToggleState (true, juce::sendNotification);
    panelOfEditor.button ("phase").setToggleState (true, juce::sendNotification);
    using K = juce::KeyPress;
    using M = juce::ModifierKeys;
    const auto command = M::commandModifier;

    // Ctrl+Z undoes only the last step, the phase click, and leaves delta on.
    EXPECT_TRUE (editor->keyPressed (K ('z', command, 0)));
    EXPECT_EQ (processor->getValueTreeState().getRawParameterValue (P::pPhaseBtn)->load(), 0.0f);
    EXPECT_EQ (processor->getValueTreeState().getRawParameterValue (P::paramDeltaButton)->load(), 1.0f);
    EXPECT_TRUE (editor->keyPressed (K ('Z', command | M::shiftModifier, 0))) << "Ctrl+Shift+Z redoes";
    EXPECT_EQ (processor->getValueTreeState().getRawParameterValue (P::pPhaseBtn)->load(), 1.0f);
    EXPECT_TRUE (editor->keyPressed (K ('z', command, 0)));
    // After another undo, Ctrl+Y redoes the phase click just as Ctrl+Shift+Z did.
    EXPECT_TRUE (editor->keyPressed (K ('y', command, 0))) << "Ctrl+Y redoes";
    EXPECT_EQ (processor->getValueTreeState().getRawParameterValue (P::pPhaseBtn)->load(), 1.0f);

    for (const auto& key : { K (K::spaceKey), K ('z', 0, 0), K ('s', command, 0), K ('z', command | M::altModifier, 0) })
        EXPECT_FALSE (editor->keyPressed (key)) << key.getTextDescription();
}

// A click on the loudness readout matches the output's loudness to the input's: OUT alone moves,
// a bubble at the readout says by how much, and one undo puts OUT back. Match on CLIP OUT says
// when the clipper is off.
TEST_F (EditorShell, TheLoudnessReadoutMatchesTheOutputToTheInputAndSaysSo)
{
    auto editor = open();
    set (ParameterIds::gainIn, 9.0f); // louder than it came in
    // Plays (int) (7 x 48000 / 512) = 656 blocks, about seven seconds at 48 kHz and 512 samples a
    // block, so the meters have loudness to compare.
    play (-20.0f, (int) (7.0 * 48000.0 / 512));
    const auto undoSteps = processor->getEditHistory().numUndoSteps();

    auto& readout = editor->getMainPanel().getMeterPanel().getLoudnessReadout();
    EXPECT_TRUE (readout.getTooltip().contains ("Match Output Loudness"));
    ASSERT_FALSE (readout.getBounds().isEmpty()) << readout.getBounds().toString();
    // The match starts on release of the left button over the readout.
    readout.mouseUp (mouseEventOn (readout, juce::ModifierKeys::leftButtonModifier));
    auto& match = processor->getLoudnessMatch();
    ASSERT_TRUE (match.isRunning()) << match.getMessage();
    EXPECT_TRUE (editor->getMatchBubble().isVisible());
    EXPECT_TRUE (editor->getMatchBubble().getText().startsWith ("Matching OUT"));

    // Up to 600 rounds of nine blocks, each followed by one advance, until the match reports it is
    // done.
    for (int i = 0; i < 600 && match.isRunning(); ++i)
    {
        play (-20.0f, 9);
        match.advance();
    }
    const auto text = editor->getMatchBubble().getText();
    EXPECT_TRUE (text.startsWith ("OUT -") && text.endsWith ("dB: matched to the input")) << text;
    EXPECT_TRUE (editor->getMatchBubble().isVisible());
    // With the input pushed 9 dB louder, OUT must drop by more than 3 dB, while gainIn stays where
    // it was set.
    EXPECT_LT (get (ParameterIds::mainOut), -3.0f);
    EXPECT_EQ (get (ParameterIds::gainIn), 9.0f);

    ASSERT_EQ (processor->getEditHistory().numUndoSteps(), undoSteps + 1) << "the match is one undo step";
    processor->getEditHistory().undo();
    // The single undo step restores OUT to its 0 dB start.
    EXPECT_EQ (get (ParameterIds::mainOut), 0.0f);

    // The clipper is off in this state, so the menu item only explains this and starts no match.
    editor->handleMenuResult (PluginEditor::matchClipOutItem);
    EXPECT_EQ (editor->getMatchBubble().getText(), "the clipper is off: CLIP OUT does nothing");
    EXPECT_FALSE (match.isRunning());
}
