/*
 * Builds the editor window around the main panel and connects its menu, keys, about overlay,
 * loudness-match messages and preset upkeep to the processor. The constructor restores the stored
 * size, installs the size rules and hooks up the loudness readout and the menu button. resized
 * lays the children out in design proportions. Menu choices arrive later in handleMenuResult,
 * which calls the feature methods, and every deferred callback holds a SafePointer so a closed
 * editor is skipped. Code changes the about overlay by setting aboutWindow.showAbout and then
 * calling applyAboutState.
 */
#include "PluginEditor.h"

#include "GuideViewer.h"
#include "presets/FactoryBank.h"
#include "presets/PresetFile.h"
#include "utilities/StateNumber.h"
#include "resources/ImageCatalogue.h"

// The guides folder sits beside the default preset folder, under the same parent.
juce::File PluginEditor::userGuideFolder()
{
    return PresetManager::defaultPresetFolder().getParentDirectory().getChildFile ("User Guides");
}

juce::File PluginEditor::userGuideFor (const juce::String& code)
{
    // For example, code "EN" gives "<PluginFolderName> User Guide-EN.pdf" in that folder.
    return userGuideFolder().getChildFile (Globals::PluginFolderName + " User Guide-" + code + ".pdf");
}

PluginEditor::PluginEditor (PluginProcessor& p)
    : juce::AudioProcessorEditor (p), mainPanel (p), aboutWindow (p), processor (p)
{
    backgroundImage = ImageCatalogue::load ("editorBackground_png");
    // The background covers every pixel, so nothing behind the editor needs painting first.
    setOpaque (backgroundImage.isValid());

    // The stored size, or the design size when none (or nothing usable) is stored.
    const auto width = StateNumber::finiteValue (processor.getEXTRAState (Globals::pWindowWidth, Globals::pEXTRATree)).value_or (0.0);
    const auto height = StateNumber::finiteValue (processor.getEXTRAState (Globals::pWindowHeight, Globals::pEXTRATree)).value_or (0.0);
    // The float casts truncate, so a stored width of 1234.7 opens at 1234 pixels.
    if ((float) width > 0.0f && (float) height > 0.0f)
        setSize ((int) (float) width, (int) (float) height);
    else
        setSize (designWidth, designHeight);

    setConstrainer (&sizeRules);
    setResizable (true, true);
    // Passing the current bounds through the rules corrects a stored size that no longer fits the
    // screen or the aspect ratio before the window appears.
    setBoundsConstrained (getBounds());

    addAndMakeVisible (mainPanel);
    // Clicking the readout starts the same OUT match as the menu item.
    mainPanel.getMeterPanel().getLoudnessReadout().onClick = [this] { matchLoudness (LoudnessMatch::Target::out); };
    // The meter panel keeps the window's background under it in a picture, one for every editor
    // of the same size.
    if (backgroundImage.isValid())
        mainPanel.getMeterPanel().setUnderneath ([this] (juce::Graphics& g)
        {
            // origin is the meter panel's top-left in editor coordinates. Shifting by its negative
            // makes the background point under the panel land at the picture's (0,0): a panel at
            // (40,300) gets the background from (40,300) onward.
            const auto origin = getLocalPoint (&mainPanel.getMeterPanel(), juce::Point<int>());
            g.addTransform (juce::AffineTransform::translation ((float) -origin.x, (float) -origin.y));
            drawBackground (g);
        }, "editor background");
    // The button toggles with each click, and buttonClicked opens the menu on every click whatever
    // the toggle state.
    menuButton.setClickingTogglesState (true);
    menuButton.setLookAndFeel (&menuLookAndFeel);
    menuButton.addListener (this);
    addAndMakeVisible (menuButton);
    // The about window is added hidden, and only applyAboutState shows it.
    addChildComponent (aboutWindow);

    // The running version is written into the extra state each time an editor opens.
    processor.setEXTRAState (juce::var (juce::String (BRENMOOR_VERSION_STRING)), Globals::pVersion, Globals::pEXTRATree);
    // As a listener to all its children, the editor's mouseDown also sees clicks on controls,
    // which the focus and about-closing logic need.
    addMouseListener (this, true);
    setWantsKeyboardFocus (true);
}

PluginEditor::~PluginEditor()
{
    // The match object belongs to the processor and outlives the editor; dropping the callback
    // stops messages aimed at a closed window.
    processor.getLoudnessMatch().onMessage = nullptr;
    menu.clear();
    juce::PopupMenu::dismissAllActiveMenus();
    // The button is detached from its look before the members are destroyed.
    menuButton.setLookAndFeel (nullptr);
}

void PluginEditor::parentHierarchyChanged()
{
    AudioProcessorEditor::parentHierarchyChanged();
    embeddedSizeHints.editorHierarchyChanged();
}

void PluginEditor::resized()
{
    const float W = (float) getWidth(), H = (float) getHeight();
    mainPanel.setBounds (0, 0, getWidth(), getHeight());
    // The about window is inset 10 % at the sides and 25 % at the top and bottom: a 1000×600
    // window gives (100, 150, 800, 300).
    aboutWindow.setBounds ((int) (0.1f * W), (int) (0.25f * H), (int) (0.8f * W), (int) (0.5f * H));

    menuButton.setBounds (panel_layout::pixels (panel_layout::control ("menu").design, W, H));
    // The look's geometry is set after the button's bounds because it reads the button's new size.
    menuLookAndFeel.setGeometry ((float) menuButton.getWidth(), (float) menuButton.getHeight());
}

void PluginEditor::paint (juce::Graphics& g)
{
    // With the about window closed, only the background is painted; otherwise the blurred snapshot
    // is drawn under a 20 % veil, while the panel is hidden.
    if (aboutWindow.showAbout == 0)
    {
        drawBackground (g);
        return;
    }
    if (blurredSnapshot.isValid())
        backgroundLook.draw (g, blurredSnapshot, getLocalBounds().toFloat());
    g.setColour (veilColour);
    g.setOpacity (0.2f);
    g.fillAll();
}

void PluginEditor::drawBackground (juce::Graphics& g)
{
    // Every editor of this size draws the same resampled background.
    static const auto key = LAFs::PrescaledImage::keyFor ("editorBackground_png");
    if (backgroundImage.isValid())
        backgroundLook.draw (g, getLocalBounds().toFloat(), key, [this] { return backgroundImage; });
}

void PluginEditor::applyAboutState()
{
    // shownAbout records the state last applied, so repeated calls with no change do nothing.
    if (aboutWindow.showAbout == aboutWindow.shownAbout)
        return;
    const bool open = aboutWindow.showAbout != 0;
    aboutWindow.setVisible (open);
    menuButton.setVisible (! open);
    mainPanel.setVisible (! open);
    aboutWindow.shownAbout = aboutWindow.showAbout;
    // paint switches between the background and the blurred picture, so the whole window has to be
    // redrawn.
    repaint();
}

bool PluginEditor::moveFocus (bool forwards)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // When nothing in the panel has focus, Tab focuses the first control and Shift+Tab the last. A
    // panel with no focusable control returns false, so the key passes on.
    if (focused == nullptr || ! mainPanel.isParentOf (focused))
    {
        const auto traverser = mainPanel.createKeyboardFocusTraverser();
        const auto all = traverser->getAllComponents (&mainPanel);
        if (all.empty())
            return false;
        (forwards ? all.front() : all.back())->grabKeyboardFocus();
        return true;
    }
    focused->moveKeyboardFocusToSibling (forwards);
    return true;
}

bool PluginEditor::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Tab with Cmd or Alt is left alone; Shift chooses the direction.
    if (key.isKeyCode (juce::KeyPress::tabKey) && ! mods.isCommandDown() && ! mods.isAltDown())
        return moveFocus (! mods.isShiftDown());
    if (key.isKeyCode (juce::KeyPress::escapeKey) && ! mods.isAnyModifierKeyDown())
    {
        if (aboutWindow.showAbout)
        {
            aboutWindow.showAbout = false;
            applyAboutState();
            return true;
        }
        // Escape releases focus only when it is inside the editor; otherwise it is not taken, and
        // the key goes on to the host.
        if (auto* focused = juce::Component::getCurrentlyFocusedComponent(); focused != nullptr && isParentOf (focused))
        {
            focused->giveAwayKeyboardFocus();
            return true;
        }
        return false;
    }
    // From here on only Cmd (Ctrl) without Alt is handled.
    if (! mods.isCommandDown() || mods.isAltDown())
        return false;
    // Lower-casing lets a Shift-modified key code still match 'z'.
    const auto letter = juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode());
    auto& history = processor.getEditHistory();
    if (letter == 'z' && ! mods.isShiftDown())
        history.undo();
    else if ((letter == 'z' && mods.isShiftDown()) || (letter == 'y' && ! mods.isShiftDown()))
        history.redo();
    else
        return false;
    // The bar shows the name and the dot the settings now stand beside.
    mainPanel.getPresetBar().showPresetOfState();
    return true;
}

void PluginEditor::mouseDown (const juce::MouseEvent& e)
{
    // A click in the window gives the editor the keyboard (for undo, redo and Tab) without
    // marking the control clicked; a control keeps the focus Tab gave it until a click elsewhere.
    // A text being typed keeps it.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // A focused text editor, such as a value box being typed in, keeps the keyboard across clicks.
    const bool typing = dynamic_cast<juce::TextEditor*> (focused) != nullptr;
    // The editor takes focus on a click on a different component, or when focus is outside it or
    // absent. A control clicked while it already holds focus keeps it.
    if (! typing && (focused == nullptr || ! isParentOf (focused) || e.originalComponent != focused))
        grabKeyboardFocus();

    // A click anywhere but on the link closes the about window.
    if (aboutWindow.showAbout != 0 && ! aboutWindow.link.isMouseOver (false))
    {
        aboutWindow.showAbout = 0;
        applyAboutState();
    }
}

int PluginEditor::getControlParameterIndex (juce::Component& c)
{
    // Sliders are named after their parameter id. Components with no matching name give -1.
    if (auto* parameter = processor.getValueTreeState().getParameter (c.getName()))
        return parameter->getParameterIndex();
    return -1;
}

void PluginEditor::buttonClicked (juce::Button* b)
{
    if (b != &menuButton)
        return;

    // The menu is rebuilt on every click, so its enabled states follow the current match and
    // clipper.
    menu.clear();
    // Both match items are disabled while a match runs, and CLIP OUT also needs the clipper
    // switched on.
    menu.addItem (matchOutItem, "Match Output Loudness", ! processor.getLoudnessMatch().isRunning());
    menu.addItem (matchClipOutItem, "Match on CLIP OUT",
                  ! processor.getLoudnessMatch().isRunning() && processor.switchOn (ParamIndex::clipperSwitch));
    menu.addSeparator();
    menu.addItem (aboutItem, "About");
    juce::PopupMenu guides;
    guides.addItem (chineseGuide, "Chinese");
    guides.addItem (englishGuide, "English");
    guides.addItem (frenchGuide, "French");
    guides.addItem (germanGuide, "German");
    guides.addItem (italianGuide, "Italian");
    guides.addItem (japaneseGuide, "Japanese");
    guides.addItem (spanishGuide, "Spanish");
    menu.addSubMenu ("User Guide", guides);
    menu.addItem (setDefaultSizeItem, "Set Default Size");
    menu.addSeparator();
    menu.addItem (restoreFactoryPresetsItem, juce::CharPointer_UTF8 ("Restore Factory Presets\xe2\x80\xa6"));

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&menuButton),
                        [safe = juce::Component::SafePointer<PluginEditor> (this)] (int result)
                        {
                            if (safe != nullptr)
                                safe->handleMenuResult (result);
                        });
}

void PluginEditor::handleMenuResult (int result)
{
    if (result == aboutItem)
        showAbout();
    else if (result >= chineseGuide && result <= spanishGuide)
        openUserGuide (result);
    else if (result == setDefaultSizeItem)
        setDefaultSize();
    else if (result == restoreFactoryPresetsItem)
        restoreFactoryPresets();
    else if (result == matchOutItem)
        matchLoudness (LoudnessMatch::Target::out);
    else if (result == matchClipOutItem)
        matchLoudness (LoudnessMatch::Target::clipOut);
}

void PluginEditor::matchLoudness (LoudnessMatch::Target target)
{
    auto& match = processor.getLoudnessMatch();
    // Each start replaces the callback, so messages go to the editor that started the match.
    match.onMessage = [safe = juce::Component::SafePointer<PluginEditor> (this)] (const juce::String& text)
    {
        if (safe != nullptr)
            safe->showMatchMessage (text);
    };
    // The callback is set before starting, so the first message already reaches the bubble.
    match.start (target);
}

void PluginEditor::showMatchMessage (const juce::String& text)
{
    auto& readout = mainPanel.getMeterPanel().getLoudnessReadout();
    // The bubble is added on first use; appended last, it sits above the panel.
    if (matchBubble.getParentComponent() != this)
        addChildComponent (matchBubble);
    // Shown while a match runs; its outcome stays five seconds.
    const bool running = processor.getLoudnessMatch().isRunning();
    // The scale is the window height over the design height: a window twice the design height
    // gives 2.
    matchBubble.show (text, readout, running ? 0 : 5000, (float) getHeight() / (float) designHeight);
}

void PluginEditor::restoreFactoryPresets()
{
    const auto title = juce::translate ("Restore Factory Presets");
    const auto folder = processor.presetManager.presetFolder;
    // Only presets that differ from the factory state, or are missing, are listed; an empty list
    // ends with a message.
    const auto restorable = FactoryBank::changedOrMissing (folder, processor.getFactoryState());
    if (restorable.empty())
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, title,
                                                juce::translate ("\"Default\" and the factory presets are as shipped: there is nothing to restore."),
                                                {}, this);
        return;
    }

    juce::StringArray names;
    for (const auto& preset : restorable)
        names.add (preset.file.existsAsFile() ? preset.name : preset.name + " (" + juce::translate ("missing") + ")");
    auto options = juce::MessageBoxOptions()
                       .withIconType (juce::MessageBoxIconType::QuestionIcon)
                       .withTitle (title)
                       .withMessage (juce::translate ("These presets will be written back with their factory settings:") + "\n\n"
                                     + names.joinIntoString ("\n") + "\n\n"
                                     + juce::translate ("Your own presets are not touched."))
                       .withButton (juce::translate ("Restore"))
                       .withButton (juce::translate ("Cancel"))
                       .withAssociatedComponent (this);
    juce::AlertWindow::showAsync (options, [safe = juce::Component::SafePointer<PluginEditor> (this), title] (int answer)
    {
        // Only an answer of 1, from Restore, the first button, goes ahead; the folder and factory
        // state are read again through safe because this runs later.
        if (safe == nullptr || answer != 1)
            return;
        juce::StringArray restored;
        const auto result = FactoryBank::restore (safe->processor.presetManager.presetFolder, safe->processor.getFactoryState(), restored);
        // The list is refreshed whether or not the restore failed.
        safe->mainPanel.getPresetBar().refreshList();
        if (result.failed())
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, result.getErrorMessage(), {}, safe.getComponent());
    });
}

void PluginEditor::showAbout()
{
    // The snapshot includes the children and is taken at scale 1.
    const auto snapshot = createComponentSnapshot (getLocalBounds(), true, 1.0f);
    juce::ImageConvolutionKernel kernel (7);
    // A 7-tap kernel reaches 3 pixels from its centre, which is the margin below.
    kernel.createGaussianBlur (3.0f);

    // The framework's convolution addresses the pixels left of and above the edge before it
    // skips them; a transparent margin of the kernel's reach keeps every address inside the
    // picture, and adds nothing to the sums, as the skipped pixels do.
    constexpr int reach = 3;
    juce::Image padded (juce::Image::ARGB, snapshot.getWidth() + reach, snapshot.getHeight() + reach, true);
    {
        juce::Graphics g (padded);
        g.drawImageAt (snapshot, reach, reach);
    }
    auto blurred = padded.createCopy();
    // An 800×500 snapshot becomes an 803×503 picture, and the blur covers (3, 3, 800, 500).
    // Clipping that area back out drops the margin.
    kernel.applyToImage (blurred, padded, { reach, reach, snapshot.getWidth(), snapshot.getHeight() });
    blurredSnapshot = blurred.getClippedImage ({ reach, reach, snapshot.getWidth(), snapshot.getHeight() }).createCopy();
    // The information is refreshed before the window opens, so it shows current values.
    aboutWindow.refreshSystemInfo();
    aboutWindow.showAbout = 1;
    applyAboutState();
}

void PluginEditor::openUserGuide (int item)
{
    struct Guide { int item; const char* code; const char* language; };
    static constexpr Guide guides[] = { { chineseGuide, "ZH", "Chinese" }, { englishGuide, "EN", "English" },
                                        { frenchGuide, "FR", "French" },   { germanGuide, "DE", "German" },
                                        { italianGuide, "IT", "Italian" }, { japaneseGuide, "JA", "Japanese" },
                                        { spanishGuide, "ES", "Spanish" } };
    const auto* guide = std::find_if (std::begin (guides), std::end (guides), [item] (const Guide& g) { return g.item == item; });
    // Ids that are not guides are ignored.
    if (guide == std::end (guides))
        return;

    const auto title = juce::translate ("User Guide");
    const auto fileName = userGuideFor (guide->code).getFileName();
    const auto pdf = GuideViewer::find (fileName);
    // An empty File means no candidate location held the guide.
    if (pdf == juce::File())
    {
        juce::StringArray folders;
        // The message lists every folder searched, so the user knows where to put the file.
        for (const auto& f : GuideViewer::candidatesFor (fileName))
            folders.add (f.getParentDirectory().getFullPathName());
        GuideViewer::tell (title,
                           juce::translate ("The LANGUAGE user guide is not installed.").replace ("LANGUAGE", guide->language)
                               + "\n\n" + juce::translate ("Looked for \"FILE\" in:").replace ("FILE", fileName) + "\n"
                               + folders.joinIntoString ("\n"),
                           this);
        return;
    }

    const auto whereItIs = "\n\n" + juce::translate ("The guide is here:") + "\n" + pdf.getFullPathName();
    // The failure callback may run after this call returns, so it reaches the editor only through
    // a SafePointer.
    const auto failed = [safe = juce::Component::SafePointer<PluginEditor> (this), title, whereItIs]
    {
        GuideViewer::tell (title, juce::translate ("The PDF viewer could not open the user guide.") + whereItIs, safe.getComponent());
    };
    // A false return means no viewer could be launched. A viewer that starts and then fails
    // reports through failed instead.
    if (! GuideViewer::open (pdf, failed))
        GuideViewer::tell (title, juce::translate ("No PDF viewer was found to open the user guide.") + whereItIs, this);
}

void PluginEditor::setDefaultSize()
{
    const float W = (float) getWidth(), H = (float) getHeight();

    // The "Default" preset keeps the size for every new instance; it is rewritten in one piece,
    // and a missing or unreadable one is left alone.
    for (const auto& file : processor.presetManager.pushTheDefaultToTop (processor.presetManager.fillTheFileArray ({})))
    {
        if (! PresetManager::isDefaultPreset (file))
            continue;
        juce::MemoryBlock bytes;
        // An unreadable file is left unchanged.
        if (! PresetFile::readBytes (file, bytes))
            break;
        auto xml = PresetFile::decode (bytes);
        // Only a document whose root tag is the plug-in's preset name is edited.
        if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (Globals::PluginNameInPresetFile))
            break;

        bool hasWidth = false, hasHeight = false;
        // Existing width and height entries among the extra-state children are overwritten in
        // place, matched by their id.
        for (auto* child : xml->getChildIterator())
        {
            if (! child->getTagName().equalsIgnoreCase (Globals::pEXTRATree))
                continue;
            const auto id = child->getStringAttribute ("id");
            if (id == Globals::pWindowWidth)
            {
                child->setAttribute ("value", (double) W);
                hasWidth = true;
            }
            else if (id == Globals::pWindowHeight)
            {
                child->setAttribute ("value", (double) H);
                hasHeight = true;
            }
        }
        // Entries it lacks get the size being stored.
        for (const auto& [present, key, value] : { std::tuple<bool, juce::String, float> { hasWidth, Globals::pWindowWidth, W },
                                                   std::tuple<bool, juce::String, float> { hasHeight, Globals::pWindowHeight, H } })
        {
            if (present)
                continue;
            auto* element = xml->createNewChildElement (Globals::pEXTRATree);
            element->setAttribute ("id", key);
            element->setAttribute ("value", (double) value);
        }
        // The whole edited document is written back in a single call to writeAtomically.
        PresetFile::writeAtomically (file, PresetFile::encode (*xml));
        break;
    }

    // The live state takes the size whether or not the file was written.
    mainPanel.saveCurrentPluginWindowSize();
}
