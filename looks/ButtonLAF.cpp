#include "ButtonLAF.h"

#include "resources/ImageCatalogue.h"
#include "resources/ImageTable.h"

namespace LAFs
{
namespace
{
int framesOf (const char* imageName)
{
    const auto* image = image_table::find (imageName);
    return image != nullptr ? image->frames : 2;
}
} // namespace

const char* ButtonLAF::imageNameOf (ButtonTypes type)
{
    switch (type)
    {
        case stageSwitchBtn:  return "stageSwitch_png";
        case o2SwitchBtn:     return "o2Switch_png";
        case bypassBtn:       return "bypassButton_png";
        case phaseBtn:        return "phaseButton_png";
        case deltaBtn:        return "deltaButton_png";
        case osSwitchBtn:     return "osButton_png";
        case satPosOutputBtn: return "satPosOutput_png";
        case satPosInputBtn:  return "satPosInput_png";
        case modBtn:          return "modButton_png";
        case dualMonoBtn:     return "dualMonoButton_png";
        case abSwitchBtn:     return "abSwitch_png";
        case abCopyBtn:       return "abCopy_png";
        case menuBtn:         return "menuButton_png";
        case clipperBtn:      return "clipperButton_png";
        case routeSwitchBtn:  return "routeSwitch_png";
        case presetSaveBtn:   return "presetSave_png";
        case presetSaveAsBtn: return "presetSaveAs_png";
        case presetPrevBtn:   return "presetPrev_png";
        case presetNextBtn:   return "presetNext_png";
        case storeSizeBtn:    return "storeSize_png";
    }
    return "";
}

ButtonLAF::ButtonLAF (ButtonTypes buttonType, bool shouldBlink, bool isMomentary)
    : type (buttonType), blink (shouldBlink), momentary (isMomentary),
      frameCount (framesOf (imageNameOf (buttonType))),
      frames (ImageCatalogue::frames (imageNameOf (buttonType), frameCount)),
      stripKey (PrescaledImage::keyFor (imageNameOf (buttonType)))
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
}

void ButtonLAF::setGeometry (float w, float h)
{
    buttonSize = { w, h };
    if (type == routeSwitchBtn)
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

void ButtonLAF::changeImageOfLAF (ButtonTypes slot, int)
{
    if (type != abCopyBtn)
        return;
    const bool slotA = (int) slot == 0;
    offFrame = slotA ? 0 : 2;
    onFrame = slotA ? 1 : 3;
}
} // namespace LAFs
