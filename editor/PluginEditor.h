#pragma once

// The editor window: the main panel filling it, the window background, the menu (the loudness
// matches, About, the user guides in seven languages, Set Default Size, Restore Factory Presets),
// the about window over a blurred picture of the window, and the sizing rules: any size from the
// design size up to 90 % of the displays and what the screen's work area leaves from where the
// window stands, always in the design aspect ratio, opening at the size the state stores.

#include "EmbeddedSizeHints.h"
#include "MessageBubble.h"
#include "GUI.h"
#include "ScreenFitConstrainer.h"
#include "VersionWindowGui.h"
#include "looks/ButtonLAF.h"
#include "looks/PanelLayout.h"

#include <array>

class PluginEditor : public juce::AudioProcessorEditor,
                     public juce::Button::Listener,
                     public juce::Slider::Listener
{
public:
    explicit PluginEditor (PluginProcessor&);
    ~PluginEditor() override;

    void mouseDown (const juce::MouseEvent&) override;
    // Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo (Cmd on macOS); other keys go on to the host.
    // Tab and Shift+Tab move the focus through the panel's controls, Escape closes the about
    // window or lets go of the focus.
    bool keyPressed (const juce::KeyPress&) override;
    bool moveFocus (bool forwards);
    void paint (juce::Graphics&) override;
    void resized() override;
    void parentHierarchyChanged() override;
    int getControlParameterIndex (juce::Component&) override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override {}

    static constexpr int designWidth = (int) panel_layout::designWidth, designHeight = (int) panel_layout::designHeight;

    // The menu's item ids.
    enum MenuItem { aboutItem = 1, chineseGuide = 3, englishGuide, frenchGuide, germanGuide, italianGuide, japaneseGuide,
                    spanishGuide, setDefaultSizeItem = 12, restoreFactoryPresetsItem, matchOutItem, matchClipOutItem };
    void handleMenuResult (int result);
    void openUserGuide (int item);
    void setDefaultSize();
    // Match Output Loudness (on OUT, or on CLIP OUT to keep the clipper's drive), with what it did
    // or why it could not shown in a bubble at the loudness readout.
    void matchLoudness (LoudnessMatch::Target target);
    void showMatchMessage (const juce::String& text);
    // Asks, naming the factory presets ("Default" and the bank) that are changed or missing, then
    // writes them back as shipped; the user's own presets and the live settings stay.
    void restoreFactoryPresets();
    // Shows the about window's state (its showAbout flag): the window over a blurred picture, or
    // the panel.
    void applyAboutState();

    // Where a source install puts the guides: the folder beside the presets (the editor also finds
    // them where the plug-in and the system keep them).
    static juce::File userGuideFolder();
    static juce::File userGuideFor (const juce::String& languageCode);

    PluginGUI& getMainPanel() noexcept { return mainPanel; }
    VersionWindowGui& getAboutWindow() noexcept { return aboutWindow; }
    juce::ToggleButton& getMenuButton() noexcept { return menuButton; }
    MessageBubble& getMatchBubble() noexcept { return matchBubble; }

private:
    void showAbout();

    LAFs::ButtonLAF menuLookAndFeel { panel_layout::control ("menu") };
    juce::ToggleButton menuButton;
    PluginGUI mainPanel;
    juce::PopupMenu menu;
    juce::Image backgroundImage;
    juce::Image blurredSnapshot;
    LAFs::PrescaledImage backgroundLook;
    void drawBackground (juce::Graphics&);
    const juce::Colour veilColour { 0xff232323 };
    VersionWindowGui aboutWindow;
    ScreenFitConstrainer sizeRules { *this, designWidth, designHeight };
    EmbeddedSizeHints embeddedSizeHints { *this };
    PluginProcessor& processor;
    // Tooltips (the preset bar's whole name) appear after 0.7 s over a control.
    juce::TooltipWindow tooltips { this, 700 };
    MessageBubble matchBubble;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};
