/*
 * Holds one float coverage value per pixel in row-major order, and reads as zero outside the map.
 * A mask is built from a path by rasterising it into a single-channel image, then reshaped by
 * blur, shifted, invert, multiply and scale. It is finally applied by paint, which composites a
 * colour source-over, or by addLight, which adds the colour in premultiplied terms. Both go
 * through forEachCovered, which clamps mask times colour alpha to 0..1 and skips pixels where that
 * is zero.
 */
#include "SoftMask.h"

#include <algorithm>
#include <cmath>

SoftMask::SoftMask (int width, int height)
    : w (width), h (height), a ((size_t) (width * height), 0.0f)
{
}

SoftMask SoftMask::ofPath (const juce::Path& path, int width, int height)
{
    // Cleared to zero so that only the filled path leaves coverage; anti-aliased edges give
    // fractional values.
    juce::Image coverage (juce::Image::SingleChannel, width, height, true, juce::SoftwareImageType());
    {
        juce::Graphics g (coverage);
        g.setColour (juce::Colours::white);
        g.fillPath (path);
    }
    SoftMask mask (width, height);
    const juce::Image::BitmapData data (coverage, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            mask.a[(size_t) (y * width + x)] = (float) data.getPixelPointer (x, y)[0] / 255.0f;
    return mask;
}

float SoftMask::get (int x, int y) const
{
    // Reads outside the map return zero, which lets shifted bring empty coverage in at the edges.
    if (x < 0 || y < 0 || x >= w || y >= h)
        return 0.0f;
    return a[(size_t) (y * w + x)];
}

void SoftMask::set (int x, int y, float value)
{
    // Writes outside the map are dropped.
    if (x >= 0 && y >= 0 && x < w && y < h)
        a[(size_t) (y * w + x)] = value;
}

void SoftMask::boxPass (std::vector<float>& line, std::vector<float>& scratch, int radius) const
{
    // Running sum over a window of 2r+1 samples; outside the line counts as empty.
    const int n = (int) line.size();
    const float norm = 1.0f / (float) (2 * radius + 1);
    float sum = 0.0f;
    // Primes the sum with the window around sample 0, samples 0..r; the left half of the window
    // lies outside the line.
    for (int i = 0; i <= radius && i < n; ++i)
        sum += line[(size_t) i];
    for (int i = 0; i < n; ++i)
    {
        scratch[(size_t) i] = sum * norm;
        // After writing sample i, the window slides to i+1: the sample at i+r+1 enters and the one
        // at i-r leaves. Example with r = 1 on [0, 3, 0]: the sum starts at 3, and all three
        // outputs are 1.
        const int add = i + radius + 1, drop = i - radius;
        if (add < n)   sum += line[(size_t) add];
        if (drop >= 0) sum -= line[(size_t) drop];
    }
    // The result ends up in line, and the old line becomes the next pass's scratch; every scratch
    // sample is overwritten, so its stale contents never matter.
    line.swap (scratch);
}

void SoftMask::blur (float radius)
{
    if (radius <= 0.0f)
        return;
    // Three box passes of width 2r+1 approximate a Gaussian of sigma ~ r.
    const int r = std::max (1, (int) std::lround (radius * 0.58f));

    std::vector<float> line, scratch;
    line.resize ((size_t) w);
    scratch.resize ((size_t) w);
    for (int y = 0; y < h; ++y)
    {
        // Rows are blurred first, then columns, both in place in a; the two separable passes
        // together give the two-dimensional blur.
        std::copy (a.begin() + y * w, a.begin() + (y + 1) * w, line.begin());
        for (int pass = 0; pass < 3; ++pass)
            boxPass (line, scratch, r);
        std::copy (line.begin(), line.end(), a.begin() + y * w);
    }

    line.assign ((size_t) h, 0.0f);
    scratch.assign ((size_t) h, 0.0f);
    for (int x = 0; x < w; ++x)
    {
        for (int y = 0; y < h; ++y)
            line[(size_t) y] = a[(size_t) (y * w + x)];
        for (int pass = 0; pass < 3; ++pass)
            boxPass (line, scratch, r);
        for (int y = 0; y < h; ++y)
            a[(size_t) (y * w + x)] = line[(size_t) y];
    }
}

SoftMask SoftMask::shifted (int dx, int dy) const
{
    SoftMask out (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.a[(size_t) (y * w + x)] = get (x - dx, y - dy);
    return out;
}

void SoftMask::invert()
{
    for (auto& v : a)
        v = 1.0f - v;
}

void SoftMask::multiply (const SoftMask& other)
{
    // Values pair by index, so other must have the same width and height.
    for (size_t i = 0; i < a.size(); ++i)
        a[i] *= other.a[i];
}

void SoftMask::scale (float factor)
{
    for (auto& v : a)
        v *= factor;
}

template <typename Blend>
void SoftMask::forEachCovered (juce::Image& target, float alpha, Blend&& blend) const
{
    // Every pixel the mask covers (its value times `alpha`, at most 1), with the colour there.
    juce::Image::BitmapData data (target, juce::Image::BitmapData::readWrite);
    // Only the overlap of mask and image is touched, so their sizes may differ.
    for (int y = 0; y < std::min (h, data.height); ++y)
        for (int x = 0; x < std::min (w, data.width); ++x)
        {
            const float m = std::clamp (a[(size_t) (y * w + x)] * alpha, 0.0f, 1.0f);
            if (m > 0.0f)
                data.setPixelColour (x, y, blend (m, data.getPixelColour (x, y)));
        }
}

void SoftMask::paint (juce::Image& target, juce::Colour colour) const
{
    forEachCovered (target, colour.getFloatAlpha(), [&] (float m, juce::Colour dst)
    {
        const float da = dst.getFloatAlpha();
        // Source-over in straight alpha: the output alpha is m + da(1 - m), and each channel is
        // the alpha-weighted mix divided by it. Example: m 0.5 over an opaque pixel gives oa 1 and
        // channels halfway between the colour and the destination.
        const float oa = m + da * (1.0f - m);
        auto mix = [&] (float s, float d) { return oa > 0 ? (s * m + d * da * (1.0f - m)) / oa : 0.0f; };
        return juce::Colour::fromFloatRGBA (mix (colour.getFloatRed(), dst.getFloatRed()),
                                            mix (colour.getFloatGreen(), dst.getFloatGreen()),
                                            mix (colour.getFloatBlue(), dst.getFloatBlue()),
                                            oa);
    });
}

void SoftMask::addLight (juce::Image& target, juce::Colour colour) const
{
    // Light adds to what is there; over a transparent pixel it becomes a translucent glow.
    forEachCovered (target, colour.getFloatAlpha(), [&] (float m, juce::Colour dst)
    {
        const float da = dst.getFloatAlpha();
        // Work in premultiplied terms: add the light, then un-premultiply.
        float r = dst.getFloatRed() * da + colour.getFloatRed() * m;
        float g = dst.getFloatGreen() * da + colour.getFloatGreen() * m;
        float b = dst.getFloatBlue() * da + colour.getFloatBlue() * m;
        // Alpha grows as in source-over, capped at 1.
        const float oa = std::min (1.0f, da + m * (1.0f - da));
        const float peak = std::max ({ r, g, b, oa });
        // Example: full-strength white light over an opaque white pixel gives r = 2 with oa 1, so
        // r is clamped to 1.
        if (peak > oa)
        {
            // Keep premultiplied values legal.
            r = std::min (r, oa);
            g = std::min (g, oa);
            b = std::min (b, oa);
        }
        // A fully transparent result stays transparent black instead of dividing by zero.
        return oa > 0 ? juce::Colour::fromFloatRGBA (r / oa, g / oa, b / oa, oa) : juce::Colours::transparentBlack;
    });
}
