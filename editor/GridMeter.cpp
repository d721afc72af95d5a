#include "GridMeter.h"

#include "resources/ImageCatalogue.h"

namespace Gui
{
GridMeter::GridMeter (std::function<float()>&& bar, std::function<float()>&& overlay)
    : barValue (std::move (bar)), overlayValue (std::move (overlay))
{
    const auto longStrip = ImageCatalogue::load ("meterBarLong_png");
    const float frameHeight = (float) longStrip.getHeight() / frameCount;
    barFrames = ImageCatalogue::frames (longStrip, (int) frameCount, frameHeight);
    // The overlay is cut with the main strip's frame height, into half as many frames.
    overlayFrames = ImageCatalogue::frames (ImageCatalogue::load ("meterBarShort_png"), (int) (0.5f * frameCount), frameHeight);

    barLooks.resize ((size_t) barFrames.size());
    overlayLooks.resize ((size_t) overlayFrames.size());

    barFall.reset (fallSteps);
    barFall.setCurrentAndTargetValue (-60.0f);
    setInterceptsMouseClicks (false, false);
}

int GridMeter::barFrameFor (float d) noexcept
{
    return juce::roundToInt (79.0f * (d + 60.0f) / 63.0f);
}

int GridMeter::overlayFrameFor (float d) noexcept
{
    return juce::roundToInt (39.0f * (d + 60.0f) / 63.0f);
}

void GridMeter::drawFrame (juce::Graphics& g, const juce::Array<juce::Image>& frames, std::vector<LAFs::PrescaledImage>& looks, int index)
{
    if (! juce::isPositiveAndBelow (index, frames.size()))
        return;
    const auto& frame = frames.getReference (index);
    if (! frame.isValid())
        return;
    // Full width, aspect kept, centred vertically.
    const float w = (float) getWidth();
    const float h = w * (float) frame.getHeight() / (float) frame.getWidth();
    looks[(size_t) index].draw (g, frame, { 0.0f, ((float) getHeight() - h) / 2.0f, w, h });
}

void GridMeter::update (double nowMs)
{
    // The steps the fall owes since the last update, the fraction carried to the next.
    if (lastUpdateMs >= 0.0 && nowMs > lastUpdateMs)
        stepsDue += (nowMs - lastUpdateMs) * fallStepsPerSecond / 1000.0;
    lastUpdateMs = nowMs;
    const int steps = (int) stepsDue;
    stepsDue -= steps;

    barLevel = juce::jlimit (-60.0f, 3.0f, barValue());
    if (barFall.getCurrentValue() > barLevel)
    {
        if (barFall.getTargetValue() != -60.0f)
            barFall.setTargetValue (-60.0f);
        barFall.skip (steps);
    }
    else
    {
        barFall.setCurrentAndTargetValue (barLevel);
    }
    overlayLevel = juce::jlimit (-60.0f, 3.0f, overlayValue());

    const int bar = barFrameFor (barFall.getCurrentValue()), overlay = overlayFrameFor (overlayLevel);
    if (bar != lastBarFrame || overlay != lastOverlayFrame)
    {
        lastBarFrame = bar;
        lastOverlayFrame = overlay;
        repaint();
    }
}

void GridMeter::paint (juce::Graphics& g)
{
    drawFrame (g, barFrames, barLooks, lastBarFrame);
    drawFrame (g, overlayFrames, overlayLooks, lastOverlayFrame);
}
} // namespace Gui
