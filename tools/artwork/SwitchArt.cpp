/*
 * Builds the editor's switch and button pictures as film strips. Most go through ButtonStyle: rail
 * sets up the 38-pixel buttons of the top and bottom rails, square sets up the larger stage
 * switches, and a few pictures fill in the fields directly. Each style carries a lamp colour and a
 * legend callback that turns a frame's area into an outline. offOn hands buttonpainter::strip that
 * one style unlit and then lit, giving an off frame and an on frame. The route switch instead
 * draws its two frames itself through filmstrip::build.
 */
#include "SwitchArt.h"
#include "ButtonPainter.h"
#include "FilmStrip.h"
#include "Glyphs.h"
#include "Materials.h"
#include "Palette.h"

namespace switchart
{
namespace
{
    // Em size of the rail lettering, also used by the square switches' legends and by abCopy.
    constexpr float railEm = 16.0f;

    // A button of the top or bottom rail: 38 pixels high, lamp above the lettering.
    ButtonStyle rail (int width, juce::Colour light, std::function<juce::Path (juce::Rectangle<float>)> legend)
    {
        ButtonStyle s;
        s.width = width;
        s.frameHeight = 38;
        s.inset = 2.0f;
        s.corner = 5.0f;
        s.light = light;
        s.legend = std::move (legend);
        return s;
    }

    std::function<juce::Path (juce::Rectangle<float>)> text (const juce::String& t, float em = railEm)
    {
        // The string and the size are captured by value, because the returned callback outlives
        // this call.
        return [t, em] (juce::Rectangle<float> area) { return buttonpainter::lettering (t, area, em); };
    }

    juce::Image offOn (const ButtonStyle& s)
    {
        // The bool pairs with the style in order: frame 0 is off, frame 1 is on.
        return buttonpainter::strip ({ { s, false }, { s, true } });
    }

    // A large square switch of the stage columns.
    ButtonStyle square (int size, float inset, std::function<juce::Path (juce::Rectangle<float>)> legend)
    {
        ButtonStyle s;
        s.width = size;
        s.frameHeight = size;
        s.inset = inset;
        s.corner = 9.0f;
        s.light = palette::amber;
        s.legend = std::move (legend);
        return s;
    }

    std::function<juce::Path (juce::Rectangle<float>)> powerSymbol()
    {
        return [] (juce::Rectangle<float> area)
        {
            // The symbol is raised 2 pixels above the frame's centre.
            return glyphs::power (area.getCentre().translated (0, -2.0f), 22.0f, 3.5f);
        };
    }
}

// Both pictures come from the same arguments, a 78-pixel square inset by 8 with the power symbol,
// so they are identical.
juce::Image stageSwitch() { return offOn (square (78, 8.0f, powerSymbol())); }
juce::Image o2Switch()    { return offOn (square (78, 8.0f, powerSymbol())); }

juce::Image saturationAtOutput()
{
    // The legend is raised 2 pixels, as the power symbol is.
    return offOn (square (72, 7.0f, [] (juce::Rectangle<float> a) { return buttonpainter::lettering ("OUTPUT", a.translated (0, -2.0f), railEm); }));
}

juce::Image saturationAtInput()
{
    return offOn (square (72, 7.0f, [] (juce::Rectangle<float> a) { return buttonpainter::lettering ("INPUT", a.translated (0, -2.0f), railEm); }));
}

// Each rail button's width in pixels is set to suit its legend; bypass is the only one with a red
// lamp.
juce::Image bypass()       { return offOn (rail (60, palette::red, text ("BYPASS"))); }
juce::Image oversampling() { return offOn (rail (60, palette::green, text ("OS"))); }
juce::Image mod()          { return offOn (rail (65, palette::amber, text ("MOD"))); }
juce::Image clipper()      { return offOn (rail (69, palette::green, text ("CLIP"))); }
juce::Image abSwitch()     { return offOn (rail (96, palette::amber, text ("A / B"))); }
juce::Image presetSave()   { return offOn (rail (70, palette::amber, text ("SAVE"))); }
juce::Image presetSaveAs() { return offOn (rail (70, palette::amber, text ("SAVE AS"))); }

juce::Image polarity()
{
    return offOn (rail (58, palette::amber, [] (juce::Rectangle<float> a) { return glyphs::polarity (a.getCentre(), 17.0f, 2.4f); }));
}

juce::Image menu()
{
    return offOn (rail (62, palette::amber, [] (juce::Rectangle<float> a) { return glyphs::menu (a.getCentre(), 20.0f, 2.5f); }));
}

juce::Image presetPrevious()
{
    // 22 pixels wide, just room for the chevron; previous passes false, next passes true.
    return offOn (rail (22, palette::amber, [] (juce::Rectangle<float> a) { return glyphs::chevron (a.getCentre(), 12.0f, 2.5f, false); }));
}

juce::Image presetNext()
{
    return offOn (rail (22, palette::amber, [] (juce::Rectangle<float> a) { return glyphs::chevron (a.getCentre(), 12.0f, 2.5f, true); }));
}

juce::Image dualMono()
{
    auto s = rail (58, palette::amber, [] (juce::Rectangle<float> a) { return buttonpainter::twoLines ("DUAL", "MONO", a, railEm); });
    // The lamp goes to the left of the two-line legend instead of above it.
    s.lamp = ButtonStyle::Lamp::left;
    return offOn (s);
}

juce::Image abCopy()
{
    auto copyStyle = [] (const juce::String& from, const juce::String& to)
    {
        return rail (64, palette::amber, [from, to] (juce::Rectangle<float> a)
        {
            const auto c = a.getCentre();
            // The source and target letters sit in two 14-pixel slots centred 15 pixels left and
            // right of the area's centre, with the arrow between them on the centre.
            auto p = buttonpainter::lettering (from, juce::Rectangle<float> (14.0f, a.getHeight()).withCentre (c.translated (-15.0f, 0)), railEm);
            p.addPath (glyphs::arrowRight (c, 13.0f, 2.2f));
            p.addPath (buttonpainter::lettering (to, juce::Rectangle<float> (14.0f, a.getHeight()).withCentre (c.translated (15.0f, 0)), railEm));
            return p;
        });
    };
    const auto toB = copyStyle ("A", "B"), toA = copyStyle ("B", "A");
    // Four frames: copy to B unlit and lit, then copy to A unlit and lit. The frame index is
    // therefore 2 × direction + lit, with direction 0 for copy to B.
    return buttonpainter::strip ({ { toB, false }, { toB, true }, { toA, false }, { toA, true } });
}

juce::Image delta()
{
    ButtonStyle s;
    s.width = 32;
    s.frameHeight = 32;
    s.inset = 2.5f;
    s.round = true;
    s.lamp = ButtonStyle::Lamp::none;
    s.light = palette::amber;
    // The glyph sits at the fixed point (16, 16.5), half a pixel below the centre of the 32-pixel
    // frame; the area passed in is ignored.
    s.legend = [] (juce::Rectangle<float>) { return glyphs::delta ({ 16.0f, 16.5f }, 12.0f, 2.2f); };
    return offOn (s);
}

juce::Image storeSize()
{
    ButtonStyle s;
    s.width = 50;
    s.frameHeight = 24;
    s.inset = 2.0f;
    s.corner = 4.0f;
    s.lamp = ButtonStyle::Lamp::left;
    s.light = palette::amber;
    // The glyph is nudged 1 pixel right of the area's centre.
    s.legend = [] (juce::Rectangle<float> a) { return glyphs::storeSize (a.getCentre().translated (1.0f, 0), 11.0f, 1.8f); };
    return offOn (s);
}

juce::Image route()
{
    // A miniature slide switch: the lever sits left for PRE and right, lit, for POST. It is
    // drawn with a handful of flat tones on whole pixels, so that it keeps its crispness in the
    // 16-colour palette it is stored with.
    return filmstrip::build (43, 14, 2, [] (int index, juce::Image& f)
    {
        const bool post = index == 1;
        juce::Graphics g (f);
        g.setColour (juce::Colour (0xff0b0c0e));
        // The slot is 37 x 8 from x 3, leaving 3 pixels each side of the 43-pixel frame.
        g.fillRoundedRectangle (3.0f, 3.0f, 37.0f, 8.0f, 4.0f);

        // The 17-pixel lever covers x 3..20 for PRE or x 23..40 for POST, flush with one end of
        // the slot. It is 12 high from y 1, so it stands taller than the slot.
        const auto lever = juce::Rectangle<float> (post ? 23.0f : 3.0f, 1.0f, 17.0f, 12.0f);
        g.setColour (juce::Colour (0xff17181b));
        // A dark copy one pixel lower serves as the lever's drop shadow.
        g.fillRoundedRectangle (lever.translated (0.0f, 1.0f), 3.0f);
        g.setColour (juce::Colour (0xff5b5f66));
        g.fillRoundedRectangle (lever, 3.0f);
        g.setColour (juce::Colour (0xff8d9299));
        // A one-pixel highlight along the top and a shade along the bottom, each 3 pixels in from
        // the lever's sides.
        g.fillRect (lever.getX() + 3.0f, lever.getY() + 1.0f, lever.getWidth() - 6.0f, 1.0f);
        g.setColour (juce::Colour (0xff3a3d42));
        g.fillRect (lever.getX() + 3.0f, lever.getBottom() - 2.0f, lever.getWidth() - 6.0f, 1.0f);

        // A 3 x 6 mark centred on the lever. When lit it widens to 5 pixels and gets a 2 x 4 core
        // of the hot amber.
        const auto mark = juce::Rectangle<float> (lever.getCentreX() - 1.5f, lever.getY() + 3.0f, 3.0f, 6.0f);
        g.setColour (post ? palette::amber : juce::Colour (0xff26282c));
        g.fillRect (mark.expanded (post ? 1.0f : 0.0f, 0.0f));
        if (post)
        {
            g.setColour (palette::amberHot);
            g.fillRect (mark.reduced (0.5f, 1.0f));
        }
    });
}
}
