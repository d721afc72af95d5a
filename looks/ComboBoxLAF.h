#pragma once

// The look of the preset list: a flat light-grey box with black text, an outline and a chevron,
// and a drop-down menu of framed grey cells spread over as many columns as a large library needs.
// Drawing a menu item marks that the user has opened the menu: the preset bar loads presets on
// selection only from then on.

#include <juce_gui_basics/juce_gui_basics.h>

class ComboBoxLAF : public juce::LookAndFeel_V4
{
public:
    ComboBoxLAF() = default;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    // A column is at most about `maximumCharactersWide` characters wide; longer names end in an
    // ellipsis.
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight, int& idealWidth,
                                    int& idealHeight) override;
    static constexpr int maximumCharactersWide = 40;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;
    // The name grows with the bar (16 px at the design height of 19) and stays on one line.
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;

    // The menu's columns for a list of n items: n / 15 + 1, at most 9.
    static constexpr int maximumColumns = 9;
    static int columnsFor (int numberOfItems) noexcept { return juce::jmin (maximumColumns, numberOfItems / 15 + 1); }

    int userHasInteracted = 0;
    juce::Colour menuColour { 0xffc9c9c9 };
    juce::Colour highlightTextColour { juce::Colours::white };
};
