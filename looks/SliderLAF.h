#pragma once

// The look of every knob, fader and value box: one frame of a film strip chosen by the slider's
// position, drawn with its aspect kept and centred on the point the panel hands over. It places
// and styles the value text box, fades it in while the pointer is over a knob, and adds the
// fine-adjustment drag, the click-stepping of the oversampling-type box and the double-click
// editing of value boxes.

#include "PanelLayout.h"
#include "PrescaledImage.h"
#include "resources/FramePack.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace LAFs
{
class SliderLAF : public juce::Component,
                  public juce::LookAndFeel_V4,
                  public juce::MultiTimer,
                  public juce::Label::Listener,
                  public juce::KeyListener,
                  public juce::Slider::Listener
{
public:
    // A plain slider, drawn by the framework.
    SliderLAF();
    // The look a row of the panel's layout describes: its picture, its kind (knob or fader,
    // value box, click-stepped selector), where its value shows and its frame order.
    explicit SliderLAF (const panel_layout::Control& row);
    ~SliderLAF() override;

    // The strip's frame count for a picture of the image table (100 when it has none).
    static int frameCountOf (const char* picture);

    // The frame shown at a proportional position, as the draw chooses it.
    int frameIndexFor (float proportion, double value, bool editing) const noexcept;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float proportion,
                           float startAngle, float endAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
    // Where the value box shows, in the control's own coordinates.
    juce::Rectangle<float> valueBoxArea() const noexcept;
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) override {}

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseDoubleClick (const juce::MouseEvent&) override;
    // Opens the value text for typing, on a knob as on a value box (Enter, or the menu's Type a
    // Value); false before the control has been drawn once.
    bool openValueEditor();

    void timerCallback (int timerID) override;

    void labelTextChanged (juce::Label*) override {}
    void editorShown (juce::Label*, juce::TextEditor&) override {}
    void editorHidden (juce::Label*, juce::TextEditor&) override;
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;
    void sliderValueChanged (juce::Slider*) override {}

    // The picture's name in the image table, or nullptr for a plain slider.
    const char* getPicture() const noexcept { return picture; }
    // Frame k of the look's strip (decoded when first drawn, for packed strips), and its count.
    juce::Image getFrame (int k) const;
    int getNumFrames() const noexcept { return frameCount; }
    juce::Rectangle<float> getImageArea() const noexcept { return imageArea; }
    int getLastFrameIndex() const noexcept { return lastFrameIndex; }
    juce::Label* getTextBox() const noexcept { return textBox; }

    // Hands over a control's new size; the frame is centred at half its width and at
    // `centreYFraction` of its height, and the next draw sets up again.
    void setGeometry (float width, float height, float centreYFraction);

    // Written by the panel.
    bool reverseFrames = false;
    struct Size { float w = 90.0f, h = 90.0f; } knobSize;
    struct Area { float w = 0.0f, h = 0.0f, centreX = 0.0f, centreY = 0.0f; } drawArea;
    bool needsSetup = true;
    int isValueBox = 0;
    bool stageActive = true;

    const int clickStepCount = 3;

private:
    enum TimerIDs { fadeInTimer = 0, fadeOutTimer = 1, fadeOutDelayTimer = 2 };

    void setUp (juce::Slider&);
    bool isKnob() const noexcept { return ! clickStep && isValueBox == 0; }
    bool isBeingEdited() const noexcept { return textBox != nullptr && textBox->isBeingEdited(); }

    const char* const picture;
    const bool clickStep;
    const panel_layout::TextArea textArea;
    const int frameCount;
    std::shared_ptr<FramePack> pack; // the knob, fader and value-box strips
    juce::Array<juce::Image> frames;  // the small strips, decoded whole
    juce::int64 stripKey = 0;         // the strip's key for its resampled frames
    PrescaledImage frameLook;
    juce::Rectangle<float> imageArea;
    juce::Label* textBox = nullptr;
    juce::Slider* slider = nullptr;
    juce::Font font { 17.0f, juce::Font::plain };
    int lastFrameIndex = -1;

    JUCE_DECLARE_NON_COPYABLE (SliderLAF)
};
} // namespace LAFs
