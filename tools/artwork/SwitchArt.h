#pragma once

// Every switch and push button of the editor, two frames each (off, on) unless noted.

#include <juce_graphics/juce_graphics.h>

namespace switchart
{
    juce::Image stageSwitch();        // Oomph, Poomph, Sweet on/off
    juce::Image o2Switch();
    juce::Image bypass();
    juce::Image polarity();
    juce::Image delta();
    juce::Image oversampling();
    juce::Image saturationAtOutput();
    juce::Image saturationAtInput();
    juce::Image mod();
    juce::Image dualMono();
    juce::Image abSwitch();
    juce::Image abCopy();             // 4 frames: copy to B off, lit; copy to A off, lit
    juce::Image menu();
    juce::Image clipper();
    juce::Image route();              // tiny slide switch: PRE (frame 0), POST (frame 1)
    juce::Image presetSave();
    juce::Image presetSaveAs();
    juce::Image presetPrevious();
    juce::Image presetNext();
    juce::Image storeSize();
}
