#pragma once

// A machined aluminium knob seen from above: spun top face, polished chamfer, knurled skirt,
// amber pointer, baked shadow. The light and the shadow stay put while the cap turns; only the
// knurls and the pointer (and the value ring, when there is one) follow the value.

#include <juce_graphics/juce_graphics.h>
#include <vector>

struct KnobDesign
{
    int width = 0, height = 0, frames = 0;
    juce::Point<float> centre;
    float skirtRadius = 0;         // outer edge of the knurled skirt
    float topRadius = 0;           // edge of the spun top face
    float chamferWidth = 0;        // polished ring between top face and skirt
    int knurls = 0;
    float pointerInner = 0, pointerOuter = 0, pointerWidth = 0;   // radii and stroke in pixels
    float ringRadius = 0, ringWidth = 0;                           // 0: no value ring
};

class KnobRenderer
{
public:
    explicit KnobRenderer (const KnobDesign& design);

    // All frames, pointer at 7 o'clock in frame 0 and at 5 o'clock in the last.
    juce::Image strip() const;

private:
    void paintFrame (int index, juce::Image& frame) const;
    void shadeCap (juce::Image& frame, float rotation) const;
    void paintPointer (juce::Image& frame, float angle) const;
    void paintRing (juce::Image& frame, float angle, float proportion) const;
    juce::Image makeUnderlay() const;

    KnobDesign d;
    juce::Image underlay;            // shadows and ring groove, the same in every frame
    std::vector<float> grooves;      // concentric turning marks of the top face, by radius
};
