/*
 * The editor's preset bar ties four toggle buttons and a drop-down list to the processor's preset
 * manager and to its EXTRA state. The list is filled from the manager's scan, with each item's ID
 * one above its file's position. Which preset is current (position, name, red dot) is read from
 * and written to the processor's state, not kept here. Loading runs through comboBoxChanged, which
 * stepping and re-choosing an entry also reach. Saving builds preset bytes from the live state and
 * writes them, and only then clears the red dot and stores the name. A one-second timer repaints
 * when the stored dot changes.
 */
#include "PresetManagerGui.h"

#include "presets/PresetFile.h"
#include "presets/PresetName.h"
#include "looks/FontFallback.h"
#include "looks/PanelLayout.h"
#include "utilities/StateNumber.h"

PresetManagerGui::PresetManagerGui (PluginProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    // Each button gets its own look, toggles on click and reports to buttonClicked. The destructor
    // detaches every look before members are destroyed, so no component is left pointing at a
    // destroyed look.
    const std::pair<juce::ToggleButton*, LAFs::ButtonLAF*> buttons[] = {
        { &saveButton, &saveLook }, { &saveAsButton, &saveAsLook }, { &previousButton, &previousLook }, { &nextButton, &nextLook } };
    for (auto [button, look] : buttons)
    {
        look->releaseDelay = 100;
        button->setLookAndFeel (look);
        button->setClickingTogglesState (true);
        addAndMakeVisible (*button);
        button->addListener (this);
    }

    // Two paths follow a change: onChange rebuilds the menu items' actions, and the listener
    // (comboBoxChanged) does the loading.
    presetBox.onChange = [this] { presetMenuChanged(); };
    presetBox.setLookAndFeel (&comboLookAndFeel);
    presetBox.addListener (this);
    comboLookAndFeel.setColour (juce::ComboBox::backgroundColourId, juce::Colours::green);
    comboLookAndFeel.setColour (juce::ComboBox::arrowColourId, juce::Colours::black);
    // Shown whenever no item is selected, for example when a stored position falls outside the
    // list.
    presetBox.setTextWhenNothingSelected ("\t  Default");
    presetBox.setJustificationType (juce::Justification::left);
    addAndMakeVisible (presetBox);

    // Kept as text: it is the save-as dialog's starting folder and tells saves into the library
    // from saves elsewhere.
    presetFolderPath = processor.presetManager.presetFolder.getFullPathName();
    scanPresets();
    // Timer 0, every second, polls the stored red dot (see timerCallback).
    startTimer (0, 1000);
}

PresetManagerGui::~PresetManagerGui()
{
    stopTimer (0);
    for (auto* b : { &saveButton, &saveAsButton, &previousButton, &nextButton })
        b->setLookAndFeel (nullptr);
    presetBox.setLookAndFeel (nullptr);
}

// comboBoxChanged and the save button treat the box's selected item index as a position in this
// list.
juce::Array<juce::File> PresetManagerGui::lookUpList()
{
    return processor.presetManager.sortedPresets();
}

// Rebuilds the items and selects the stored position. Example: stored 2 with five files gives ID 3
// and the third file's name. Stored 7, or -1, gives ID 0 and an empty text. A missing or
// non-finite value counts as 0, so the first preset is selected if any exist. The notifications
// are asynchronous, so comboBoxChanged runs later.
void PresetManagerGui::scanPresets()
{
    repaint();
    presetFiles = processor.presetManager.scan();

    // Emptied without notification, so clearing the box starts no load.
    presetBox.clear (juce::dontSendNotification);
    for (int i = 0; i < presetFiles.size(); ++i)
        presetBox.addItem (PresetManager::presetNameOf (presetFiles.getReference (i)), i + 1);

    const auto stored = (int) StateNumber::finiteValue (processor.getEXTRAState (Globals::pPresetIndex, Globals::pEXTRATree)).value_or (0.0);
    const bool valid = juce::isPositiveAndBelow (stored, presetFiles.size());
    presetBox.setText (valid ? PresetManager::presetNameOf (presetFiles.getReference (stored)) : juce::String(), juce::sendNotificationAsync);
    presetBox.setSelectedId (valid ? stored + 1 : 0, juce::sendNotificationAsync);
}

// Loads the file at the selected position. An out-of-range index or a failed read does nothing but
// repaint. Only when the look's userHasInteracted flag is set is the file loaded. Then the
// position, the settings and the cleared dot go into one history step, so a single undo reverts
// them together. Without the flag only the position is stored and the live settings stay as they
// are.
void PresetManagerGui::comboBoxChanged (juce::ComboBox*)
{
    const auto files = lookUpList();
    const int s = presetBox.getSelectedItemIndex();
    juce::MemoryBlock bytes;
    if (juce::isPositiveAndBelow (s, files.size()) && PresetFile::readBytes (files.getReference (s), bytes))
    {
        if (comboLookAndFeel.userHasInteracted != 0)
        {
            // One step of the history: the values, the name and position, the dot off.
            processor.getEditHistory().runAsOneStep ([&]
                                                     {
                                                         processor.setEXTRAState (juce::var (s), Globals::pPresetIndex, Globals::pEXTRATree);
                                                         processor.loadStateAsEdit (bytes.getData(), (int) bytes.getSize());
                                                         clearRedDot();
                                                     });
        }
        else
        {
            processor.setEXTRAState (juce::var (s), Globals::pPresetIndex, Globals::pEXTRATree);
        }

        // The name the processor's state now holds.
        const auto name = processor.getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString();
        // Skipped when the stored name equals Globals::InvalidTree or reads "false". It is also
        // skipped once the box already shows the name, so no further asynchronous change is queued
        // for the same text.
        if (name != Globals::InvalidTree && ! name.equalsIgnoreCase ("false") && presetBox.getText() != name)
            presetBox.setText (name, juce::sendNotificationAsync);
    }
    repaint();
}

// Called from onChange and from refreshList, so the actions follow the selection. The action
// captures a SafePointer because the menu can finish after the editor is gone; it then does
// nothing. Every other item gets no action and loads through the normal selection change.
void PresetManagerGui::presetMenuChanged()
{
    // Choosing the entry that is already selected changes nothing in the list, so that entry's
    // menu item reloads it itself.
    auto* menu = presetBox.getRootMenu();
    for (juce::PopupMenu::MenuItemIterator it (*menu); it.next();)
    {
        auto& item = it.getItem();
        if (item.itemID == presetBox.getSelectedId())
            item.action = [safe = juce::Component::SafePointer<PresetManagerGui> (this)]
            {
                if (safe != nullptr)
                    safe->comboBoxChanged (&safe->presetBox);
            };
        else
            item.action = nullptr;
    }
}

// Save writes over the selected file. With nothing selected (ID 0, index -1) it does nothing. If
// the write fails, an error is shown and the live state keeps its name and red dot.
void PresetManagerGui::buttonClicked (juce::Button* b)
{
    if (b == &saveButton)
    {
        // Over the selected preset, in one piece. The file holds the settings, the name and the
        // red dot off; the live state takes the name and clears its dot only once it is written.
        repaint();
        const auto files = lookUpList();
        const int s = presetBox.getSelectedItemIndex();
        if (! juce::isPositiveAndBelow (s, files.size()))
            return;
        const auto& target = files.getReference (s);
        const auto name = PresetManager::presetNameOf (target);
        if (auto written = PresetFile::write (target, presetBytesNamed (name)); written.failed())
        {
            showWriteError (name, target, written);
            return;
        }
        clearRedDot(); // first: it gives a state without EXTRA values the element the name joins
        setPresetNameIntoParameters (name);
        processor.infoDumpRequest.store (true);
    }
    else if (b == &saveAsButton)
    {
        repaint();
        askUserToSavePreset();
    }
    else if (b == &previousButton)
    {
        // IDs run from 1 to the item count, so previous works only from ID 2. Next from ID 0
        // (nothing selected) goes to ID 1, the first preset.
        if (presetBox.getSelectedId() > 1)
            step (-1);
    }
    else if (b == &nextButton)
    {
        if (presetBox.getSelectedId() < presetBox.getNumItems())
            step (1);
    }
}

// Setting the flag routes the load through the undoable branch of comboBoxChanged. The direct call
// loads at once, before the asynchronous notification is delivered.
void PresetManagerGui::step (int delta)
{
    comboLookAndFeel.userHasInteracted = 1;
    presetBox.setSelectedId (presetBox.getSelectedId() + delta, juce::sendNotificationAsync);
    comboBoxChanged (&presetBox);
}

// The chooser is kept as a member because it must stay alive until its asynchronous callback runs.
// A cancelled dialog returns an empty File and is ignored.
void PresetManagerGui::askUserToSavePreset()
{
    fileChooser = std::make_unique<juce::FileChooser> (juce::translate ("Save Current Preset"), juce::File (presetFolderPath),
                                                       "*" + Globals::PresetExtention);
    fileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                              [safe = juce::Component::SafePointer<PresetManagerGui> (this)] (const juce::FileChooser& chooser)
                              {
                                  if (safe != nullptr && chooser.getResult() != juce::File())
                                      safe->saveAs (chooser.getResult());
                              });
    // Runs right after the launch, while the framework's dialog, if one was opened, is the top
    // modal component.
    showEastAsianNamesInTheDialog();
}

void PresetManagerGui::showEastAsianNamesInTheDialog()
{
    // The framework's own dialog (where the system has none) types names in one font: the name
    // field switches to a typeface with the glyphs of what is typed.
    auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
    if (dialog == nullptr)
        return;
    // Held in a std::function so the lambda can call itself. It searches depth-first and returns
    // the first editable TextEditor; read-only editors are skipped.
    std::function<juce::TextEditor* (juce::Component&)> findField = [&findField] (juce::Component& c) -> juce::TextEditor*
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
    if (auto* field = findField (*dialog))
    {
        // The field's starting font is the base for every fallback choice, and listening makes
        // each edit reach textEditorTextChanged.
        nameFieldFont = field->getFont();
        field->addListener (this);
    }
}

void PresetManagerGui::textEditorTextChanged (juce::TextEditor& field)
{
    const auto font = FontFallback::fontFor (field.getText(), nameFieldFont);
    // Reapplied only when the typeface changes, so typing does not restyle the text at every
    // keystroke.
    if (font.getTypefaceName() != field.getFont().getTypefaceName())
        field.applyFontToAllText (font);
}

// Example: with the library L, choosing L/x plus the extension gives "x". Choosing L/a/b plus the
// extension, where L/a is not an existing folder, gives "a/b". Choosing a folder gives an empty
// name, which PresetName::checkNew then judges. The extension is stripped whatever its case.
void PresetManagerGui::saveAs (const juce::File& chosen)
{
    const juce::File library (presetFolderPath);

    // What was typed: a name, or a path when it led into a folder of the library ("a/b").
    auto typed = chosen.getFileName();
    if (chosen == library || chosen.isDirectory())
        typed = {};
    else if (chosen.isAChildOf (library) && chosen.getParentDirectory() != library && ! chosen.getParentDirectory().isDirectory())
        typed = chosen.getRelativePathFrom (library);
    if (typed.endsWithIgnoreCase (Globals::PresetExtention))
        typed = typed.dropLastCharacters (Globals::PresetExtention.length());

    const auto checked = PresetName::checkNew (typed);
    if (! checked.isValid())
    {
        tell (juce::MessageBoxIconType::WarningIcon, juce::translate ("Preset Not Saved"), checked.problem);
        return;
    }

    // A preset of the same name, whatever its case, is that preset: it keeps its file name.
    const auto folder = chosen.getParentDirectory();
    const bool intoTheLibrary = folder == library;
    // A temporary manager lists the chosen folder. The first preset whose name matches by
    // PresetName::same is taken, but one whose file name equals the target's wins. Example: typing
    // "lead" where "Lead" exists targets the "Lead" file.
    auto target = folder.getChildFile (checked.name + Globals::PresetExtention);
    {
        PresetManager there;
        there.presetFolder = folder;
        juce::File existing;
        for (const auto& file : there.listPresetFiles())
            if (PresetName::same (PresetManager::presetNameOf (file), checked.name)
                && (existing == juce::File() || file.getFileName() == target.getFileName()))
                existing = file;
        if (existing != juce::File())
            target = existing;
    }

    // A new file is written without asking.
    if (! target.existsAsFile())
    {
        writeAs (target, intoTheLibrary);
        return;
    }

    const auto name = PresetManager::presetNameOf (target);
    auto options = juce::MessageBoxOptions()
                       .withIconType (juce::MessageBoxIconType::QuestionIcon)
                       .withTitle (juce::translate ("Replace Preset"))
                       .withMessage (juce::translate ("A preset named \"NAME\" already exists. Replace it?").replace ("NAME", name))
                       .withButton (juce::translate ("Replace"))
                       .withButton (juce::translate ("Cancel"))
                       .withAssociatedComponent (this);
    // The result 1 is Replace; Cancel or closing the box does nothing. The target and the flag are
    // captured by value because saveAs has returned before the answer comes.
    juce::AlertWindow::showAsync (options, [safe = juce::Component::SafePointer<PresetManagerGui> (this), target, intoTheLibrary] (int result)
    {
        if (safe != nullptr && result == 1)
            safe->writeAs (target, intoTheLibrary);
    });
}

// Works on a decoded copy of getStateInformation's bytes. If decoding fails, the raw state is
// returned unnamed and with its dot unchanged. The first EXTRA child with the preset-name id takes
// the name, and every red-dot child is set to 0. If no name child exists, one is appended.
juce::MemoryBlock PresetManagerGui::presetBytesNamed (const juce::String& name)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    auto xml = PresetFile::decode (state);
    if (xml == nullptr)
        return state;

    bool named = false;
    for (auto* child : xml->getChildIterator())
    {
        if (! child->getTagName().equalsIgnoreCase (Globals::pEXTRATree))
            continue;
        const auto id = child->getStringAttribute ("id");
        if (id.equalsIgnoreCase (Globals::pPresetName) && ! named)
        {
            child->setAttribute ("value", name);
            named = true;
        }
        else if (id.equalsIgnoreCase (Globals::pRedDotState))
        {
            child->setAttribute ("value", 0);
        }
    }
    if (! named)
    {
        auto* element = xml->createNewChildElement (Globals::pEXTRATree);
        element->setAttribute ("id", Globals::pPresetName);
        element->setAttribute ("value", name);
    }
    return PresetFile::encode (*xml);
}

// Outside the library the file is written but the live state, the list and the selection stay as
// they were. Inside it, the dot is cleared and the name is set before refreshList, so the list can
// find the new file by that name.
void PresetManagerGui::writeAs (const juce::File& target, bool intoTheLibrary)
{
    const auto name = PresetManager::presetNameOf (target);
    if (auto written = PresetFile::write (target, presetBytesNamed (name)); written.failed())
    {
        showWriteError (name, target, written);
        return;
    }

    if (! intoTheLibrary)
    {
        // The bar goes on showing the preset it showed, still modified.
        tell (juce::MessageBoxIconType::InfoIcon, juce::translate ("Preset Saved"),
              juce::translate ("\"NAME\" was saved to:").replace ("NAME", name) + "\n" + target.getFullPathName() + "\n\n"
                  + juce::translate ("It is outside the preset folder, so the list does not show it."));
        return;
    }

    clearRedDot();
    setPresetNameIntoParameters (name);
    refreshList();
    processor.infoDumpRequest.store (true);
}

// Rebuilt without notification, so nothing loads. presetMenuChanged is called directly because no
// onChange fires.
void PresetManagerGui::refreshList()
{
    presetFiles = processor.presetManager.scan();
    presetBox.clear (juce::dontSendNotification);
    for (int i = 0; i < presetFiles.size(); ++i)
        presetBox.addItem (PresetManager::presetNameOf (presetFiles.getReference (i)), i + 1);

    // The preset the live state names, at its new position.
    const auto name = processor.getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString();
    // An exact name match is tried over the whole list first, then a PresetName::same match. So
    // "Lead" wins over "lead" when both exist. With no match, showPresetOfState uses the stored
    // position against the new item count.
    int found = -1;
    for (int i = 0; i < presetFiles.size() && found < 0; ++i)
        if (PresetManager::presetNameOf (presetFiles.getReference (i)) == name)
            found = i;
    for (int i = 0; i < presetFiles.size() && found < 0; ++i)
        if (PresetName::same (PresetManager::presetNameOf (presetFiles.getReference (i)), name))
            found = i;
    if (found >= 0)
    {
        processor.setEXTRAState (juce::var (found), Globals::pPresetIndex, Globals::pEXTRATree);
        presetBox.setSelectedId (found + 1, juce::dontSendNotification);
    }
    else
    {
        showPresetOfState();
    }
    presetMenuChanged();
    repaint();
}

void PresetManagerGui::showPresetOfState()
{
    // The position and the name the live state holds (after an A/B switch, the other side's).
    const auto stored = StateNumber::finiteValue (processor.getEXTRAState (Globals::pPresetIndex, Globals::pEXTRATree));
    // Example: stored 3.0 with three items gives -1, so ID 0 and nothing is selected. A missing or
    // non-finite value also gives -1.
    const int index = stored.has_value() && *stored >= 0.0 && *stored < (double) presetBox.getNumItems() ? (int) *stored : -1;
    presetBox.setSelectedId (index + 1, juce::dontSendNotification);

    const auto name = processor.getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString();
    // The stored name then replaces the text, even when no item carries it.
    if (name.isNotEmpty() && name != Globals::InvalidTree && ! name.equalsIgnoreCase ("false") && presetBox.getText() != name)
        presetBox.setText (name, juce::dontSendNotification);
    repaint();
}

void PresetManagerGui::tell (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)
{
    // Recorded before the window is shown, so getLastNotice holds the message even before the
    // asynchronous box appears.
    lastNotice = message;
    juce::AlertWindow::showMessageBoxAsync (icon, title, message, {}, this);
}

void PresetManagerGui::showWriteError (const juce::String& name, const juce::File& target, const juce::Result& why)
{
    tell (juce::MessageBoxIconType::WarningIcon, juce::translate ("Error whilst saving"),
          juce::translate ("Couldn't write to the specified file!") + "\n\n"
              + juce::translate ("The preset \"NAME\" was not saved: REASON.").replace ("NAME", name).replace ("REASON", why.getErrorMessage())
              + "\n" + target.getFullPathName());
}

void PresetManagerGui::setPresetNameIntoParameters (const juce::String& name)
{
    // Only into a state that keeps EXTRA values at all.
    if (processor.getValueTreeState().state.getChildWithName (Globals::pEXTRATree).isValid())
        processor.setEXTRAState (name, Globals::pPresetName, Globals::pEXTRATree);
}

void PresetManagerGui::clearRedDot()
{
    // Clears both the state value (the one the timer and isRedDotShown read) and the processor's
    // atomic flag.
    processor.setEXTRAState (juce::var (0), Globals::pRedDotState, Globals::pEXTRATree);
    processor.redDot.store (false);
}

bool PresetManagerGui::isRedDotShown() const
{
    return (bool) processor.getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree);
}

void PresetManagerGui::timerCallback (int timerID)
{
    if (timerID != 0)
        return;
    // A missing or non-finite value counts as 0. The repaint happens only when the value differs
    // from the last one painted; paintOverChildren reads the state itself.
    const int value = (int) StateNumber::finiteValue (processor.getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree)).value_or (0.0);
    if (value != shownRedDot)
    {
        shownRedDot = value;
        repaint();
    }
}

void PresetManagerGui::paintOverChildren (juce::Graphics& g)
{
    g.setColour (juce::Colours::red);
    if (isRedDotShown())
    {
        // The dot's diameter is a fiftieth of the width, at the top-left over the children. A 500
        // px bar gives a 10 px dot.
        const float d = (float) getWidth() / 50.0f;
        g.fillEllipse (0.0f, 0.0f, d, d);
    }
}

void PresetManagerGui::resized()
{
    // The layout's pieces, in its order: save, previous, the list, next, save as.
    const auto pieces = panel_layout::presetBarPieces ((float) getWidth(), (float) getHeight());
    // Matched by position to the layout's pieces, so the layout gives at most five. The null entry
    // marks the list's slot.
    const std::pair<juce::ToggleButton*, LAFs::ButtonLAF*> buttons[] = {
        { &saveButton, &saveLook }, { &previousButton, &previousLook }, { nullptr, nullptr }, { &nextButton, &nextLook }, { &saveAsButton, &saveAsLook } };
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        auto [button, look] = buttons[i];
        if (button == nullptr)
        {
            presetBox.setBounds (pieces[i].area);
            continue;
        }
        button->setBounds (pieces[i].area);
        // Called after setBounds, so the look takes the button's new size.
        look->setGeometry ((float) button->getWidth(), (float) button->getHeight());
    }
}
