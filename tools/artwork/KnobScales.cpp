/*
 * Prints the tick marks, labels and units around each knob onto the faceplate image. Each Dial
 * names its control, whose centre comes from sections::centreOf, and gives its range, skew, tick
 * radii and marks. proportion maps a value to 0..1 through a power skew, and direction turns that
 * into the same 300 degree sweep the knob art uses. paintDial draws every tick first and the
 * labels afterwards; label pushes each text box outward until it clears the tick circle.
 */
#include "KnobScales.h"
#include "Palette.h"
#include "Print.h"
#include "Sections.h"
#include "Typography.h"

#include <cmath>
#include <vector>

namespace knobscales
{
namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;

    struct Mark
    {
        float value;
        juce::String label;          // empty: tick only
        float nudge = 0.0f;          // degrees to turn the label off its tick, to clear a neighbour
    };

    struct Dial
    {
        const char* control;
        float from, to, skew;        // the parameter's range and skew
        float tickInner, tickOuter, clearance;
        std::vector<Mark> marks;
        juce::String unit;
    };

    float proportion (const Dial& d, float value)
    {
        // For example, gainIn at 0 dB: (0 + 6) / 30 = 0.2, and 0.2 to the power 0.425 is about
        // 0.505, so 0 dB sits almost at 12 o'clock.
        return std::pow ((value - d.from) / (d.to - d.from), d.skew);
    }

    juce::Point<float> direction (float proportion, float nudge = 0.0f)
    {
        // Proportion 0 gives -150 degrees and 1 gives +150; nudge adds degrees on top. Angle 0
        // points up, and angles turn clockwise.
        const float angle = (-150.0f + 300.0f * proportion + nudge) * pi / 180.0f;
        return { std::sin (angle), -std::cos (angle) };
    }

    juce::String minus (const juce::String& s)
    {
        // Every hyphen becomes the character in the escaped UTF-8 sequence; only label text goes
        // through this, not the units.
        return s.replace ("-", juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")));
    }

    // The label is pushed out along its direction until its box clears the ticks.
    void label (juce::Image& image, juce::Point<float> centre, juce::Point<float> dir, float clearance, const juce::String& text)
    {
        const auto font = print::fontFor (print::Style::scale);
        // The text bounds are measured once and then only moved, since the size does not change
        // with position.
        const auto probe = typography::line (text, font, print::trackingFor (print::Style::scale), {}).getBounds();
        for (float r = clearance; r < clearance + 60.0f; r += 0.5f)
        {
            const auto box = probe.withCentre (centre + dir * r).expanded (2.0f);
            // Clamping the centre into the box finds the box's nearest point to the centre. If
            // that point is at least clearance away, the whole box lies outside the tick circle.
            // The 2 px expansion adds a margin.
            const float nx = juce::jlimit (box.getX(), box.getRight(), centre.x);
            const float ny = juce::jlimit (box.getY(), box.getBottom(), centre.y);
            // If no radius within 60 px beyond clearance passes this test, the label is left out.
            if (std::hypot (nx - centre.x, ny - centre.y) >= clearance)
            {
                print::centred (image, text, centre + dir * r, print::Style::scale);
                return;
            }
        }
    }

    void paintDial (juce::Image& image, const Dial& d)
    {
        const auto c = sections::centreOf (d.control);
        juce::Graphics g (image);
        for (auto& m : d.marks)
        {
            const float p = proportion (d, m.value);
            const auto dir = direction (p);
            const bool major = m.label.isNotEmpty();
            // Labelled marks get ticks that are 2.5 px longer, thicker and more opaque than plain
            // ones.
            const float outer = major ? d.tickOuter + 2.5f : d.tickOuter;
            juce::Path tick;
            tick.startNewSubPath (c + dir * d.tickInner);
            tick.lineTo (c + dir * outer);
            g.setColour (palette::scale.withAlpha (major ? 0.95f : 0.6f));
            g.strokePath (tick, juce::PathStrokeType (major ? 2.5f : 2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
        // A second pass over the marks, so that labels print after all the ticks.
        for (auto& m : d.marks)
            if (m.label.isNotEmpty())
                label (image, c, direction (proportion (d, m.value), m.nudge), d.clearance, minus (m.label));
        if (d.unit.isNotEmpty())
            print::centred (image, d.unit, c + juce::Point<float> (0.0f, d.clearance + 6.0f), print::Style::scale);
    }

    std::vector<Mark> every (float from, float to, float step, std::initializer_list<Mark> labelled)
    {
        std::vector<Mark> marks;
        // The 1e-3 tolerance absorbs float drift from repeated addition, e.g. ten steps of 0.1
        // landing just under 1.0, so the last value is still included.
        for (float v = from; v <= to + 1.0e-3f; v += step)
        {
            bool taken = false;
            for (auto& l : labelled)
                taken = taken || std::abs (l.value - v) < 1.0e-3f;
            if (! taken)
                marks.push_back ({ v, {} });
        }
        for (auto& l : labelled)
            marks.push_back (l);
        return marks;
    }
}

void paint (juce::Image& image)
{
    // Radii follow the knob art: stage knobs have a 41 px skirt, the small ones 33, and the
    // saturation knob's value ring reaches 100.
    // Labels keep a clear gap beyond the long ticks, so that a tick never reads as a minus sign.
    const float stageIn = 48.0f, stageOut = 53.0f, stageClear = 63.0f;
    const float smallIn = 39.0f, smallOut = 43.0f, smallClear = 53.0f;

    // poomph's minor ticks stop at 80 and 82 is added by hand, because 82 is not on the 5 Hz grid.
    // On mix, 0 is labelled WET and 1 DRY. gainIn and mainOut list their marks by hand, because
    // their skewed ranges have no even step.
    const std::vector<Dial> dials {
        { "oomph", 10.0f, 45.0f, 1.0f, stageIn, stageOut, stageClear,
          every (10.0f, 45.0f, 5.0f, { { 10.0f, "10" }, { 20.0f, "20", 9.0f }, { 30.0f, "30" }, { 40.0f, "40" }, { 45.0f, "45" } }), "Hz" },
        { "poomph", 45.0f, 82.0f, 1.0f, stageIn, stageOut, stageClear,
          [] { auto m = every (45.0f, 80.0f, 5.0f, { { 45.0f, "45" }, { 55.0f, "55", 9.0f }, { 65.0f, "65" }, { 75.0f, "75" } }); m.push_back ({ 82.0f, "82" }); return m; }(), "Hz" },
        { "sweet", 0.0f, 100.0f, 1.0f, stageIn, stageOut, stageClear,
          every (0.0f, 100.0f, 10.0f, { { 0.0f, "0", -14.0f }, { 50.0f, "50" }, { 100.0f, "100" } }), "" },
        { "mix", 0.0f, 1.0f, 1.0f, stageIn, stageOut, stageClear,
          every (0.0f, 1.0f, 0.1f, { { 0.0f, "WET" }, { 0.5f, "50" }, { 1.0f, "DRY" } }), "" },
        { "gainIn", -6.0f, 24.0f, 0.425f, smallIn, smallOut, smallClear,
          { { -3.0f, {} }, { 3.0f, {} }, { 9.0f, {} }, { 18.0f, {} },
            { -6.0f, "-6" }, { 0.0f, "0" }, { 6.0f, "6" }, { 12.0f, "12" }, { 24.0f, "24" } }, "" },
        { "mainOut", -24.0f, 6.0f, 3.1f, smallIn, smallOut, smallClear,
          { { -12.0f, {} }, { -9.0f, {} }, { -3.0f, {} }, { 3.0f, {} },
            { -24.0f, "-24" }, { -6.0f, "-6" }, { 0.0f, "0" }, { 6.0f, "+6" } }, "" },
        { "saturation", 0.0f, 1.5f, 0.635f, 104.0f, 109.0f, 120.0f,
          every (0.0f, 1.5f, 0.1f, { { 0.0f, "0", 10.0f }, { 0.5f, "50" }, { 1.0f, "100" }, { 1.5f, "150", -10.0f } }), "" },
    };
    // Each dial paints onto the same image in turn.
    for (auto& d : dials)
        paintDial (image, d);
}
}
