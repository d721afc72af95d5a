/*
 * Holds the panel's layout as static tables and turns design units into pixels by plain proportion
 * to the window size. controls() and readouts() build their tables once on the first call and hand
 * out references to them, and control() finds a row by its id. pixels() scales a design rectangle;
 * imageArea places a frame inside a control's pixel rectangle according to its Placement, and
 * presetBar shifts the bar-local pieces of presetBarPieces into window coordinates. The meter
 * panel's bars and picture use their own 450 x 570 design, scaled to the panel's pixel rectangle.
 */
#include "PanelLayout.h"

#include "utilities/ParameterIds.h"

namespace panel_layout
{
const std::vector<Control>& controls()
{
    using P = Placement;
    using K = Kind;
    namespace id = ParameterIds;
    // Value text below the knob's printed scale, between a fader's track and its caption, or in
    // the box: each clear of any power button, so it covers nothing the user reads.
    const TextArea lowKnob { 0.04f, 0.845f, 0.84f, 0.99f };   // power button at the right
    const TextArea sweetKnob { 0.25f, 0.845f, 0.95f, 0.99f }; // power button at the left
    const TextArea mixKnob { 0.05f, 0.845f, 0.95f, 0.955f };  // above ROUTE
    const TextArea gainKnob { 0.10f, 0.865f, 0.90f, 1.0f };
    const TextArea ring { 0.27f, 0.825f, 0.73f, 0.905f };     // in the gap of the saturation ring
    const TextArea fader { 0.05f, 0.855f, 0.95f, 0.925f };
    const TextArea boxLeft { 0.0f, 0.05f, 0.6f, 0.95f };
    const TextArea boxRight { 0.4f, 0.05f, 1.0f, 0.95f };
    // Rows whose kind shows no value text still need an area; they take belowTheControl.
    const TextArea none = belowTheControl;

    // Built once on the first call as a function-local static, so the returned reference stays
    // valid for the life of the program and every caller sees the same rows in this order.
    static const std::vector<Control> table {
        // id              title                                            kind          parameter            picture            placement        rectangle (design units)             value text  behaviour                          stage bypass     key step
        { "bypass",        "Bypass",                                        K::button,    id::bypass,          "bypassButton",    P::button,       { 1.5f, 2.5f, 30.0f, 19.0f },        none,       plain,                             nullptr,         0.0f },
        { "phase",         "Polarity flip",                                 K::button,    id::phase,           "phaseButton",     P::button,       { 33.0f, 2.5f, 29.0f, 19.0f },       none,       plain,                             nullptr,         0.0f },
        { "mod",           "MOD: the gentler soul saturation",              K::button,    id::mod,             "modButton",       P::button,       { 65.0f, 2.5f, 32.5f, 19.0f },       none,       plain,                             nullptr,         0.0f },
        { "abSwitch",      "A/B: switch between two settings",              K::button,    nullptr,             "abSwitch",        P::button,       { 392.5f, 2.5f, 48.0f, 19.0f },      none,       plain,                             nullptr,         0.0f },
        { "abCopy",        "Copy these settings into the other A/B slot",   K::button,    nullptr,             "abCopy",          P::button,       { 442.0f, 2.5f, 32.0f, 19.0f },      none,       momentary,                         nullptr,         0.0f },
        { "menu",          "Menu",                                          K::menu,      nullptr,             "menuButton",      P::button,       { 481.5f, 2.5f, 31.0f, 19.0f },      none,       momentary,                         nullptr,         0.0f },
        { "oomphAttn",     "Oomph attenuation",                             K::knob,      id::oomphAttn,       "attnFader",       P::fader,        { 9.5f, 46.5f, 44.0f, 120.0f },      fader,      plain,                             nullptr,         1.0f },
        { "oomph",         "Oomph frequency",                               K::knob,      id::oomph,           "oomphKnob",       P::knob,         { 45.5f, 63.0f, 66.5f, 87.5f },      lowKnob,    plain,                             id::oomphAttn,   1.0f },
        { "oomphSwitch",   "Oomph on/off",                                  K::button,    id::oomphSwitch,     "stageSwitch",     P::button,       { 99.5f, 124.5f, 39.0f, 39.0f },     none,       plain,                             nullptr,         0.0f },
        { "poomphAttn",    "Poomph attenuation",                            K::knob,      id::poomphAttn,      "attnFader",       P::fader,        { 9.5f, 240.5f, 44.0f, 120.0f },     fader,      plain,                             nullptr,         1.0f },
        { "poomph",        "Poomph frequency",                              K::knob,      id::poomph,          "poomphKnob",      P::knob,         { 45.0f, 256.5f, 66.5f, 87.5f },     lowKnob,    plain,                             id::poomphAttn,  1.0f },
        { "poomphSwitch",  "Poomph on/off",                                 K::button,    id::poomphSwitch,    "stageSwitch",     P::button,       { 99.0f, 318.5f, 39.0f, 39.0f },     none,       plain,                             nullptr,         0.0f },
        { "sweetFine",     "Sweet fine tune",                               K::knob,      id::sweetFine,       "fineFader",       P::fader,        { 467.0f, 46.0f, 44.0f, 120.0f },    fader,      plain,                             nullptr,         0.1f },
        { "sweet",         "Sweet",                                         K::knob,      id::sweet,           "sweetKnob",       P::knob,         { 407.5f, 63.0f, 66.5f, 87.5f },     sweetKnob,  plain,                             id::sweet,       1.0f },
        { "sweetSwitch",   "Sweet on/off",                                  K::button,    id::sweetSwitch,     "stageSwitch",     P::button,       { 387.5f, 124.5f, 39.0f, 39.0f },    none,       plain,                             nullptr,         0.0f },
        { "o2Switch",      "O2 on/off",                                     K::button,    id::o2Switch,        "o2Switch",        P::button,       { 470.0f, 195.0f, 39.0f, 39.0f },    none,       plain,                             nullptr,         0.0f },
        { "o2",            "O2 amount",                                     K::knob,      id::o2,              "fineFader",       P::fader,        { 467.0f, 239.5f, 44.0f, 120.0f },   fader,      plain,                             id::o2,          1.0f },
        { "mix",           "Mix",                                           K::knob,      id::mix,             "mixKnob",         P::knob,         { 407.0f, 256.5f, 67.0f, 87.5f },    mixKnob,    plain,                             nullptr,         0.01f },
        { "route",         "Route: output gain before or after the mix",    K::button,    id::route,           "routeSwitch",     P::halfButton,   { 420.5f, 350.5f, 42.0f, 14.0f },    none,       plain,                             nullptr,         0.0f },
        { "saturation",    "Saturation",                                    K::knob,      id::saturation,      "saturationKnob",  P::knobCentred,  { 190.5f, 385.0f, 142.5f, 140.5f },  ring,       plain,                             id::saturation,  0.01f },
        { "satOutput",     "Saturation before Oomph and Poomph (OUTPUT)",   K::button,    nullptr,             "satPosOutput",    P::button,       { 144.0f, 399.5f, 36.0f, 36.0f },    none,       plain,                             nullptr,         0.0f },
        { "satInput",      "Saturation after the make-up gain (INPUT)",     K::button,    nullptr,             "satPosInput",     P::button,       { 339.0f, 399.5f, 36.0f, 36.0f },    none,       plain,                             nullptr,         0.0f },
        { "gainIn",        "IN drive",                                      K::knob,      id::gainIn,          "gainInKnob",      P::knob,         { 75.0f, 437.0f, 54.0f, 72.5f },     gainKnob,   linkedGain,                        nullptr,         0.1f },
        { "mainOut",       "Main out",                                      K::knob,      id::mainOut,         "mainOutKnob",     P::knob,         { 392.0f, 437.0f, 54.0f, 72.5f },    gainKnob,   linkedGain,                        nullptr,         0.1f },
        { "delta",         "Delta: hear only what the processing changes",  K::button,    id::delta,           "deltaButton",     P::button,       { 449.0f, 492.5f, 16.0f, 16.0f },    none,       plain,                             nullptr,         0.0f },
        { "dualMono",      "Dual mono",                                     K::button,    id::dualMono,        "dualMonoButton",  P::button,       { 1.5f, 530.0f, 30.0f, 19.0f },      none,       plain,                             nullptr,         0.0f },
        { "os",            "Oversampling on/off",                           K::button,    id::osSwitch,        "osButton",        P::button,       { 33.5f, 530.0f, 30.0f, 19.0f },     none,       plain,                             nullptr,         0.0f },
        { "osType",        "Oversampling type",                             K::selector,  id::osType,          "osTypeSelector",  P::knobCentred,  { 65.5f, 530.0f, 38.5f, 19.0f },     none,       plain,                             nullptr,         1.0f },
        { "clipper",       "Clipper on/off",                                K::button,    id::clipperSwitch,   "clipperButton",   P::button,       { 150.0f, 530.0f, 34.5f, 19.0f },    none,       plain,                             nullptr,         0.0f },
        { "clipperBox",    "Clipper threshold",                             K::valueBox,  id::clipper,         "clipperBox",      P::knobCentred,  { 186.0f, 530.0f, 58.0f, 19.0f },    boxLeft,    reversedFrames | altClickDefault,  nullptr,         0.1f },
        { "gr",            "Gain reduction",                                K::readout,   nullptr,             "grReadout",       P::button,       { 246.0f, 530.0f, 58.0f, 19.0f },    none,       plain,                             nullptr,         0.0f },
        { "knee",          "Clipper knee",                                  K::valueBox,  id::clipKnee,        "kneeBox",         P::knobCentred,  { 306.0f, 530.0f, 58.0f, 19.0f },    boxRight,   altClickDefault,                   id::clipKnee,    0.1f },
        { "clipOut",       "Clipper output gain",                           K::valueBox,  id::clipperOutGain,  "clipperOutBox",   P::knobCentred,  { 366.0f, 530.0f, 58.0f, 19.0f },    boxRight,   plain,                             nullptr,         0.1f },
        { "storeSize",     "Store this window size as the default",         K::button,    nullptr,             "storeSize",       P::button,       { 477.5f, 535.0f, 32.5f, 15.0f },    none,       momentary,                         nullptr,         0.0f },
    };
    return table;
}

float centreDown (Placement p) noexcept
{
    // Knobs are centred at 39 % down and faders at 45 %; every other placement, and any value
    // outside the enum, is centred at 50 %.
    switch (p)
    {
        case Placement::knob:  return 0.39f;
        case Placement::fader: return 0.45f;
        case Placement::knobCentred:
        case Placement::button:
        case Placement::halfButton: break;
    }
    return 0.5f;
}

const Control& control (const juce::String& id)
{
    // Linear search comparing the id text; if ids repeat, the first row wins.
    for (auto& c : controls())
        if (id == c.id)
            return c;
    // An unknown id stops a debug build here, and a release build gets the first row, the bypass
    // switch.
    jassertfalse;
    return controls().front();
}

juce::Rectangle<int> pixels (juce::Rectangle<float> d, float width, float height)
{
    // Each component is scaled and truncated on its own, so the right edge can differ by a pixel
    // from a truncated x + width: at double size, bypass {1.5, 2.5, 30, 19} becomes {3, 5, 60,
    // 38}.
    return { (int) (d.getX() * width / designWidth), (int) (d.getY() * height / designHeight),
             (int) (d.getWidth() * width / designWidth), (int) (d.getHeight() * height / designHeight) };
}

juce::Rectangle<float> imageArea (const Control& c, juce::Point<int> frame, float width, float height)
{
    const auto b = pixels (c.design, width, height).toFloat();
    // Frame height per width, used to size knob and fader pictures from the rectangle's width
    // alone.
    const float heightPerWidth = (float) frame.y / (float) frame.x;
    switch (c.placement)
    {
        case Placement::button:
            return b;
        case Placement::halfButton:
            // The route switch at 1x: pixels (420, 350, 42, 14) give a 21 x 7 image at (430.5,
            // 353.5).
            return b.withSizeKeepingCentre (b.getWidth() * 0.5f, b.getHeight() * 0.5f);
        case Placement::knob:
        case Placement::knobCentred:
        case Placement::fader:
        {
            const float down = centreDown (c.placement);
            // The picture takes the rectangle's full width and the frame's aspect for its height,
            // and its centre sits at the placement's fraction down the rectangle. For example, the
            // oomph knob at 1x is (45, 63, 66, 87), so a square frame becomes 66 x 66 with its top
            // at 63 + 0.39 * 87 - 33 = 63.93. Across, the left edge stays at the rectangle's x.
            const float w = b.getWidth(), h = w * heightPerWidth;
            return { b.getX() + 0.5f * w - w * 0.5f, b.getY() + down * b.getHeight() - h * 0.5f, w, h };
        }
    }
    // Reached only for a value outside the enum.
    return b;
}

juce::Rectangle<int> meterPanel (float width, float height)
{
    return pixels (meterPanelDesign, width, height);
}

juce::Rectangle<int> meterBar (juce::Rectangle<int> p, bool output)
{
    const int w = p.getWidth(), h = p.getHeight();
    // In the panel's 450 x 570 design, the input bar is at x 15 and the output bar at x 389, both
    // 46 wide, from y 85 down 370. The integer products are formed before the division: in the 1x
    // panel of 225 x 285, the input bar sits at offset (7, 42) from the panel origin and is 23 x
    // 185.
    const int x = output ? 389 : 15;
    return { p.getX() + (int) ((float) (x * w) / 450.0f), p.getY() + (int) ((float) (85 * h) / 570.0f),
             (int) ((float) (46 * w) / 450.0f), (int) ((float) (370 * h) / 570.0f) };
}

juce::Rectangle<int> meterPicture (juce::Rectangle<int> p)
{
    const int w = p.getWidth(), h = p.getHeight();
    // The picture spans 96 to 354 across and 50 to 462 down in the 450 x 570 design; in a 225 x
    // 285 panel that is 129 x 206 at offset (48, 25).
    return { p.getX() + (int) ((float) (96 * w) / 450.0f), p.getY() + (int) ((float) (50 * h) / 570.0f),
             (int) ((float) (258 * w) / 450.0f), (int) ((float) (412 * h) / 570.0f) };
}

const std::vector<Readout>& readouts()
{
    // Grid points in the 514 x 552 design, not in pixels or in the 450 x 570 meter design;
    // readoutArea scales them to the panel's size.
    static const std::vector<Readout> list {
        { "loudness",  { 225.0f, 10.0f } },
        { "peakIn",    { 20.0f, 9.0f } },    { "peakOut",  { 422.0f, 9.0f } },
        { "rmsInL",    { 20.0f, 465.0f } },  { "rmsInR",   { 20.0f, 485.0f } },  { "rmsInMax",  { 20.0f, 525.0f } },
        { "rmsOutL",   { 422.0f, 465.0f } }, { "rmsOutR",  { 422.0f, 485.0f } }, { "rmsOutMax", { 422.0f, 525.0f } },
    };
    return list;
}

juce::Rectangle<int> readoutArea (juce::Point<float> grid, juce::Rectangle<int> p)
{
    const float w = (float) p.getWidth(), h = (float) p.getHeight();
    // Grid position and cell size are scaled by the panel's size over 514 x 552, then truncated:
    // at 1x the panel is (148, 82, 225, 285), so the loudness cell lands at (246, 87) and is 30 x
    // 10.
    return { p.getX() + (int) (grid.x * w / designWidth), p.getY() + (int) (grid.y * h / designHeight),
             (int) (70.0f * w / designWidth), (int) (20.0f * h / designHeight) };
}

float readoutTextHeight (int panelHeight)
{
    // Truncated to a whole pixel height: a 285 px panel gives 10.
    return (float) (int) (20.0f * (float) panelHeight / designHeight);
}

std::vector<Piece> presetBarPieces (float W, float H)
{
    const float w = presetBarDesign.getWidth(), h = presetBarDesign.getHeight();
    // Every piece spans the bar's full height (h * H / h is H) and is scaled horizontally by W
    // over the 250-unit design width.
    auto at = [&] (float x, float pieceWidth) { return juce::Rectangle<int> ((int) (x * W / w), 0, (int) (pieceWidth * W / w), (int) (h * H / h)); };
    const int listW = (int) (150.0f * W / w), listH = (int) (h * H / h);
    // The list is 150 design units wide and centred in the bar, so in a 250 x 19 bar it sits at
    // (50, 0) and is 150 x 19.
    const juce::Rectangle<int> list ((int) (0.5f * W) - listW / 2, (int) (0.5f * H) - listH / 2, listW, listH);
    // The list piece has an empty image name. In a 250 x 19 bar the other pieces span save 0 to
    // 35, previous 38 to 49, next 201 to 212 and save-as 215 to 250.
    return { { "presetSave", at (0.0f, 35.0f) }, { "presetPrev", at (38.0f, 11.0f) }, { "", list },
             { "presetNext", at (201.5f, 11.0f) }, { "presetSaveAs", at (215.0f, 35.0f) } };
}

std::vector<Piece> presetBar (float width, float height)
{
    const auto bar = pixels (presetBarDesign, width, height);
    // Pieces are sized in the bar's own pixel size, then moved by the bar's origin: at 1x the bar
    // is (132, 2, 250, 19), so save becomes (132, 2, 35, 19).
    auto pieces = presetBarPieces ((float) bar.getWidth(), (float) bar.getHeight());
    for (auto& piece : pieces)
        piece.area += bar.getPosition();
    return pieces;
}
} // namespace panel_layout
