/*
 * Builds the shared surface effects. Most of them turn a path into a SoftMask the size of the
 * image, then shift, invert, multiply and blur that mask. The result is painted in a colour or
 * added as light. brushedGrain instead edits pixels directly through BitmapData, driven by one
 * seeded juce::Random, so the same seed always yields the same grain. led and fillVertical draw
 * with juce::Graphics, and the unlit led calls fillVertical.
 */
#include "Materials.h"
#include "SoftMask.h"

#include <cmath>
#include <vector>

namespace materials
{
void brushedGrain (juce::Image& image, juce::Rectangle<int> area, juce::uint32 seed,
                   float streakLevels, float fineLevels)
{
    // Clipping to the image keeps every pixel access inside it. An area that misses the image
    // gives w and h of zero, so no pixel is touched.
    area = area.getIntersection (image.getBounds());
    const int w = area.getWidth(), h = area.getHeight();
    // The same generator feeds both the streak noise and, later, the fine noise, in a fixed order.
    juce::Random random ((juce::int64) seed);

    // Streaks: white noise smeared a long way along x and barely along y.
    SoftMask streaks (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            streaks.set (x, y, random.nextFloat() - 0.5f);

    std::vector<float> row ((size_t) w);
    for (int y = 0; y < h; ++y)
    {
        // Two passes of a 49-wide box average along x, using a running sum. Repeating a box blur
        // rounds its response, and the passes never mix rows, so streaks stay horizontal.
        for (int pass = 0; pass < 2; ++pass)
        {
            const int r = 24;
            float sum = 0.0f;
            // The starting window for x = 0 covers -24..24, and positions off either end repeat
            // the edge sample.
            for (int x = -r; x <= r; ++x)
                sum += streaks.get (std::clamp (x, 0, w - 1), y);
            for (int x = 0; x < w; ++x)
            {
                row[(size_t) x] = sum / (float) (2 * r + 1);
                // Slides the window one step: adds the sample entering at x + 25 and drops the one
                // leaving at x - 24, clamped to the row.
                sum += streaks.get (std::min (w - 1, x + r + 1), y) - streaks.get (std::max (0, x - r), y);
            }
            for (int x = 0; x < w; ++x)
                streaks.set (x, y, row[(size_t) x]);
        }
    }
    // The averaged noise has a tiny spread; bring it to unit strength.
    double variance = 0.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            variance += (double) streaks.get (x, y) * streaks.get (x, y);
    // norm is one over the RMS of the blurred noise, so s has roughly unit spread. The tiny
    // epsilon keeps a zero-variance (constant) mask from dividing by zero.
    const float norm = 1.0f / (float) std::sqrt (variance / (double) (w * h) + 1.0e-12);

    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // A slight vertical smear of the streaks keeps them from reading as single-pixel lines.
            const float s = (streaks.get (x, y) * 0.6f + streaks.get (x, y - 1) * 0.2f + streaks.get (x, y + 1) * 0.2f) * norm;
            // delta is in 0..1 colour units. With streakLevels 3 and s = 1 it is 3/255. The fine
            // noise adds a uniform amount within ±fineLevels levels.
            const float delta = (s * streakLevels + (random.nextFloat() - 0.5f) * 2.0f * fineLevels) / 255.0f;
            const auto c = data.getPixelColour (area.getX() + x, area.getY() + y);
            // The same delta goes to all three channels, so the grain changes brightness but not
            // hue. Each channel is clamped to 0..1 and alpha is kept.
            data.setPixelColour (area.getX() + x, area.getY() + y,
                                 juce::Colour::fromFloatRGBA (juce::jlimit (0.0f, 1.0f, c.getFloatRed() + delta),
                                                              juce::jlimit (0.0f, 1.0f, c.getFloatGreen() + delta),
                                                              juce::jlimit (0.0f, 1.0f, c.getFloatBlue() + delta),
                                                              c.getFloatAlpha()));
        }
}

void dropShadow (juce::Image& image, const juce::Path& shape, juce::Colour colour,
                 float blurRadius, juce::Point<int> offset)
{
    // The shadow is painted now, so the shape itself must be drawn after this call to sit on top
    // of it.
    auto mask = SoftMask::ofPath (shape, image.getWidth(), image.getHeight()).shifted (offset.x, offset.y);
    mask.blur (blurRadius);
    mask.paint (image, colour);
}

void innerShadow (juce::Image& image, const juce::Path& shape, juce::Colour colour,
                  float blurRadius, juce::Point<int> offset)
{
    const auto inside = SoftMask::ofPath (shape, image.getWidth(), image.getHeight());
    auto outside = inside;
    // outside is 1 everywhere the shape is not. Shifting it by offset pushes that exterior over
    // the shape's edges on the side opposite the offset.
    outside.invert();
    auto shadow = outside.shifted (offset.x, offset.y);
    // Beyond the image edge counts as outside too.
    for (int y = 0; y < shadow.getHeight(); ++y)
        for (int x = 0; x < shadow.getWidth(); ++x)
        {
            // sx, sy is the pixel the shifted mask took its value from. For offset {2, 3} the top
            // 3 rows and left 2 columns have no source and are filled as outside.
            const int sx = x - offset.x, sy = y - offset.y;
            if (sx < 0 || sy < 0 || sx >= shadow.getWidth() || sy >= shadow.getHeight())
                shadow.set (x, y, 1.0f);
        }
    shadow.blur (blurRadius);
    // Multiplying by inside keeps the blurred shade within the shape only.
    shadow.multiply (inside);
    shadow.paint (image, colour);
}

void glow (juce::Image& image, const juce::Path& shape, juce::Colour colour, float blurRadius)
{
    auto mask = SoftMask::ofPath (shape, image.getWidth(), image.getHeight());
    mask.blur (blurRadius);
    mask.addLight (image, colour);
}

void rimLight (juce::Image& image, const juce::Path& shape, juce::Colour colour,
               juce::Point<int> towards, float width)
{
    // The part of the shape that disappears when it is moved away from `towards`: a crescent on
    // the side the light (or shade) comes from.
    const auto inside = SoftMask::ofPath (shape, image.getWidth(), image.getHeight());
    // moved at a pixel holds inside one step of `towards` away. After inverting, and multiplying
    // by inside, only shape pixels whose neighbour towards the light lies outside remain. For {-3,
    // -4} this leaves a band about 3 to 4 px deep along the top left edge.
    auto moved = inside.shifted (-towards.x, -towards.y);
    moved.invert();
    moved.multiply (inside);
    moved.blur (width * 0.5f);
    // The blur spreads the band both ways, so multiplying again trims it back inside the outline.
    moved.multiply (inside);
    moved.paint (image, colour);
}

void led (juce::Image& image, const juce::Path& lens, juce::Colour light, bool lit)
{
    const auto b = lens.getBounds();
    // An unlit lens is drawn flat with Graphics; no mask work or halo is needed.
    if (! lit)
    {
        juce::Graphics g (image);
        // Unlit: the lamp's own colour, very dark, under a glassy top.
        fillVertical (g, lens, light.withMultipliedBrightness (0.22f).withMultipliedSaturation (0.55f),
                      light.withMultipliedBrightness (0.12f).withMultipliedSaturation (0.45f));
        g.setColour (juce::Colour (0xc0060708));
        g.strokePath (lens, juce::PathStrokeType (1.0f));
        juce::Path glint;
        glint.addEllipse (b.getX() + b.getWidth() * 0.2f, b.getY() + b.getHeight() * 0.18f,
                          b.getWidth() * 0.6f, b.getHeight() * 0.3f);
        g.setColour (juce::Colour (0x18ffffff));
        g.fillPath (glint);
        return;
    }

    // Lit: halo first, then a saturated body with a near-white core.
    {
        auto halo = SoftMask::ofPath (lens, image.getWidth(), image.getHeight());
        // The halo's blur grows with the lens height but is at least 3 px. A 6 px lens, for
        // example, gets 6.6.
        halo.blur (std::max (3.0f, b.getHeight() * 1.1f));
        // Scaling by 1.6 strengthens the blurred mask before it is added as light.
        halo.scale (1.6f);
        halo.addLight (image, light.withAlpha (0.75f));
    }
    juce::Graphics g2 (image);
    // A radial gradient (the true argument) from a core 70% of the way to warm white, just above
    // the centre, out to the plain light colour 0.4 heights below the lens.
    g2.setGradientFill (juce::ColourGradient (light.interpolatedWith (juce::Colour (0xfffff6e8), 0.7f), b.getCentreX(), b.getCentreY() - b.getHeight() * 0.1f,
                                              light, b.getCentreX(), b.getBottom() + b.getHeight() * 0.4f, true));
    g2.fillPath (lens);
    g2.setColour (light.withMultipliedBrightness (0.7f));
    g2.strokePath (lens, juce::PathStrokeType (0.8f));
}

void fillVertical (juce::Graphics& g, const juce::Path& shape, juce::Colour top, juce::Colour bottom)
{
    const auto b = shape.getBounds();
    // The gradient spans the shape's own bounds, so the top and bottom colours meet its topmost
    // and bottommost edges whatever its size.
    g.setGradientFill (juce::ColourGradient::vertical (top, b.getY(), bottom, b.getBottom()));
    g.fillPath (shape);
}
}
