#include "EditorSession.h"

#include "Snapshot.h"
#include "editor/PluginEditor.h"
#include "presets/PresetFile.h"
#include "programme/DemoProgramme.h"

#include <algorithm>
#include <cstdlib>

namespace screenshots
{
namespace
{
// Plays the programme through the processor from the message thread, a block every 10 ms.
class Playback : private juce::Timer
{
public:
    explicit Playback (PluginProcessor& p) : processor (p), programme (programme::makeDemoMix (48000.0, 8.0))
    {
        processor.prepareToPlay (48000.0, blockSize);
        startTimer (10);
    }
    ~Playback() override { stopTimer(); }

private:
    void timerCallback() override
    {
        juce::AudioBuffer<float> block (2, blockSize);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                block.setSample (c, i, programme.getSample (c, (position + i) % programme.getNumSamples()));
        position = (position + blockSize) % programme.getNumSamples();
        juce::MidiBuffer midi;
        processor.processBlock (block, midi);
    }

    static constexpr int blockSize = 512;
    PluginProcessor& processor;
    juce::AudioBuffer<float> programme;
    int position = 0;
};

// Loads a preset of the library into the processor, as a session saved with it loaded.
bool loadPreset (PluginProcessor& processor, const juce::String& name)
{
    juce::MemoryBlock bytes;
    if (! PresetFile::readBytes (processor.presetManager.presetFolder.getChildFile (name + Globals::PresetExtention), bytes))
        return false;
    processor.setStateInformation (bytes.getData(), (int) bytes.getSize());
    return true;
}

// Every knob's value box shown at once, as each shows while the pointer is over its knob.
void showValueBoxes (juce::Component& c, bool show)
{
    for (auto* child : c.getChildren())
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
            for (auto* box : slider->getChildren())
                if (auto* label = dynamic_cast<juce::Label*> (box))
                {
                    label->setVisible (show);
                    label->setAlpha (show ? 1.0f : 0.0f);
                }
        showValueBoxes (*child, show);
    }
}

juce::Image withMenus (juce::Component& editor)
{
    auto picture = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    juce::Graphics g (picture);
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* c = desktop.getComponent (i);
        if (c == nullptr || c == &editor || ! c->isVisible())
            continue;
        const auto at = c->getScreenPosition() - editor.getScreenPosition();
        g.drawImageAt (c->createComponentSnapshot (c->getLocalBounds(), true, 1.0f), at.x, at.y);
    }
    return picture;
}
// The window with the keyboard focus on one control of the panel (its focus mark showing), as
// Tab brings it there; the focus goes back to the editor afterwards.
juce::Image withFocusOn (PluginEditor& editor, const char* control)
{
    auto& panel = editor.getMainPanel();
    const auto slider = std::find_if (panel.getSliders().begin(), panel.getSliders().end(),
                                      [control] (const auto& c) { return juce::String (c.row.id) == control; });
    juce::Component* target = slider != panel.getSliders().end() ? static_cast<juce::Component*> (slider->slider.get())
                                                                  : static_cast<juce::Component*> (&panel.button (control));
    target->grabKeyboardFocus();
    target->repaint();
    auto picture = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    editor.grabKeyboardFocus();
    return picture;
}

// The window with a loudness match's outcome in its bubble at the loudness readout.
juce::Image withMatchMessage (PluginEditor& editor)
{
    editor.showMatchMessage ("OUT -4.2 dB: matched to the input");
    auto picture = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    editor.getMatchBubble().setVisible (false);
    return picture;
}
} // namespace

bool writeEditorPictures (const juce::File& folder)
{
    // A library of its own, so no user's presets show or change.
    const auto home = juce::File::createTempFile ("brenmoor-screenshots");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    bool ok = true;
    {
        // As the VST3 plug-in, so the about window names a format.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        PluginProcessor processor;
        // A preset of the factory bank, which a fresh library holds.
        ok = loadPreset (processor, "Loud Master") && ok;
        Playback playback (processor);
        std::unique_ptr<PluginEditor> editor (static_cast<PluginEditor*> (processor.createEditor()));
        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (juce::ComponentPeer::windowHasDropShadow);
        editor->setVisible (true);
        // Without a window manager nothing gives the window focus, and a menu of an application
        // that is not in front closes at once.
        if (auto* peer = editor->getPeer())
            peer->grabFocus();
        // The pointer away from every control, so no value box fades in.
        juce::Desktop::setMousePosition ({ 1900, 1190 });

        pump (2500);
        ok = writePng (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f), folder.getChildFile ("editor-1x.png")) && ok;

        showValueBoxes (*editor, true);
        ok = writePng (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f), folder.getChildFile ("value-boxes-1x.png")) && ok;
        showValueBoxes (*editor, false);
        ok = writePng (withFocusOn (*editor, "sweet"), folder.getChildFile ("focus-1x.png")) && ok;
        ok = writePng (withMatchMessage (*editor), folder.getChildFile ("match-1x.png")) && ok;

        editor->setSize (2 * PluginEditor::designWidth, 2 * PluginEditor::designHeight);
        pump (1500);
        ok = writePng (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f), folder.getChildFile ("editor-2x.png")) && ok;
        showValueBoxes (*editor, true);
        ok = writePng (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f), folder.getChildFile ("value-boxes-2x.png")) && ok;
        showValueBoxes (*editor, false);
        ok = writePng (withFocusOn (*editor, "oomphSwitch"), folder.getChildFile ("focus-2x.png")) && ok;
        ok = writePng (withMatchMessage (*editor), folder.getChildFile ("match-2x.png")) && ok;
        editor->setSize (PluginEditor::designWidth, PluginEditor::designHeight);
        pump (500);

        auto& presetBox = editor->getMainPanel().getPresetBar().getPresetBox();
        presetBox.showPopup();
        pump (400);
        ok = writePng (withMenus (*editor), folder.getChildFile ("editor-preset-menu.png")) && ok;
        juce::PopupMenu::dismissAllActiveMenus();
        pump (300);

        editor->handleMenuResult (PluginEditor::aboutItem);
        pump (400);
        ok = writePng (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f), folder.getChildFile ("editor-about.png")) && ok;
        editor->getAboutWindow().showAbout = 0;
        editor->applyAboutState();
        pump (200);

        editor->removeFromDesktop();
        editor.reset();
    }
    home.deleteRecursively();
    return ok;
}
} // namespace screenshots
