/*
 * Draws the preset list's closed box, its label and its pop-up menu, with `menuColour` shared by
 * the box face, the menu background and every item cell. When the box opens,
 * getOptionsForComboBoxPopupMenu sets the box's background to that grey and sizes the menu's
 * columns and rows from the box. getIdealPopupMenuItemSize caps each column's width, and
 * drawPopupMenuItem draws each cell and sets `userHasInteracted`. Names in East Asian scripts go
 * through FontFallback in both the label and the menu.
 */
#include "ComboBoxLAF.h"

#include "FontFallback.h"

void ComboBoxLAF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    // Square corners when the box sits inside a property panel's choice row, 3 px rounded
    // otherwise; the outline below uses the same radius.
    const float corner = box.findParentComponentOfClass<juce::ChoicePropertyComponent>() != nullptr ? 0.0f : 3.0f;
    const juce::Rectangle<float> bounds (0.0f, 0.0f, (float) width, (float) height);

    g.setColour (menuColour);
    g.fillRoundedRectangle (bounds, corner);

    // The shown text is black; the framework repaints only when the colour changes.
    box.setColour (juce::ComboBox::textColourId, juce::Colours::black);

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    // Inset by half a pixel so the 1 px line lies on pixel centres; jmax keeps the size from going
    // negative for a box under 1 px.
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, (float) width - 1.0f), juce::jmax (0.0f, (float) height - 1.0f), corner, 1.0f);

    // The chevron is 14 px wide, ends 8 px from the right edge and is 5 px tall: a box 19 px high
    // has m = 9, so its points sit at y 7, 12 and 7.
    const int m = height / 2;
    juce::Path chevron;
    chevron.startNewSubPath ((float) width - 22.0f, (float) m - 2.0f);
    chevron.lineTo ((float) width - 15.0f, (float) m + 3.0f);
    chevron.lineTo ((float) width - 8.0f, (float) m - 2.0f);
    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 0.9f : 0.2f));
    g.strokePath (chevron, juce::PathStrokeType (2.0f));
}

void ComboBoxLAF::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (menuColour);
}

void ComboBoxLAF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                     bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                     const juce::String& shortcutKeyText, const juce::Drawable* icon, const juce::Colour*)
{
    // Every item is a grey cell in a black frame.
    g.fillAll (menuColour);
    g.setColour (juce::Colours::black);
    g.drawRect (0, 0, area.getWidth(), area.getHeight(), 1);

    // A separator keeps the cell's frame and adds a faint 1 px rule near the middle: for a row 9
    // px high, 4 px come off the top, so the rule lands on the fifth row.
    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        r.removeFromTop (juce::jmin (r.getHeight(), juce::roundToInt ((float) r.getHeight() * 0.5f - 0.5f)));
        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.3f));
        g.fillRect (r.removeFromTop (juce::jmin (1, r.getHeight())));
        userHasInteracted = 1;
        return;
    }

    auto r = area.reduced (1);
    juce::Colour textColour;
    // Only an enabled item gets the highlight fill; a disabled item under the mouse keeps the
    // half-transparent black text of the else branch.
    if (isHighlighted && isActive)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        textColour = highlightTextColour;
    }
    else
    {
        textColour = juce::Colours::black.withAlpha (isActive ? 1.0f : (juce::uint8) 128 / 255.0f);
    }
    g.setColour (textColour);

    // Text margin of a twentieth of the width, at most 5 px: a 60 px column loses 3 px on each
    // side.
    r.reduce (juce::jmin (5, area.getWidth() / 20), 0);

    auto font = FontFallback::fontFor (text, getPopupMenuFont());
    if (font.getHeight() > (float) r.getHeight())
        font.setHeight ((float) r.getHeight());
    g.setFont (font);

    // A column for an icon or tick is always taken, 5 px narrower than the row is high (15 px for
    // a 20 px row), so item texts line up whether or not they have one.
    const auto iconArea = r.removeFromLeft (juce::jlimit (0, r.getWidth(), r.getHeight() - 5)).toFloat();
    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
        r.removeFromLeft (juce::roundToInt ((float) r.getHeight() * 0.5f));
    }
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea.reduced (iconArea.getWidth() / 5.0f, 0.0f), true));
    }

    if (hasSubMenu)
    {
        const float a = 0.6f * font.getAscent();
        // The arrow's width comes off the right of the text area, so a long name is cut before it.
        const auto arrowArea = r.removeFromRight ((int) a);
        const float x = (float) arrowArea.getX(), y = (float) r.getCentreY();
        juce::Path arrow;
        arrow.startNewSubPath (x, y - a / 2.0f);
        arrow.lineTo (x + 0.6f * a, y);
        arrow.lineTo (x, y + a / 2.0f);
        g.strokePath (arrow, juce::PathStrokeType (2.0f));
    }

    r.removeFromRight (3);
    // One line; a name longer than the column ends in an ellipsis.
    g.drawText (text, r, juce::Justification::centredLeft, true);

    if (shortcutKeyText.isNotEmpty())
    {
        auto small = font;
        small.setHeight (font.getHeight() * 0.75f);
        small.setHorizontalScale (0.95f);
        g.setFont (small);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }

    userHasInteracted = 1;
}

void ComboBoxLAF::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight, int& idealWidth,
                                             int& idealHeight)
{
    juce::LookAndFeel_V4::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);
    // At most about 40 characters of text wide, as the framework measures the text.
    auto font = getPopupMenuFont();
    // The width is measured with the menu font capped at the row height divided by 1.3: rows of 26
    // px measure with text at most 20 px high.
    if (standardMenuItemHeight > 0 && font.getHeight() > (float) standardMenuItemHeight / 1.3f)
        font.setHeight ((float) standardMenuItemHeight / 1.3f);
    // maximumCharactersWide / 10 copies of a ten-letter sample make a 40-character string; twice
    // the item height is added, and the base class's width is kept when it is smaller.
    const auto widest = font.getStringWidth (juce::String::repeatedString ("abcdefghij", maximumCharactersWide / 10)) + idealHeight * 2;
    idealWidth = juce::jmin (idealWidth, widest);
}

juce::PopupMenu::Options ComboBoxLAF::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // A new colour makes the box rebuild its label: read the label first.
    const int itemHeight = label.getHeight();
    box.setColour (juce::ComboBox::backgroundColourId, menuColour);
    // The menu is at least as wide as the box, opens downwards with the selected preset in view,
    // and its rows are as high as the label. columnsFor gives 3 columns for 40 presets, and the
    // 9-column cap is reached at 120.
    return juce::PopupMenu::Options()
        .withTargetComponent (&box)
        .withItemThatMustBeVisible (box.getSelectedId())
        .withMinimumWidth (box.getWidth())
        .withMinimumNumColumns (columnsFor (box.getNumItems()))
        .withMaximumNumColumns (maximumColumns)
        .withStandardItemHeight (itemHeight)
        .withPreferredPopupDirection (juce::PopupMenu::Options::PopupDirection::downwards);
}

juce::Font ComboBoxLAF::getComboBoxFont (juce::ComboBox& box)
{
    return juce::Font ((float) box.getHeight() * 16.0f / 19.0f);
}

void ComboBoxLAF::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));
    if (label.isBeingEdited())
        return;

    const auto text = label.getText();
    const auto font = FontFallback::fontFor (text, getLabelFont (label));
    const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (label.isEnabled() ? 1.0f : 0.5f));
    g.setFont (font);
    // One line, cut with an ellipsis when the name is longer than the box.
    g.drawText (text, area, label.getJustificationType(), true);
}
