/*
 * Defines the three knob designs. Each one fills a KnobDesign and renders it through KnobRenderer.
 * Only saturationKnob sets ringRadius, so it alone gets the lit value ring.
 */
#include "KnobArt.h"
#include "KnobRenderer.h"

namespace knobart
{
juce::Image smallKnob()
{
    KnobDesign d;
    d.width = 108; d.height = 112; d.frames = 121;
    d.centre = { 54.0f, 56.0f };
    d.skirtRadius = 33.0f; d.topRadius = 24.0f; d.chamferWidth = 3.0f; d.knurls = 36;
    // pointerOuter stays inside topRadius in every design (21.5 < 24, 27 < 30, 55 < 60), so the
    // pointer never runs onto the chamfer.
    d.pointerInner = 9.0f; d.pointerOuter = 21.5f; d.pointerWidth = 4.0f;
    return KnobRenderer (d).strip();
}

juce::Image stageKnob (int width, int frameHeight)
{
    KnobDesign d;
    d.width = width; d.height = frameHeight; d.frames = 141;
    // The knob is centred in whatever frame size the caller passes; for example, 133 gives a
    // centre of 66.5.
    d.centre = { (float) width * 0.5f, (float) frameHeight * 0.5f };
    d.skirtRadius = 41.0f; d.topRadius = 30.0f; d.chamferWidth = 3.5f; d.knurls = 44;
    d.pointerInner = 11.0f; d.pointerOuter = 27.0f; d.pointerWidth = 4.5f;
    return KnobRenderer (d).strip();
}

juce::Image saturationKnob()
{
    KnobDesign d;
    d.width = 285; d.height = 281; d.frames = 151;
    d.centre = { 142.5f, 140.5f };
    d.skirtRadius = 78.0f; d.topRadius = 60.0f; d.chamferWidth = 5.0f; d.knurls = 72;
    d.pointerInner = 22.0f; d.pointerOuter = 55.0f; d.pointerWidth = 7.0f;
    // The ring groove spans radii 89 to 99, clear of the 78 px skirt.
    d.ringRadius = 94.0f; d.ringWidth = 10.0f;
    return KnobRenderer (d).strip();
}
}
