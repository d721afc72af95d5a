#include "Catalogue.h"
#include "BackgroundArt.h"
#include "FaderArt.h"
#include "KnobArt.h"
#include "LogoArt.h"
#include "MeterArt.h"
#include "SwitchArt.h"
#include "ValueBoxArt.h"

namespace catalogue
{
const std::vector<Entry>& all()
{
    static const std::vector<Entry> list {
        // Window and panels
        { "editorBackground",   1028,  1104,   1, backgroundart::editorBackground },
        { "aboutLogo",           512,   512,   1, logoart::makersMark },
        { "meterCanUnlit",       260,   412,   1, [] { return meterart::window (0); } },
        { "meterCanGlow",        260,   412,   1, [] { return meterart::window (1); } },
        { "meterCanGlowBright",  260,   412,   1, [] { return meterart::window (2); } },
        { "grReadout",           104,    34,   1, valueboxart::gainReduction },
        { "meterBarLong",         46, 29600,  80, meterart::levelBar },
        { "meterBarShort",        46, 14800,  40, meterart::peakOverlay },
        // Buttons
        { "stageSwitch",          78,   156,   2, switchart::stageSwitch },
        { "o2Switch",             78,   156,   2, switchart::o2Switch },
        { "bypassButton",         60,    76,   2, switchart::bypass },
        { "phaseButton",          58,    76,   2, switchart::polarity },
        { "deltaButton",          32,    64,   2, switchart::delta },
        { "osButton",             60,    76,   2, switchart::oversampling },
        { "satPosOutput",         72,   144,   2, switchart::saturationAtOutput },
        { "satPosInput",          72,   144,   2, switchart::saturationAtInput },
        { "modButton",            65,    76,   2, switchart::mod },
        { "dualMonoButton",       58,    76,   2, switchart::dualMono },
        { "abSwitch",             96,    76,   2, switchart::abSwitch },
        { "abCopy",               64,   152,   4, switchart::abCopy },
        { "menuButton",           62,    76,   2, switchart::menu },
        { "clipperButton",        69,    76,   2, switchart::clipper },
        { "routeSwitch",          43,    28,   2, switchart::route },
        { "presetSave",           70,    76,   2, switchart::presetSave },
        { "presetSaveAs",         70,    76,   2, switchart::presetSaveAs },
        { "presetPrev",           22,    76,   2, switchart::presetPrevious },
        { "presetNext",           22,    76,   2, switchart::presetNext },
        { "storeSize",            50,    48,   2, switchart::storeSize },
        // Knobs, faders and value boxes
        { "mainOutKnob",         108, 13552, 121, knobart::smallKnob },
        { "gainInKnob",          108, 13552, 121, knobart::smallKnob },
        { "saturationKnob",      285, 42431, 151, knobart::saturationKnob },
        { "oomphKnob",           133, 18894, 141, [] { return knobart::stageKnob (133, 134); } },
        { "poomphKnob",          133, 18753, 141, [] { return knobart::stageKnob (133, 133); } },
        { "sweetKnob",           133, 18894, 141, [] { return knobart::stageKnob (133, 134); } },
        { "mixKnob",             134, 18753, 141, [] { return knobart::stageKnob (134, 133); } },
        { "clipperBox",          104,  3434, 101, valueboxart::clipperBox },
        { "osTypeSelector",       77,   114,   3, valueboxart::osTypeBox },
        { "clipperOutBox",       116,  3842, 113, valueboxart::clipperOutBox },
        { "attnFader",            88, 17280,  80, faderart::attenuationFader },
        { "fineFader",            88, 17280,  80, faderart::fineFader },
        { "kneeBox",             116,  3842, 113, valueboxart::kneeBox },
    };
    return list;
}

const Entry& entry (const juce::String& name)
{
    for (auto& e : all())
        if (name == e.name)
            return e;
    jassertfalse;
    return all().front();
}
}
