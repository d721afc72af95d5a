/*
 * Builds the two vertical fader film strips. The fixed track (a dark rounded slot with an inner
 * shadow, a faint lit lip and eleven pairs of ticks) is drawn once by makeTrack. Each of the 80
 * frames then gets a copy of the track, and paintCap draws the cap on top of it at a height that
 * moves in equal steps from the bottom (frame 0) to the top (last frame). Inside paintCap, each
 * layer paints over the ones before it: shadows first, then the body and grooves, then the rim
 * lights, then the amber line.
 */
#include "FaderArt.h"
#include "FilmStrip.h"
#include "Materials.h"
#include "Palette.h"

namespace faderart
{
namespace
{
    // The stacked strip is 88 x 17280 pixels (216 x 80).
    constexpr int width = 88, frameHeight = 216, frames = 80;
    constexpr float centreX = 44.0f;
    constexpr float travelBottom = 186.0f, travelTop = 30.0f;   // cap centre at frame 0 / last frame
    constexpr float capWidth = 50.0f, capHeight = 26.0f;

    // Linear map from proportion to cap centre: 0 gives 186, 1 gives 30, and 0.5 gives 108.
    float capCentreY (float proportion) { return travelBottom + (travelTop - travelBottom) * proportion; }

    // Slot and ticks: the part that never moves.
    juce::Image makeTrack (bool centreDetent)
    {
        auto image = filmstrip::blank (width, frameHeight);
        juce::Path slot;
        // The slot runs 12 px past each end of the travel (y 18 to 198), so the cap still sits
        // over the slot at either extreme.
        slot.addRoundedRectangle (centreX - 4.0f, travelTop - 12.0f, 8.0f, travelBottom - travelTop + 24.0f, 4.0f);
        {
            // This scope closes the Graphics context before materials::innerShadow works on the
            // same image.
            juce::Graphics g (image);
            g.setColour (juce::Colour (0xff0b0c0e));
            g.fillPath (slot);
        }
        materials::innerShadow (image, slot, juce::Colour (0xff000000), 2.0f, { 1, 2 });

        juce::Graphics g (image);
        // The slot's lower lip catches a little light.
        juce::Path lip;
        // One pixel larger than the slot on every side; the (0.5, 0.8) offset below lets the
        // highlight show mostly along the lower and right edges.
        lip.addRoundedRectangle (centreX - 5.0f, travelTop - 13.0f, 10.0f, travelBottom - travelTop + 26.0f, 5.0f);
        g.setColour (juce::Colour (0x16ffffff));
        g.strokePath (lip, juce::PathStrokeType (1.0f), juce::AffineTransform::translation (0.5f, 0.8f));

        // Eleven ticks at proportions 0, 0.1, ... 1. The two ends and the middle are long (11 px)
        // and the rest short (6 px).
        for (int i = 0; i <= 10; ++i)
        {
            const float y = capCentreY ((float) i / 10.0f);
            const bool major = i == 0 || i == 10 || i == 5;
            // Only the fine fader marks its centre tick as a detent, with the legend colour and a
            // thicker line.
            const bool detent = centreDetent && i == 5;
            const float length = major ? 11.0f : 6.0f;
            g.setColour (detent ? palette::legend.withAlpha (0.85f)
                                : palette::scale.withAlpha (major ? 0.9f : 0.6f));
            const float thick = detent ? 2.5f : 2.0f;
            // The ticks stand 10 px clear of the slot centre on each side; a major tick spans x 23
            // to 34 on the left and 54 to 65 on the right.
            g.fillRoundedRectangle (centreX - 10.0f - length, y - thick * 0.5f, length, thick, 1.0f);
            g.fillRoundedRectangle (centreX + 10.0f, y - thick * 0.5f, length, thick, 1.0f);
        }
        return image;
    }

    void paintCap (juce::Image& frame, float proportion)
    {
        const float cy = capCentreY (proportion);
        // A 50 x 26 cap. In frame 0 it is centred at y 186, so it spans y 173 to 199.
        const auto cap = juce::Rectangle<float> (capWidth, capHeight).withCentre ({ centreX, cy });
        juce::Path body;
        body.addRoundedRectangle (cap, 4.0f);

        // Two shadows are drawn before the body so the body covers their inner parts: a broad soft
        // one offset (2, 5) and a tight contact one offset (0, 1).
        materials::dropShadow (frame, body, palette::shade.withAlpha (0.6f), 6.0f, { 2, 5 });
        materials::dropShadow (frame, body, palette::shade.withAlpha (0.55f), 1.5f, { 0, 1 });
        {
            juce::Graphics g (frame);
            // Anodised body, lighter towards the top where it faces the lamp.
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff4d5158), cap.getY(),
                                                                juce::Colour (0xff25282c), cap.getBottom()));
            g.fillPath (body);
            // Two grip grooves either side of the light line.
            for (float offset : { -8.0f, -5.0f, 5.0f, 8.0f })
            {
                g.setColour (juce::Colour (0x90101113));
                g.fillRect (cap.getX() + 6.0f, cy + offset - 0.5f, capWidth - 12.0f, 1.0f);
                g.setColour (juce::Colour (0x24ffffff));
                g.fillRect (cap.getX() + 6.0f, cy + offset + 0.5f, capWidth - 12.0f, 1.0f);
            }
        }
        // A light rim shifted up and a dark rim shifted down make the top edge look lit and the
        // bottom edge look shaded.
        materials::rimLight (frame, body, juce::Colour (0x50ffffff), { 0, -2 }, 1.5f);
        materials::rimLight (frame, body, juce::Colour (0x60060708), { 0, 2 }, 1.5f);

        // The lit line across the cap.
        juce::Path line;
        line.addRoundedRectangle (cap.getX() + 4.0f, cy - 1.5f, capWidth - 8.0f, 3.0f, 1.5f);
        // The glow goes down before the solid fill, so the line sits on top of its own halo.
        materials::glow (frame, line, palette::amber.withAlpha (0.55f), 4.0f);
        juce::Graphics g (frame);
        g.setColour (palette::amber);
        g.fillPath (line);
        g.setColour (palette::amberHot.withAlpha (0.7f));
        g.fillRect (cap.getX() + 6.0f, cy - 0.5f, capWidth - 12.0f, 1.0f);
    }

    juce::Image fader (bool centreDetent)
    {
        const auto track = makeTrack (centreDetent);
        // The track is captured by reference; this works because filmstrip::build calls the
        // painter synchronously, within this expression.
        return filmstrip::build (width, frameHeight, frames, [&] (int index, juce::Image& frame)
        {
            {
                juce::Graphics g (frame);
                g.drawImageAt (track, 0, 0);
            }
            // index / 79 runs from 0 to 1. For example, frame 40 gives 0.506, which puts the cap
            // centre near y 107.
            paintCap (frame, (float) index / (float) (frames - 1));
        });
    }
}

// The attenuation fader has no detent mark; the fine fader has one at its centre tick.
juce::Image attenuationFader() { return fader (false); }
juce::Image fineFader()         { return fader (true); }
}
