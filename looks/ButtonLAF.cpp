/*
 * Draws a toggle button from a strip of image frames and adds momentary release and blinking
 * through two timers. A strip holds an off/on pair, plus a second pair for slot B when it has four
 * frames. setGeometry has to come before drawing: it sets the draw area and arms setup, and the
 * next draw then attaches this object as the button's mouse and button listener. Each frame is
 * drawn through frameLook under stripKey plus the frame index, so the image is only resampled when
 * no copy is cached.
 */
#include "ButtonLAF.h"

#include "FocusMark.h"

#include "resources/ImageCatalogue.h"
#include "resources/ImageTable.h"

namespace LAFs
{
namespace
{
juce::String stripName (const char* picture)
{
    return juce::String (picture) + "_png";
}

// A strip missing from the image table counts as two frames, one off and one on.
int framesOf (const char* imageName)
{
    const auto* image = image_table::find (imageName);
    return image != nullptr ? image->frames : 2;
}
} // namespace

ButtonLAF::ButtonLAF (const char* pictureName, bool shouldBlink, bool isMomentary, bool shouldBeHalfSize)
    : picture (pictureName), halfSize (shouldBeHalfSize), blink (shouldBlink), momentary (isMomentary),
      frameCount (framesOf (stripName (pictureName).toRawUTF8())),
      frames (ImageCatalogue::frames (stripName (pictureName).toRawUTF8(), frameCount)),
      stripKey (PrescaledImage::keyFor (stripName (pictureName).toRawUTF8()))
{
}

ButtonLAF::ButtonLAF (const panel_layout::Control& row)
    : ButtonLAF (row.image, false, (row.behaviour & panel_layout::momentary) != 0,
                 row.placement == panel_layout::Placement::halfButton)
{
}

ButtonLAF::~ButtonLAF()
{
    stopTimer (releaseTimer);
    stopTimer (blinkTimer);
}

void ButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& b, bool, bool)
{
    if (needsSetup)
    {
        // Listeners are only added for a different button, so setGeometry arming setup again for
        // the same button does not attach them twice.
        if (button != &b)
        {
            b.addMouseListener (this, true);
            b.addListener (this);
        }
        button = &b;
        needsSetup = false;
    }

    // Stretched to exactly the handed-over size, centred on the handed-over point.
    imageArea = { drawArea.centreX - drawArea.w / 2.0f, drawArea.centreY - drawArea.h / 2.0f, drawArea.w, drawArea.h };
    // Resampled only when no editor has this frame at this size at hand.
    const int k = b.getToggleState() ? onFrame : offFrame;
    if (frames[k].isValid() && ! imageArea.isEmpty())
        frameLook.draw (g, imageArea, stripKey + k, [this, k] { return frames[k]; });
    if (b.hasKeyboardFocus (false))
        drawFocusMark (g, imageArea);
}

void ButtonLAF::setGeometry (float w, float h)
{
    buttonSize = { w, h };
    // A half-size button is drawn at half the button's width and height, centred; a full one fills
    // the button.
    if (halfSize)
        drawArea = { w / 2.0f, h / 2.0f, w / 2.0f, h / 2.0f };
    else
        drawArea = { w, h, w / 2.0f, h / 2.0f };
    needsSetup = true;
}

void ButtonLAF::mouseDown (const juce::MouseEvent&)
{
    if (button != nullptr)
        button->repaint();
}

void ButtonLAF::mouseUp (const juce::MouseEvent&)
{
    // The button has handled the release already: a click has flipped its state.
    if (momentary)
        startTimer (releaseTimer, releaseDelay);
    if (blink)
    {
        blinkPhase = true;
        // The blink timer swaps the on frame between 0 and 1 every 500 ms and is stopped only in
        // the destructor.
        startTimer (blinkTimer, 500);
    }
    if (button != nullptr)
        button->repaint();
}

void ButtonLAF::timerCallback (int timerID)
{
    if (timerID == releaseTimer)
    {
        if (button != nullptr)
            button->setToggleState (false, juce::dontSendNotification);
        stopTimer (releaseTimer);
    }
    else if (timerID == blinkTimer)
    {
        onFrame = blinkPhase ? 0 : 1;
        blinkPhase = ! blinkPhase;
        if (button != nullptr)
            button->repaint();
    }
}

void ButtonLAF::changeImageOfLAF (int slot, int)
{
    // A strip with fewer than four frames has no B pair, so the frames stay unchanged.
    if (frameCount < 4)
        return;
    const bool slotA = slot == 0;
    offFrame = slotA ? 0 : 2;
    onFrame = slotA ? 1 : 3;
}
} // namespace LAFs
