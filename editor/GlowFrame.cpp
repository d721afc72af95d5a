#include "GlowFrame.h"
#include "SharedPictures.h"

#include <algorithm>

namespace
{
// The renderer draws an image at opacity alpha / 255 with a weight of (255 (alpha + 1) / 256) / 256
// over a run of pixels, and at full weight once that reaches 254 / 256. (The first pixel of each
// run it weighs (alpha + 1) / 256, at most one level apart; which pixel comes first depends on how
// the repainted region is cut, so that one cannot be followed.)
unsigned weightFor (int alpha) noexcept
{
    const auto level = (255u * ((unsigned) alpha + 1u)) >> 8;
    return level < 0xfeu ? level : 256u;
}
} // namespace

int GlowFrame::blendChannel (int face, int glow, int glowAlpha, int alpha) noexcept
{
    const auto k = weightFor (alpha);
    const auto source = (k * (unsigned) glow) >> 8, sourceAlpha = (k * (unsigned) glowAlpha) >> 8;
    const auto value = source + (((unsigned) face * (256u - sourceAlpha)) >> 8);
    return (int) (value > 255u ? 255u : value);
}

static std::shared_ptr<const GlowFrame::Pixels> makePixels (const juce::Image& glow, int width, int height)
{
    auto made = std::make_shared<GlowFrame::Pixels>();
    made->source = glow;
    made->width = width;
    made->height = height;
    made->colour.resize ((size_t) width * (size_t) height * 3);
    made->alpha.resize (made->colour.size());

    // Where each colour lands among the three bytes of an RGB pixel.
    juce::PixelRGB probe;
    probe.setARGB (0, 1, 2, 3);
    const auto* order = reinterpret_cast<const std::uint8_t*> (&probe);

    const auto scaled = glow.rescaled (width, height, juce::Graphics::highResamplingQuality).convertedToFormat (juce::Image::ARGB);
    const juce::Image::BitmapData data (scaled, juce::Image::BitmapData::readOnly);
    auto at = (size_t) 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, at += 3)
        {
            const auto* g = reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y));
            const std::uint8_t channels[] = { g->getRed(), g->getGreen(), g->getBlue() };
            for (size_t c = 0; c < 3; ++c)
            {
                made->colour[at + c] = channels[order[c] - 1];
                made->alpha[at + c] = g->getAlpha();
            }
        }
    return made;
}

void GlowFrame::prepare (const juce::Image& glow, int width, int height)
{
    forget();
    if (! glow.isValid() || width <= 0 || height <= 0)
        return;
    // The frame is composed just before it is drawn, so one serves every editor.
    frame = SharedPictures::get ("glow frame " + juce::String (width) + "x" + juce::String (height),
                                 [&] { return juce::Image (juce::Image::RGB, width, height, false); });
    if (juce::Image::BitmapData (frame, juce::Image::BitmapData::readOnly).pixelStride != 3)
    {
        forget(); // a renderer whose RGB pixels are not three bytes: the caller draws the glow itself
        return;
    }

    // One set of pixels for each picture and size, for as long as some frame uses it.
    static std::vector<std::weak_ptr<const Pixels>> shared;
    shared.erase (std::remove_if (shared.begin(), shared.end(), [] (const auto& p) { return p.expired(); }), shared.end());
    for (const auto& candidate : shared)
        if (auto p = candidate.lock(); p != nullptr && p->source.getPixelData() == glow.getPixelData() && p->width == width && p->height == height)
            pixels = p;
    if (pixels == nullptr)
    {
        pixels = makePixels (glow, width, height);
        shared.push_back (pixels);
    }
}

void GlowFrame::forget()
{
    pixels = nullptr;
    frame = {};
}

const juce::Image& GlowFrame::compose (const juce::Image& face, juce::Point<int> at, int alpha)
{
    alpha = juce::jlimit (0, 255, alpha);
    if (pixels == nullptr)
        return frame;
    const int width = pixels->width, height = pixels->height;
    if (face.getFormat() != juce::Image::RGB || ! face.getBounds().contains (juce::Rectangle<int> (at.x, at.y, width, height)))
    {
        jassertfalse;
        return frame;
    }

    const auto k = weightFor (alpha);
    const juce::Image::BitmapData faceData (face, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData out (frame, juce::Image::BitmapData::writeOnly);
    const auto rowBytes = (size_t) width * 3;
    for (int y = 0; y < height; ++y)
    {
        const auto* under = faceData.getPixelPointer (at.x, at.y + y);
        const auto* glow = pixels->colour.data() + (size_t) y * rowBytes;
        const auto* glowAlpha = pixels->alpha.data() + (size_t) y * rowBytes;
        auto* line = out.getLinePointer (y);
        // blendChannel, byte after byte.
        for (size_t i = 0; i < rowBytes; ++i)
        {
            const auto source = (k * glow[i]) >> 8, sourceAlpha = (k * glowAlpha[i]) >> 8;
            const auto value = source + ((under[i] * (256u - sourceAlpha)) >> 8);
            line[i] = (std::uint8_t) (value > 255u ? 255u : value);
        }
    }
    return frame;
}
