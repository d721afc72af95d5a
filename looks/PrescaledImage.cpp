#include "PrescaledImage.h"

namespace LAFs
{
void PrescaledImage::draw (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<float> area)
{
    if (! picture.isValid() || area.isEmpty())
        return;

    const float scale = juce::jmax (0.01f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const int width = juce::roundToInt (area.getWidth() * scale), height = juce::roundToInt (area.getHeight() * scale);
    if (width <= 0 || height <= 0)
        return;

    if (source != picture || scaled.getWidth() != width || scaled.getHeight() != height)
    {
        source = picture;
        scaled = picture.rescaled (width, height, juce::Graphics::highResamplingQuality);
    }

    const float x = std::round (area.getX() * scale), y = std::round (area.getY() * scale);
    g.drawImageTransformed (scaled, juce::AffineTransform::translation (x, y).scaled (1.0f / scale));
}
} // namespace LAFs
