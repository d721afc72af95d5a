/*
 * Builds the window background by painting layers onto one blank image, each over the last:
 * faceplate, meter housing, knob scales, legends.
 */
#include "BackgroundArt.h"
#include "Faceplate.h"
#include "FilmStrip.h"
#include "KnobScales.h"
#include "Legends.h"
#include "MeterHousing.h"
#include "Sections.h"

namespace backgroundart
{
juce::Image editorBackground()
{
    auto image = filmstrip::blank (sections::width, sections::height);
    faceplate::paint (image);
    meterhousing::paint (image);
    knobscales::paint (image);
    legends::paint (image);
    return image;
}
}
