#pragma once

// The lamp's face with its glow over it at a given strength, composed into a picture of its own:
// the pixels the software renderer gives when it draws the glow (a premultiplied ARGB image) with
// that opacity over the face (the renderer's own rule, its rounding included), but with a loop the
// compiler runs many bytes at a time and without the renderer's clipping, so that a glow that
// changes with the music costs a copy. The glow's pixels, laid out for that loop, are made once
// per picture and size and shared by every editor in the process (message thread only).

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>
#include <vector>

class GlowFrame
{
public:
    // The glow picture resampled to `width` x `height` device pixels (as a look draws it).
    void prepare (const juce::Image& glow, int width, int height);
    bool isPrepared() const noexcept { return pixels != nullptr; }
    void forget();

    // The part of the opaque RGB picture `face` from `at`, the glow's size, with the glow drawn
    // over it at `alpha` / 255 opacity (0 to 255): an RGB image, to be drawn at once (every frame
    // of a size shares one picture, composed again by the next call).
    const juce::Image& compose (const juce::Image& face, juce::Point<int> at, int alpha);

    // One channel of one pixel as the renderer blends it: a premultiplied source channel `glow`
    // with source alpha `glowAlpha`, at `alpha` / 255 opacity, over an opaque `face`.
    static int blendChannel (int face, int glow, int glowAlpha, int alpha) noexcept;

    // Row after row, three bytes a pixel in the order of an RGB image's bytes, and the pixel's
    // alpha repeated for each of the three.
    struct Pixels
    {
        juce::Image source; // held so that its address names it while this lives
        int width = 0, height = 0;
        std::vector<std::uint8_t> colour, alpha;
    };

private:
    std::shared_ptr<const Pixels> pixels;
    juce::Image frame;
};
