#pragma once

// The editor's size rules: from the design size up, in the design's aspect ratio, never larger
// than 90 % of the displays, and never so large that the window would leave its screen's work area
// from where it stands (the window's frame and any bars a host puts around the editor included).
// The limits are worked out afresh at each resize, so they follow the window as it is moved.

#include <juce_gui_basics/juce_gui_basics.h>

class ScreenFitConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    ScreenFitConstrainer (juce::Component& editor, int designWidth, int designHeight);

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds, const juce::Rectangle<int>& limits,
                      bool isStretchingTop, bool isStretchingLeft, bool isStretchingBottom, bool isStretchingRight) override;

    // Sets the largest size for where the editor is now.
    void fitToScreen();

    // The largest editor size for where it is now, in the design's aspect ratio.
    juce::Point<int> largestSize() const;

private:
    juce::Component& editor;
    const int designWidth, designHeight;
};
