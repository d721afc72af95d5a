/*
 * Pairs each row of the image table with the function that draws it. drawings() holds a name-keyed
 * map built once; all() walks the table in its own order, attaches each drawing, then checks the
 * reverse direction, so its first call either yields the complete list or throws logic_error
 * naming the first unpaired name. entry() looks up one entry in that list.
 */
#include "Catalogue.h"
#include "BackgroundArt.h"
#include "FaderArt.h"
#include "KnobArt.h"
#include "LogoArt.h"
#include "MeterArt.h"
#include "SwitchArt.h"
#include "ValueBoxArt.h"
#include "resources/ImageTable.h"

#include <map>
#include <stdexcept>

namespace catalogue
{
namespace
{
// How each image of the table is drawn.
const std::map<juce::String, std::function<juce::Image()>>& drawings()
{
    // Several names share one function, such as mainOutKnob and gainInKnob; the lambdas fix the
    // arguments for functions that take them.
    static const std::map<juce::String, std::function<juce::Image()>> list {
        // Window and panels
        { "editorBackground",   backgroundart::editorBackground },
        { "aboutLogo",          logoart::makersMark },
        { "meterCanUnlit",      [] { return meterart::window (0); } },
        { "meterCanGlow",       [] { return meterart::window (1); } },
        { "meterCanGlowBright", [] { return meterart::window (2); } },
        { "grReadout",          valueboxart::gainReduction },
        { "meterBarLong",       meterart::levelBar },
        { "meterBarShort",      meterart::peakOverlay },
        // Buttons
        { "stageSwitch",        switchart::stageSwitch },
        { "o2Switch",           switchart::o2Switch },
        { "bypassButton",       switchart::bypass },
        { "phaseButton",        switchart::polarity },
        { "deltaButton",        switchart::delta },
        { "osButton",           switchart::oversampling },
        { "satPosOutput",       switchart::saturationAtOutput },
        { "satPosInput",        switchart::saturationAtInput },
        { "modButton",          switchart::mod },
        { "dualMonoButton",     switchart::dualMono },
        { "abSwitch",           switchart::abSwitch },
        { "abCopy",             switchart::abCopy },
        { "menuButton",         switchart::menu },
        { "clipperButton",      switchart::clipper },
        { "routeSwitch",        switchart::route },
        { "presetSave",         switchart::presetSave },
        { "presetSaveAs",       switchart::presetSaveAs },
        { "presetPrev",         switchart::presetPrevious },
        { "presetNext",         switchart::presetNext },
        { "storeSize",          switchart::storeSize },
        // Knobs, faders and value boxes
        { "mainOutKnob",        knobart::smallKnob },
        { "gainInKnob",         knobart::smallKnob },
        { "saturationKnob",     knobart::saturationKnob },
        { "oomphKnob",          [] { return knobart::stageKnob (133, 134); } },
        { "poomphKnob",         [] { return knobart::stageKnob (133, 133); } },
        { "sweetKnob",          [] { return knobart::stageKnob (133, 134); } },
        { "mixKnob",            [] { return knobart::stageKnob (134, 133); } },
        { "clipperBox",         valueboxart::clipperBox },
        { "osTypeSelector",     valueboxart::osTypeBox },
        { "clipperOutBox",      valueboxart::clipperOutBox },
        { "attnFader",          faderart::attenuationFader },
        { "fineFader",          faderart::fineFader },
        { "kneeBox",            valueboxart::kneeBox },
    };
    return list;
}
} // namespace

const std::vector<Entry>& all()
{
    // The table's images, in its order, each with its drawing: an image without one, or a
    // drawing of no image, stops the generator before it draws anything.
    static const std::vector<Entry> list = []
    {
        // If anything below throws, the static list stays uninitialised and the next call to all()
        // runs the checks again.
        std::vector<Entry> entries;
        for (const auto& image : image_table::all())
        {
            const auto drawing = drawings().find (image.name);
            if (drawing == drawings().end())
                throw std::logic_error (std::string ("the image table's ") + image.name + " has no drawing");
            // Each entry keeps the table's size and frame count, which the drawn image must later
            // match.
            entries.push_back ({ image.name, image.width, image.height, image.frames, drawing->second });
        }
        // This second pass catches map keys the first loop never looked up, such as a misspelt
        // name.
        for (const auto& [name, draw] : drawings())
            if (image_table::find (name.toRawUTF8()) == nullptr)
                throw std::logic_error ("the drawing " + name.toStdString() + " has no row in the image table");
        return entries;
    }();
    return list;
}

const Entry& entry (const juce::String& name)
{
    // A linear search by name; for an unknown name the debug assertion fires, and a release build
    // returns the first entry instead.
    for (auto& e : all())
        if (name == e.name)
            return e;
    jassertfalse;
    return all().front();
}
}
