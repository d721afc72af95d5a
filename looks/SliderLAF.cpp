/*
 * Draws knobs, faders, value boxes and click-stepped selectors as one frame of a film strip, taken
 * either from a frame pack or from decoded images. The slider is known only when it is first
 * drawn, so `drawRotarySlider` calls `setUp` then, and again after each `setGeometry`. `setUp`
 * attaches listeners and prepares the text box that `createSliderTextBox` stored. Mouse events
 * drive three timers: the fade-in of a knob's value box, a once-a-second check for whether the
 * pointer is still busy, and the fade-out. The value editor is opened by double-click, or by
 * `openValueEditor`, and `editorHidden` hides it again.
 */
#include "SliderLAF.h"

#include "FocusMark.h"

#include "resources/ImageCatalogue.h"
#include "resources/ImageTable.h"

namespace LAFs
{
namespace
{
int nearest (float v) noexcept { return juce::roundToInt (v); }
} // namespace

int SliderLAF::frameCountOf (const char* picture)
{
    const auto* image = image_table::find (picture);
    // A picture missing from the table, including nullptr, gets 100 frames.
    return image != nullptr ? image->frames : 100;
}

SliderLAF::SliderLAF()
    : picture (nullptr), clickStep (false), textArea (panel_layout::belowTheControl), frameCount (frameCountOf (nullptr))
{
    // A plain slider holds 100 invalid images. Drawing one of them does nothing, because
    // `PrescaledImage::draw` returns early on an invalid picture.
    frames.resize (frameCount);
}

SliderLAF::SliderLAF (const panel_layout::Control& row)
    : picture (row.image), clickStep (row.kind == panel_layout::Kind::selector), textArea (row.text),
      frameCount (frameCountOf (row.image))
{
    reverseFrames = (row.behaviour & panel_layout::reversedFrames) != 0;
    isValueBox = row.kind == panel_layout::Kind::valueBox ? 1 : 0;

    // The catalogue names a strip by its picture name with "_png" appended. The strip's key is
    // derived from that same name.
    const auto name = juce::String (picture) + "_png";
    stripKey = PrescaledImage::keyFor (name);
    pack = ImageCatalogue::framePack (name.toRawUTF8());
    if (pack == nullptr)
        frames = ImageCatalogue::frames (name.toRawUTF8(), frameCount);
    // When neither a pack nor decoded frames exist, the list is filled with invalid images so that
    // indexing stays in range and draws nothing.
    if (pack == nullptr && frames.isEmpty())
        frames.resize (frameCount);
}

juce::Image SliderLAF::getFrame (int k) const
{
    if (pack != nullptr)
        return k < frameCount ? pack->frame (k) : juce::Image();
    return juce::isPositiveAndBelow (k, frames.size()) ? frames.getReference (k) : juce::Image();
}

SliderLAF::~SliderLAF()
{
    for (int id : { fadeInTimer, fadeOutTimer, fadeOutDelayTimer })
        stopTimer (id);
}

// For example, 80 x 100 with 0.45 puts the frame's centre at (40, 45) and its width at 80.
void SliderLAF::setGeometry (float w, float h, float centreYFraction)
{
    knobSize = { w, h };
    drawArea = { w, h, 0.5f * w, centreYFraction * h };
    needsSetup = true;
}

//==================================================================================================
void SliderLAF::setUp (juce::Slider& s)
{
    // Listeners are added only when the slider differs from the last one, so repeated set-ups do
    // not register twice.
    if (slider != &s)
    {
        s.addListener (this);
        s.addMouseListener (this, true);
        s.addKeyListener (this);
    }
    slider = &s;

    if (clickStep)
    {
        s.onValueChange = [this]
        {
            if (slider != nullptr && picture != nullptr)
                slider->setEnabled (false);
        };
        if (textBox != nullptr)
            textBox->setVisible (false);
    }
    else
    {
        // Only re-lays the slider out when the style changes; the bounds come from the layout.
        s.setTextBoxStyle (juce::Slider::TextBoxBelow, false, (int) knobSize.w, (int) (knobSize.h * 0.01f));
    }

    if (textBox != nullptr)
    {
        // A value box's text stays hidden until a double-click opens it. Switching off the
        // slider's double-click reset leaves the double-click to `mouseDoubleClick`.
        if (isValueBox != 0)
        {
            textBox->setVisible (false);
            textBox->addListener (this);
            s.setDoubleClickReturnValue (false, 0.0, juce::ModifierKeys::altModifier);
        }
        else
        {
            // A knob's text box starts fully transparent, and the hover timers fade it in and out.
            textBox->setAlpha (0.0f);
        }
    }
    needsSetup = false;
}

int SliderLAF::frameIndexFor (float p, double value, bool editing) const noexcept
{
    // With 100 frames, last is 99. A knob at p = 0.25 gets round(24.75) = 25. A reversed or edited
    // value box gets round(99 x 0.75) = 74.
    const auto last = (float) (frameCount - 1);
    if (clickStep)
        return (int) value;
    if (isValueBox == 0)
        return nearest (last * p);
    if (editing || reverseFrames)
        return nearest (last * (1.0f - p));
    return nearest (last * p);
}

void SliderLAF::drawRotarySlider (juce::Graphics& g, int, int, int width, int height, float p, float, float, juce::Slider& s)
{
    if (needsSetup)
        setUp (s);

    // The frame keeps its aspect ratio: its width is the handed-over width, its centre the
    // handed-over point.
    const float aspect = pack != nullptr ? (float) pack->getFrameHeight() / (float) pack->getFrameWidth()
                         : frames.getReference (0).isValid() ? (float) frames.getReference (0).getHeight() / (float) frames.getReference (0).getWidth()
                                                             : 1.0f;
    const float w = drawArea.w, h = w * aspect;
    // If any field of drawArea is set, the frame is centred on its point. For example, width 80,
    // centre (40, 45) and aspect 1.25 give (0, -5, 80, 100).
    if (drawArea.w > 0.0f || drawArea.h > 0.0f || drawArea.centreX > 0.0f || drawArea.centreY > 0.0f)
        imageArea = { drawArea.centreX - w / 2.0f, drawArea.centreY - h / 2.0f, w, h };
    else
        imageArea = { 0.0f, 0.0f, w, h };

    const bool editing = isBeingEdited();
    lastFrameIndex = frameIndexFor (p, s.getValue(), editing);
    // An index outside the strip, such as a selector value beyond the frames, draws no frame.
    if (juce::isPositiveAndBelow (lastFrameIndex, frameCount))
    {
        // Decoded and resampled only when no editor has this frame at this size at hand.
        const int k = lastFrameIndex;
        // Only the layout constructor sets stripKey, and a key from `keyFor` is never 0.
        // `getFrame` is called only when no cached copy of that frame at this size exists.
        if (stripKey != 0)
            frameLook.draw (g, imageArea, stripKey + k, [this, k] { return getFrame (k); });
        else
            frameLook.draw (g, getFrame (k), imageArea);
    }

    // A value box prints its number itself; its text box only serves typing.
    if (isValueBox != 0 && ! editing)
    {
        g.setColour (juce::Colours::yellow);
        g.setFont (font.withHorizontalScale (0.7f));
        const auto text = juce::String (s.getValue(), 1);
        // Reversed strips print the number in the left 60 % of the width; all other strips print
        // it starting at 40 % of the width.
        const auto area = reverseFrames ? juce::Rectangle<float> (0.0f, 0.0f, 0.6f * (float) width, (float) height)
                                        : juce::Rectangle<float> (0.4f * (float) width, 0.0f, 0.7f * (float) width, (float) height);
        g.drawText (text, area, juce::Justification::centred, false);
    }

    if (s.hasKeyboardFocus (false))
        drawFocusMark (g, imageArea.getIntersection (s.getLocalBounds().toFloat()));
}

juce::Label* SliderLAF::createSliderTextBox (juce::Slider& s)
{
    auto* label = juce::LookAndFeel_V2::createSliderTextBox (s);
    // The slider calls this when it creates its text box. `setUp` and the timers use the stored
    // pointer later.
    textBox = label;
    // The control takes the keyboard focus, not its value text (typing gets its own editor).
    label->setWantsKeyboardFocus (false);
    label->setJustificationType (juce::Justification::centred);

    if (isValueBox != 0)
    {
        // The text height is a quarter of the knob's width, never below 1. For example, a width of
        // 60 gives 15.
        font.setHeight (juce::jmax (1.0f, knobSize.w * 0.25f));
    }
    else
    {
        // The hover box's text fills its strip, which sits clear of the printed scale.
        font.setHeight (juce::jmax (1.0f, 0.85f * valueBoxArea().getHeight()));
        label->setBorderSize ({ 0, 2, 0, 2 });
    }
    label->setFont (font);
    label->setMinimumHorizontalScale (0.7f);
    label->setColour (juce::Label::backgroundColourId, juce::Colours::black.withAlpha ((juce::uint8) 0x99));
    label->setColour (juce::Label::textColourId, juce::Colours::white);
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::black);
    label->setColour (juce::Label::textWhenEditingColourId, juce::Colours::white);
    return label;
}

juce::Rectangle<float> SliderLAF::valueBoxArea() const noexcept
{
    // Fractions of the control's area, read off the artwork: each box sits in the free strip
    // below the knob's printed scale (or between a fader's track and its caption), beside any
    // power button, so it covers nothing the user reads while turning the control.
    const float W = knobSize.w, H = knobSize.h;
    auto area = [W, H] (float x0, float y0, float x1, float y1)
    { return juce::Rectangle<float> (x0 * W, y0 * H, (x1 - x0) * W, (y1 - y0) * H); };

    // For example, fractions left 0.2, right 0.8, top 0.85 and bottom 0.95 on a 90 x 100 control
    // give (18, 85, 54, 10).
    return { textArea.left * W, textArea.top * H, (textArea.right - textArea.left) * W, (textArea.bottom - textArea.top) * H };
}

juce::Slider::SliderLayout SliderLAF::getSliderLayout (juce::Slider&)
{
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = { 0, 0, (int) knobSize.w, (int) knobSize.h };
    layout.textBoxBounds = valueBoxArea().toNearestInt();
    return layout;
}

void SliderLAF::fillTextEditorBackground (juce::Graphics&, int, int, juce::TextEditor& editor)
{
    // This draws no background. It only styles the editor while it paints: value boxes keep the
    // label font's height at 0.7 width, and knobs use 95 % of it.
    editor.setJustification (juce::Justification::centred);
    juce::Font f (14.0f, juce::Font::plain);
    const bool valueBoxType = isValueBox != 0;
    f.setHeight (valueBoxType ? font.getHeight() : 0.95f * font.getHeight());
    f.setHorizontalScale (valueBoxType ? 0.7f : 0.95f);
    editor.applyFontToAllText (f);
}

//==================================================================================================
void SliderLAF::mouseEnter (const juce::MouseEvent&)
{
    if (! isKnob())
        return;
    // Cancelling the fade-out here means re-entering during a fade reverses it. Each 25 ms tick
    // adds 0.2, so the box is fully visible after 5 ticks.
    stopTimer (fadeOutTimer);
    startTimer (fadeInTimer, 25);
}

void SliderLAF::mouseMove (const juce::MouseEvent& e)
{
    if (isKnob() && ! isTimerRunning (fadeInTimer))
        mouseEnter (e);
}

void SliderLAF::mouseExit (const juce::MouseEvent&)
{
    if (isKnob())
        startTimer (fadeOutDelayTimer, 1000);
}

void SliderLAF::timerCallback (int timerID)
{
    if (slider == nullptr || textBox == nullptr || picture == nullptr)
        return;

    // Editability is set from the alpha before this tick changes it, so it follows the fade one
    // tick late.
    textBox->setEditable (textBox->getAlpha() >= 0.01f, false, false);

    switch (timerID)
    {
        case fadeInTimer:
            textBox->setAlpha (juce::jmin (1.0f, textBox->getAlpha() + 0.2f));
            if (textBox->getAlpha() >= 1.0f)
                stopTimer (fadeInTimer);
            break;

        case fadeOutTimer:
            // Each 50 ms tick takes off 0.1, so a full fade-out takes 10 ticks, or half a second.
            textBox->setAlpha (juce::jmax (0.0f, textBox->getAlpha() - 0.1f));
            if (textBox->getAlpha() <= 0.0f)
            {
                stopTimer (fadeOutTimer);
                textBox->hideEditor (true); // an unfinished edit is discarded
            }
            break;

        case fadeOutDelayTimer:
        {
            // Wait while a pointer is over the knob (a touch only while it presses), over or
            // dragging its text box, or while a value is being typed.
            bool busy = textBox->isBeingEdited() || textBox->isMouseOverOrDragging (true);
            for (auto& source : juce::Desktop::getInstance().getMouseSources())
            {
                if (source.isTouch() && ! source.isDragging())
                    continue;
                if (auto* under = source.getComponentUnderMouse())
                    busy = busy || under == slider || slider->isParentOf (under);
            }
            // While busy, the delay timer keeps running and checks again a second later.
            if (! busy)
            {
                stopTimer (fadeOutDelayTimer);
                startTimer (fadeOutTimer, 50);
            }
            break;
        }
        default:
            break;
    }
}

void SliderLAF::mouseDown (const juce::MouseEvent& e)
{
    if (picture == nullptr || slider == nullptr)
        return;

    // Ctrl+left-drag or any right-drag: the slow, fine drag.
    if (e.mods.isLeftButtonDown())
        slider->setVelocityModeParameters (0.01, 0, 0.1, true, juce::ModifierKeys::ctrlModifier);
    else if (e.mods.isRightButtonDown())
        slider->setVelocityModeParameters (0.01, 0, 0.1, true, juce::ModifierKeys::rightButtonModifier);

    if (clickStep && stageActive)
    {
        int v = (int) slider->getValue();
        if (e.mods.isLeftButtonDown())
        {
            // With 3 steps, a left click cycles 0 → 1 → 2 → 0. A right click steps back, and from
            // 0 wraps to 2.
            v = v + 1 < clickStepCount ? v + 1 : 0;
        }
        else if (e.mods.isRightButtonDown())
        {
            v = v <= clickStepCount ? v - 1 : 0;
            if (v < 0)
                v = clickStepCount - 1;
        }
        // One click is one change the host records: inside a gesture.
        const juce::Slider::ScopedDragNotification gesture (*slider);
        slider->setValue ((double) v, juce::sendNotificationSync);
    }
}

void SliderLAF::mouseDoubleClick (const juce::MouseEvent&)
{
    if (isValueBox == 0 || textBox == nullptr)
        return;
    textBox->setVisible (true);
    textBox->showEditor();
}

bool SliderLAF::openValueEditor()
{
    // The text box exists only once the slider has created it, and selectors never type.
    if (textBox == nullptr || clickStep)
        return false;
    textBox->setVisible (true);
    // Full alpha is needed on a knob, whose box may be faded out.
    textBox->setAlpha (1.0f);
    textBox->showEditor();
    return true;
}

void SliderLAF::editorHidden (juce::Label* label, juce::TextEditor&)
{
    if (label == nullptr)
        return;
    // A knob's box stays visible while the pointer is still over the slider, so the hover timers
    // fade it later.
    if (isValueBox != 0)
        label->setVisible (false);
    else if (slider == nullptr || ! slider->isMouseOverOrDragging (true))
        label->setAlpha (0.0f);
}

bool SliderLAF::keyPressed (const juce::KeyPress&, juce::Component*)
{
    juce::ModifierKeys::getCurrentModifiersRealtime();
    // Returning false leaves every key press to the slider and the other handlers.
    return false;
}
} // namespace LAFs
