#pragma once

// The preset bar: the list of the library's presets, save over the selected one, save as a new
// file, previous and next, and a red dot while the settings differ from the last preset loaded or
// saved. Which preset is current lives in the processor's state (its position, its name and the
// red dot), so it travels with the host's project and survives closing the editor.

#include "PresetList.h"
#include "looks/ButtonLAF.h"
#include "looks/ComboBoxLAF.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

class PresetManagerGui : public juce::AudioProcessorEditor,
                         public juce::Button::Listener,
                         public juce::ComboBox::Listener,
                         public juce::TextEditor::Listener,
                         public juce::MultiTimer
{
public:
    explicit PresetManagerGui (PluginProcessor&);
    ~PresetManagerGui() override;

    void scanPresets();
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void timerCallback (int timerID) override;
    void setPresetNameIntoParameters (const juce::String& name);
    void clearRedDot();
    void paint (juce::Graphics&) override {}
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    juce::ComboBox& getPresetBox() noexcept { return presetBox; }
    juce::ToggleButton& getSaveButton() noexcept { return saveButton; }
    juce::ToggleButton& getSaveAsButton() noexcept { return saveAsButton; }
    juce::ToggleButton& getPreviousButton() noexcept { return previousButton; }
    juce::ToggleButton& getNextButton() noexcept { return nextButton; }
    ComboBoxLAF& getComboLookAndFeel() noexcept { return comboLookAndFeel; }
    const juce::Array<juce::File>& getPresetFiles() const noexcept { return presetFiles; }
    bool isRedDotShown() const;

    // Save-as without the dialog: what its completion does with the file chosen (tests use it).
    // The name is checked (PresetName) and the preset extension added; a preset of the same name,
    // whatever its case, is replaced under its own name only when the user says so. Nothing of the
    // live state, the list or the selection changes unless the file was written; a file written
    // outside the preset folder leaves the bar as it was and is said where it went.
    void saveAs (const juce::File& chosen);

    // Shows the preset the processor's state names, loading nothing (after an A/B switch).
    void showPresetOfState();

    // Lists the folder again and selects the preset the live state names, loading nothing (after
    // the factory presets are restored, or a preset saved).
    void refreshList();

    // What the bar last told the user (a refused name, a failed write, where a file went).
    const juce::String& getLastNotice() const noexcept { return lastNotice; }

private:
    void presetMenuChanged();
    void askUserToSavePreset();
    void showEastAsianNamesInTheDialog();
    void textEditorTextChanged (juce::TextEditor&) override;
    void writeAs (const juce::File& target, bool intoTheLibrary);
    // The live state as a preset file holds it: named, the red dot off. The live state is untouched.
    juce::MemoryBlock presetBytesNamed (const juce::String& name);
    void step (int delta);
    juce::Array<juce::File> lookUpList();
    void tell (juce::MessageBoxIconType, const juce::String& title, const juce::String& message);
    void showWriteError (const juce::String& name, const juce::File& target, const juce::Result& why);

    int shownRedDot = 0;
    PresetList presetBox;
    LAFs::ButtonLAF saveLook { "presetSave", false, true };
    LAFs::ButtonLAF saveAsLook { "presetSaveAs", true, true };
    LAFs::ButtonLAF previousLook { "presetPrev", true, true };
    LAFs::ButtonLAF nextLook { "presetNext", true, true };
    PluginProcessor& processor;
    juce::ToggleButton saveButton, saveAsButton, previousButton, nextButton;
    ComboBoxLAF comboLookAndFeel;
    juce::String presetFolderPath;
    juce::Array<juce::File> presetFiles;
    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::Font nameFieldFont;
    juce::String lastNotice;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManagerGui)
};
