#pragma once

// The look of every switch and push button: a two-frame film strip (off, on; four frames for the
// A/B copy button), stretched to the area the panel hands over. A momentary button switches
// itself off again shortly after its release; a blinking one alternates its on-look every half
// second from its first release on.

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
    enum ButtonTypes
    {
        stageSwitchBtn = 2,
        o2SwitchBtn = 3,
        bypassBtn = 4,
        phaseBtn = 5,
        deltaBtn = 6,
        osSwitchBtn = 7,
        satPosOutputBtn = 9,
        satPosInputBtn = 10,
        modBtn = 13,
        dualMonoBtn = 14,
        abSwitchBtn = 16,
        abCopyBtn = 17,
        menuBtn = 18,
        clipperBtn = 21,
        routeSwitchBtn = 22,
        presetSaveBtn = 23,
        presetSaveAsBtn = 24,
        presetPrevBtn = 25,
        presetNextBtn = 26,
        storeSizeBtn = 27
    };

    ButtonLAF (ButtonTypes type, bool blink, bool momentary);
    ~ButtonLAF() override;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void timerCallback (int timerID) override;
    void buttonClicked (juce::Button*) override {}

    // The A/B copy button's symbol for the active slot: 0 is A, anything else B.
    void changeImageOfLAF (ButtonTypes slot, int unused);

    // The image's name in the catalogue for a type.
    static const char* imageNameOf (ButtonTypes type);

    // Hands over a button's new size: the image fills the button (the route switch's image is
    // half its size, centred), and the next draw sets up again.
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
    ButtonTypes getType() const noexcept { return type; }

private:
    enum TimerIDs { releaseTimer = 3, blinkTimer = 4 };

    const ButtonTypes type;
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
