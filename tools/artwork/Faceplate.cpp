/*
 * Paints the faceplate onto the background in layers, where order matters: the brushed plate
 * first, then darkened top and bottom rails, engraved section panels, the screws, and last the
 * recessed seats. Each piece mixes fills through a short-lived Graphics context with materials
 * effects applied to the whole image.
 */
#include "Faceplate.h"
#include "Materials.h"
#include "Palette.h"
#include "Sections.h"

#include <cmath>

namespace faceplate
{
namespace
{
    void plate (juce::Image& image)
    {
        {
            juce::Graphics g (image);
            // The gradient spans the full image height, so plateTop lands on the first row and
            // plateBottom on the last.
            g.setGradientFill (juce::ColourGradient::vertical (palette::plateTop, 0.0f, palette::plateBottom, (float) image.getHeight()));
            g.fillAll();
            // A wide, faint sheen from the top left, as the lamp falls across the plate.
            g.setGradientFill (juce::ColourGradient (juce::Colour (0x0affffff), 0.0f, 0.0f,
                                                     juce::Colour (0x00ffffff), 700.0f, 800.0f, true));
            // A radial gradient centred on the top-left corner, at most about 4 % white, fading to
            // nothing about 1063 px away, the distance to (700, 800).
            g.fillAll();
        }
        materials::brushedGrain (image, image.getBounds(), 0x706c6174, 1.1f, 0.7f);
    }

    void rail (juce::Image& image, juce::Rectangle<float> r, bool atTop)
    {
        {
            juce::Graphics g (image);
            g.setColour (juce::Colour (0xff000000).withAlpha (0.22f));
            g.fillRect (r);
        }
        // A machined step between rail and plate: shadow on one side, a catch light on the other.
        juce::Graphics g (image);
        // The step goes on the rail's edge that faces the plate. For the top rail that is its
        // bottom: the 2 px shadow lies inside the rail and the 2 px light just below it on the
        // plate. For the bottom rail it is its top, and both bands lie inside the rail, shadow
        // first.
        const float edge = atTop ? r.getBottom() : r.getY();
        g.setColour (juce::Colour (0xb0060708));
        g.fillRect (r.getX(), atTop ? edge - 2.0f : edge, r.getWidth(), 2.0f);
        g.setColour (juce::Colour (0x14ffffff));
        g.fillRect (r.getX(), atTop ? edge : edge + 2.0f, r.getWidth(), 2.0f);
    }

    void panel (juce::Image& image, const juce::Path& shape)
    {
        {
            juce::Graphics g (image);
            g.setColour (juce::Colour (0xff000000).withAlpha (0.17f));
            g.fillPath (shape);
        }
        // Engraved: the rim shades the top-left inside, the lower-right inside edge catches light.
        materials::innerShadow (image, shape, juce::Colour (0xff000000).withAlpha (0.75f), 3.0f, { 1, 2 });
        // The shadow falls in from the top left and the light is offset the other way, so the
        // panel reads as cut into the plate.
        materials::rimLight (image, shape, juce::Colour (0x16ffffff), { 2, 2 }, 2.0f);
    }

    void screw (juce::Image& image, juce::Point<float> c, float angle)
    {
        // The head is 14 px across inside an 18 px hole, leaving a 2 px dark ring round it.
        const float r = 7.0f;
        juce::Path hole, head;
        hole.addEllipse (c.x - r - 2.0f, c.y - r - 2.0f, 2 * r + 4.0f, 2 * r + 4.0f);
        head.addEllipse (c.x - r, c.y - r, 2 * r, 2 * r);
        {
            juce::Graphics g (image);
            g.setColour (juce::Colour (0xff0c0d0f));
            g.fillPath (hole);
        }
        materials::innerShadow (image, hole, juce::Colour (0xff000000), 2.0f, { 1, 1 });
        materials::dropShadow (image, head, palette::shade.withAlpha (0.8f), 1.5f, { 1, 1 });
        {
            juce::Graphics g (image);
            // An off-centre radial gradient, bright toward the upper left and dark toward the
            // lower right, rounds the head.
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff8e939a), c.x - r * 0.6f, c.y - r * 0.7f,
                                                     juce::Colour (0xff2e3136), c.x + r * 0.7f, c.y + r * 0.8f, true));
            g.fillPath (head);
            // Hex socket.
            juce::Path socket;
            // A hexagon of radius 3.15 px, turned by the screw's own angle.
            socket.addPolygon (c, 6, r * 0.45f, angle);
            g.setColour (juce::Colour (0xff131417));
            g.fillPath (socket);
            g.setColour (juce::Colour (0x30ffffff));
            // The faint stroke, shifted down and right, reads as the socket's lit lower edge.
            g.strokePath (socket, juce::PathStrokeType (1.0f), juce::AffineTransform::translation (0.5f, 0.7f));
        }
        materials::rimLight (image, head, juce::Colour (0x50ffffff), { -1, -1 }, 1.0f);
    }

    // Shallow recesses under the bottom rail's controls that the editor hides at times (value
    // boxes, the oversampling type, dual mono), so their names never float over nothing.
    void seats (juce::Image& image)
    {
        for (auto id : { "dualMono", "osType", "clipperBox", "gr", "knee", "clipOut" })
        {
            juce::Path seat;
            // Each recess sits 1 px inside its control's area, with 5 px corners.
            seat.addRoundedRectangle (sections::areaOf (id).reduced (1.0f), 5.0f);
            {
                juce::Graphics g (image);
                g.setColour (juce::Colour (0xff000000).withAlpha (0.25f));
                g.fillPath (seat);
            }
            materials::innerShadow (image, seat, juce::Colour (0xff000000).withAlpha (0.7f), 2.0f, { 1, 1 });
            materials::rimLight (image, seat, juce::Colour (0x14ffffff), { 1, 2 }, 1.5f);
        }
    }
}

void paint (juce::Image& image)
{
    plate (image);
    rail (image, sections::topRail(), true);
    rail (image, sections::bottomRail(), false);
    for (const auto& p : sections::panels())
        panel (image, p);
    // One angle per screw, used in order, so sections::screws() must yield no more points than
    // this array holds.
    const float angles[] = { 0.3f, 1.1f, 0.7f, 0.1f };
    int i = 0;
    for (auto c : sections::screws())
        screw (image, c, angles[i++]);
    seats (image);
}
}
