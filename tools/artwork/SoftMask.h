#pragma once

// A floating-point coverage map the size of an image: the raw material of shadows, glows and
// inner shadows. Shapes are rasterised anti-aliased, blurred, shifted and then painted in a colour.

#include <juce_graphics/juce_graphics.h>
#include <vector>

class SoftMask
{
public:
    SoftMask (int width, int height);

    static SoftMask ofPath (const juce::Path& path, int width, int height);

    int getWidth() const  { return w; }
    int getHeight() const { return h; }

    float get (int x, int y) const;
    void set (int x, int y, float value);

    // An approximately Gaussian blur: three box passes in each direction.
    void blur (float radius);
    SoftMask shifted (int dx, int dy) const;
    void invert();
    void multiply (const SoftMask& other);
    void scale (float factor);

    // Paints `colour` through the mask over the image (source-over), or adds it as light.
    void paint (juce::Image& target, juce::Colour colour) const;
    void addLight (juce::Image& target, juce::Colour colour) const;

private:
    template <typename Blend>
    void forEachCovered (juce::Image& target, float alpha, Blend&& blend) const;
    void boxPass (std::vector<float>& line, std::vector<float>& scratch, int radius) const;

    int w, h;
    std::vector<float> a;
};
