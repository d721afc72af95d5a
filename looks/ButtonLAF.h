#pragma once

// The look of every switch and push button: a two-frame film strip (off, on; four frames for the
// A/B copy button), stretched to the area the panel hands over. A momentary button switches
// itself off again shortly after its release; a blinking one alternates its on-look every half
// second from its first release on.

#include "PanelLayout.h"
#include "PrescaledImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace LAFs
{
class ButtonLAF : public juce::Component,
                  public juce::LookAndFeel_V4,
                  public juce::MultiTimer,
                  public juce::Button::Listener
{
public:
    // `picture` names a strip of the image table (without its "_png"); a half-size look draws it at
    // half the button's size, centred.
    ButtonLAF (const char* picture, bool blink, bool momentary, bool halfSize = false);
    // The look a row of the panel's layout describes.
    explicit ButtonLAF (const panel_layout::Control& row);
    ~ButtonLAF() override;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void timerCallback (int timerID) override;
    void buttonClicked (juce::Button*) override {}

    // For a four-frame strip (the A/B copy button): the symbol of the active slot, 0 is A,
    // anything else B.
    void changeImageOfLAF (int slot, int unused);

    // Hands over a button's new size: the image fills the button (or half of it, centred), and the
    // next draw sets up again.
    void setGeometry (float width, float height);

    // Geometry, handed over by the panel after every layout.
    struct Size { float w = 90.0f, h = 90.0f; } buttonSize;
    struct Area { float w = 0.0f, h = 0.0f, centreX = 0.0f, centreY = 0.0f; } drawArea;
    bool needsSetup = true;
    int releaseDelay = 300; // ms a momentary button stays on after its release

    // What the last draw showed, for tests.
    juce::Image imageShown (bool on) const { return frames[on ? onFrame : offFrame]; }
    const juce::Array<juce::Image>& getFrames() const noexcept { return frames; }
    juce::Rectangle<float> getImageArea() const noexcept { return imageArea; }
    const char* getPicture() const noexcept { return picture; }

private:
    enum TimerIDs { releaseTimer = 3, blinkTimer = 4 };

    const char* const picture;
    const bool halfSize;
    bool blinkPhase = true;
    const bool blink;
    juce::Button* button = nullptr;
    const bool momentary;
    const int frameCount;
    juce::Array<juce::Image> frames;
    const juce::int64 stripKey; // the strip's key in the image cache
    PrescaledImage frameLook;
    int onFrame = 1, offFrame = 0; // the frames of the strip the two states show
    juce::Rectangle<float> imageArea;

    JUCE_DECLARE_NON_COPYABLE (ButtonLAF)
};
} // namespace LAFs
