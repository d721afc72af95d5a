/*
 * Renders a machined knob as a film strip. The constructor builds a table of smoothed random
 * groove depths by radius and an underlay holding the shadows and the optional ring groove; both
 * are used unchanged in every frame. For each frame, paintFrame copies the underlay, lights the
 * ring arc up to the current angle, shades the cap pixel by pixel, and then draws the pointer. The
 * cap is shaded with a fixed lamp and halfway vector, sampled 3 x 3 per pixel, split across two
 * threads, and laid over the underlay in premultiplied form. Only the knurl phase, the pointer and
 * the ring depend on the frame.
 */
#include "KnobRenderer.h"
#include "FilmStrip.h"
#include "Materials.h"
#include "Palette.h"
#include "SoftMask.h"

#include <cmath>
#include <thread>

namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;
    // 300 degrees, about 5.236 rad; frame angles run from -150 to +150 degrees.
    constexpr float travel = 300.0f / 360.0f * 2.0f * pi;   // 7 o'clock to 5 o'clock
    constexpr int grooveSteps = 4;                           // groove samples per pixel of radius

    struct Vec { float x, y, z; };
    Vec normalised (Vec v) { const float l = std::sqrt (v.x * v.x + v.y * v.y + v.z * v.z); return { v.x / l, v.y / l, v.z / l }; }
    float dot (Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

    // Screen coordinates: x right, y down, z towards the viewer. The lamp is up and to the left.
    const Vec lamp = normalised ({ -0.48f, -0.68f, 0.70f });
    // The halfway vector lies between the lamp and the viewer at (0, 0, 1); the specular terms are
    // dot products with it.
    const Vec halfway = normalised ({ lamp.x, lamp.y, lamp.z + 1.0f });

    struct Rgba { float r = 0, g = 0, b = 0, a = 0; };

    // Highlights roll off below white instead of clipping: metal, not a lamp.
    float shoulder (float v)
    {
        constexpr float knee = 0.78f, top = 0.94f;
        // Values up to 0.78 pass through unchanged; above that the curve approaches 0.94 without
        // reaching it. For example, v = 1.0 gives about 0.90.
        return v <= knee ? v : knee + (top - knee) * (1.0f - std::exp (-(v - knee) / (top - knee)));
    }

    float smooth (float e0, float e1, float x)
    {
        // A smoothstep between e0 and e1, which must differ. For example, x halfway between them
        // gives 0.5.
        const float t = juce::jlimit (0.0f, 1.0f, (x - e0) / (e1 - e0));
        return t * t * (3.0f - 2.0f * t);
    }
}

KnobRenderer::KnobRenderer (const KnobDesign& design)
    : d (design)
{
    // Turning marks: random depth per radius, lightly smoothed so they read as fine rings.
    juce::Random random (0x6b6e6f62);
    // The cast applies to the ceil result before multiplying. For the small knob this gives
    // ceil(35) x 4 = 140 entries, enough to index radii up to skirtRadius + 2.
    const int n = (int) std::ceil (d.skirtRadius + 2.0f) * grooveSteps;
    std::vector<float> raw ((size_t) n);
    for (auto& v : raw)
        v = random.nextFloat() * 2.0f - 1.0f;
    grooves.resize ((size_t) n);
    // A three-tap 0.5 / 0.25 / 0.25 blur; at either end, the clamped index reuses the edge sample.
    for (int i = 0; i < n; ++i)
        grooves[(size_t) i] = (raw[(size_t) i] * 0.5f + raw[(size_t) std::max (0, i - 1)] * 0.25f
                               + raw[(size_t) std::min (n - 1, i + 1)] * 0.25f);
    underlay = makeUnderlay();
}

juce::Image KnobRenderer::strip() const
{
    // The lambda captures this, which is only valid because build calls it synchronously.
    return filmstrip::build (d.width, d.height, d.frames,
                             [this] (int index, juce::Image& frame) { paintFrame (index, frame); });
}

juce::Image KnobRenderer::makeUnderlay() const
{
    auto image = filmstrip::blank (d.width, d.height);
    juce::Path body;
    body.addEllipse (d.centre.x - d.skirtRadius, d.centre.y - d.skirtRadius, d.skirtRadius * 2, d.skirtRadius * 2);

    if (d.ringRadius > 0)
    {
        // The groove the value ring lights up in.
        juce::Path groove;
        // The groove sweeps the same -150 to +150 degrees as the pointer.
        groove.addCentredArc (d.centre.x, d.centre.y, d.ringRadius, d.ringRadius, 0, -travel / 2, travel / 2, true);
        juce::Path grooveShape;
        juce::PathStrokeType (d.ringWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath (grooveShape, groove);
        {
            juce::Graphics g (image);
            g.setColour (juce::Colour (0xff131417));
            g.fillPath (grooveShape);
        }
        materials::innerShadow (image, grooveShape, juce::Colour (0xff000000).withAlpha (0.7f), 2.5f, { 1, 2 });
        materials::rimLight (image, grooveShape, juce::Colour (0x30ffffff), { 1, 1 }, 2.0f);
    }

    // A broad soft shadow falling down and right, and a tight contact shadow at the base.
    const float scale = d.skirtRadius / 42.0f;
    materials::dropShadow (image, body, palette::shade.withAlpha (0.55f), 9.0f * scale,
                           { juce::roundToInt (3 * scale), juce::roundToInt (7 * scale) });
    materials::dropShadow (image, body, palette::shade.withAlpha (0.65f), 2.5f * scale,
                           { 1, juce::roundToInt (2 * scale) });
    return image;
}

void KnobRenderer::paintFrame (int index, juce::Image& frame) const
{
    // With a single frame this avoids dividing by zero and uses proportion 0.
    const float proportion = d.frames > 1 ? (float) index / (float) (d.frames - 1) : 0.0f;
    // For example, the small knob has 121 frames, so frame 60 gives proportion 0.5 and angle 0 (12
    // o'clock).
    const float angle = -travel / 2 + travel * proportion;   // clockwise from 12 o'clock

    {
        juce::Graphics g (frame);
        g.drawImageAt (underlay, 0, 0);
    }
    // The ring lies outside the skirt, so drawing it before the cap leaves the two unaffected by
    // each other.
    if (d.ringRadius > 0)
        paintRing (frame, angle, proportion);
    shadeCap (frame, angle);
    paintPointer (frame, angle);
}

void KnobRenderer::shadeCap (juce::Image& frame, float rotation) const
{
    const float top = d.topRadius, chamferOut = d.topRadius + d.chamferWidth, skirt = d.skirtRadius;
    const float knurls = (float) d.knurls;

    auto shadePoint = [&] (float dx, float dy) -> Rgba
    {
        const float r = std::sqrt (dx * dx + dy * dy);
        // Points beyond the skirt come back fully transparent, which makes the knob's outer edge
        // antialiased when the samples are averaged.
        if (r > skirt)
            return {};
        const float theta = std::atan2 (dy, dx);
        // At the exact centre the radial direction is undefined, so a fixed one is used to avoid
        // dividing by zero.
        const Vec radial = r > 1.0e-4f ? Vec { dx / r, dy / r, 0 } : Vec { 1, 0, 0 };
        const Vec tangent { -radial.y, radial.x, 0 };

        float base = 0.0f, shine = 0.0f;
        if (r <= top)
        {
            // Spun face: nearly flat, with anisotropic highlights from the concentric turning
            // marks. They sit on the line through the centre towards the lamp, and opposite.
            const float groove = grooves[(size_t) std::min ((int) (r * grooveSteps), (int) grooves.size() - 1)];
            const Vec n = normalised ({ radial.x * 0.05f, radial.y * 0.05f, 1.0f });
            const float diffuse = std::max (0.0f, dot (n, lamp));
            const float th = dot (tangent, halfway);
            // aniso is largest where the tangent is perpendicular to the halfway vector. Exponents
            // 24 and 320 give a broad streak and a tight streak along that line.
            const float aniso = std::sqrt (std::max (0.0f, 1.0f - th * th));
            base = 0.30f + 0.30f * diffuse + 0.025f * groove;
            shine = 0.32f * std::pow (aniso, 24.0f) + 0.28f * std::pow (aniso, 320.0f);
            shine *= 0.85f + 0.3f * groove;
            // A faint darkening towards the rim of the face, where the turning tool ended.
            base *= 1.0f - 0.10f * smooth (top * 0.75f, top, r);
        }
        else if (r <= chamferOut)
        {
            // Polished chamfer: catches the lamp at the top left, falls dark at the bottom right.
            const Vec n = normalised ({ radial.x * 0.75f, radial.y * 0.75f, 1.0f });
            const float diffuse = std::max (0.0f, dot (n, lamp));
            base = 0.16f + 0.62f * diffuse;
            shine = 0.85f * std::pow (std::max (0.0f, dot (n, halfway)), 40.0f);
        }
        else
        {
            // Knurled skirt: a cone that rolls over at its foot, cut by straight ridges.
            const float t = (r - chamferOut) / (skirt - chamferOut);
            const float slope = 0.9f + 2.2f * t * t;
            // Subtracting the rotation makes the ridges turn with the knob: with 36 knurls, one
            // ridge period is 10 degrees. The lighting vectors stay fixed.
            const float phase = (theta - rotation) * knurls / (2.0f * pi);
            const float ridge = std::sin (2.0f * pi * phase);
            const float flat = std::cos (2.0f * pi * phase);
            const Vec n = normalised ({ radial.x * slope + tangent.x * ridge * 0.9f,
                                        radial.y * slope + tangent.y * ridge * 0.9f, 1.0f });
            const float diffuse = std::max (0.0f, dot (n, lamp));
            base = (0.07f + 0.42f * diffuse) * (0.86f + 0.14f * flat);
            shine = 0.45f * std::pow (std::max (0.0f, dot (n, halfway)), 26.0f);
            // Contact darkening at the very foot of the skirt.
            base *= 1.0f - 0.35f * smooth (0.82f, 1.0f, t);
        }
        // Aluminium: a cool grey body, the highlights slightly warmer than the body.
        Rgba c;
        // Body and highlight get slightly different channel weights, tinting the grey cool and the
        // highlight warm, before the shoulder compresses each channel.
        c.r = shoulder (base * 0.93f + shine * 1.00f);
        c.g = shoulder (base * 0.95f + shine * 0.99f);
        c.b = shoulder (base * 1.00f + shine * 0.96f);
        c.a = 1.0f;
        return c;
    };

    const int w = frame.getWidth(), h = frame.getHeight();
    std::vector<Rgba> cap ((size_t) (w * h));
    constexpr int ss = 3;   // 3 x 3 samples per pixel

    auto rows = [&] (int from, int to)
    {
        for (int y = from; y < to; ++y)
            for (int x = 0; x < w; ++x)
            {
                Rgba sum;
                for (int j = 0; j < ss; ++j)
                    for (int i = 0; i < ss; ++i)
                    {
                        // The sample offsets within a pixel are 1/6, 1/2 and 5/6 on each axis.
                        const float px = (float) x + ((float) i + 0.5f) / ss - d.centre.x;
                        const float py = (float) y + ((float) j + 0.5f) / ss - d.centre.y;
                        const auto s = shadePoint (px, py);
                        // Colour is weighted by alpha as it is summed, so the average stays
                        // premultiplied and edge pixels get partial coverage.
                        sum.r += s.r * s.a; sum.g += s.g * s.a; sum.b += s.b * s.a; sum.a += s.a;
                    }
                const float n = 1.0f / (ss * ss);
                cap[(size_t) (y * w + x)] = { sum.r * n, sum.g * n, sum.b * n, sum.a * n };
            }
    };
    // The second thread shades the lower half and this thread the upper. They write disjoint rows
    // of cap and only read const data. The join must finish before the compositing below reads
    // cap.
    std::thread other (rows, h / 2, h);
    rows (0, h / 2);
    other.join();

    // Cap over underlay, in premultiplied terms.
    juce::Image::BitmapData data (frame, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto& c = cap[(size_t) (y * w + x)];
            // Pixels with no coverage keep the underlay untouched.
            if (c.a <= 0.0f)
                continue;
            auto* p = reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y));
            const float keep = 1.0f - c.a;
            auto channel = [] (float v) { return (juce::uint8) juce::jlimit (0, 255, (int) std::lround (v * 255.0f)); };
            // Premultiplied "over": source plus destination times (1 - source alpha). Each colour
            // is clamped to its alpha so the result remains valid premultiplied data.
            const float r = juce::jmin (c.a, c.r) + p->getRed() / 255.0f * keep;
            const float g = juce::jmin (c.a, c.g) + p->getGreen() / 255.0f * keep;
            const float b = juce::jmin (c.a, c.b) + p->getBlue() / 255.0f * keep;
            const float a = c.a + p->getAlpha() / 255.0f * keep;
            p->setARGB (channel (a), channel (juce::jmin (a, r)), channel (juce::jmin (a, g)), channel (juce::jmin (a, b)));
        }
}

void KnobRenderer::paintPointer (juce::Image& frame, float angle) const
{
    // Angle 0 points straight up; positive angles turn clockwise, because y grows downward.
    const auto dir = juce::Point<float> (std::sin (angle), -std::cos (angle));
    juce::Path line;
    line.startNewSubPath (d.centre + dir * d.pointerInner);
    line.lineTo (d.centre + dir * d.pointerOuter);

    juce::Path inlay, groove;
    juce::PathStrokeType (d.pointerWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (inlay, line);
    // The slot is 2.5 px wider than the inlay, leaving a dark border of 1.25 px on each side.
    juce::PathStrokeType (d.pointerWidth + 2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (groove, line);

    {
        // The slot the pointer is inlaid in, darker than the face.
        juce::Graphics g (frame);
        g.setColour (juce::Colour (0xff17181b).withAlpha (0.85f));
        g.fillPath (groove);
        g.setColour (palette::amber);
        g.fillPath (inlay);
        // The inlay is a little brighter along its middle.
        juce::Path core;
        juce::PathStrokeType (d.pointerWidth * 0.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath (core, line);
        g.setColour (palette::amberHot.withAlpha (0.55f));
        g.fillPath (core);
    }
    materials::glow (frame, inlay, palette::amber.withAlpha (0.55f), d.pointerWidth * 1.1f);
}

void KnobRenderer::paintRing (juce::Image& frame, float angle, float proportion) const
{
    // At proportion 0 nothing is lit, not even a dot.
    if (proportion <= 0.0f)
        return;
    juce::Path arc;
    arc.addCentredArc (d.centre.x, d.centre.y, d.ringRadius, d.ringRadius, 0, -travel / 2, angle, true);
    juce::Path lit;
    // The lit stroke is 3 px narrower than the groove, so 1.5 px of dark groove shows on each
    // side. For the saturation ring this gives 7 px lit, with a core of about 2.45 px.
    juce::PathStrokeType (d.ringWidth - 3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (lit, arc);

    materials::glow (frame, lit, palette::amber.withAlpha (0.5f), 5.0f);
    juce::Graphics g (frame);
    g.setColour (palette::amber);
    g.fillPath (lit);
    juce::Path core;
    juce::PathStrokeType ((d.ringWidth - 3.0f) * 0.35f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (core, arc);
    g.setColour (palette::amberHot.withAlpha (0.6f));
    g.fillPath (core);
}
