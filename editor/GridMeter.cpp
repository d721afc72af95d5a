/*
 * Drives one bar meter from two level callbacks. Each update reads both levels, clamps them to
 * -60..+3 dB and maps them to frames of two picture strips. The bar jumps up at once but falls
 * linearly, only by the whole steps that elapsed time has earned. Update returns just the band of
 * rows where the old and new frames differ, and paint then draws the stored frames, bar first and
 * overlay on top. The stored frames start at -1, so the first update reports the whole meter.
 */
#include "GridMeter.h"

#include "resources/ImageCatalogue.h"

#include <cstring>

namespace Gui
{
GridMeter::GridMeter (std::function<float()>&& bar, std::function<float()>&& overlay)
    : barValue (std::move (bar)), overlayValue (std::move (overlay))
{
    const auto longStrip = ImageCatalogue::load ("meterBarLong_png");
    // Each frame is one eightieth of the long strip's height.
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
    // Rounds the -60..+3 dB range onto frames 0..79: -60 dB gives 0, 0 dB gives 79 * 60 / 63 =
    // 75.2, so 75, and +3 dB gives 79. The overlay's version gives 39 * 60 / 63 = 37.1, so 37, at
    // 0 dB.
    return juce::roundToInt (79.0f * (d + 60.0f) / 63.0f);
}

int GridMeter::overlayFrameFor (float d) noexcept
{
    return juce::roundToInt (39.0f * (d + 60.0f) / 63.0f);
}

void GridMeter::drawFrame (juce::Graphics& g, const juce::Array<juce::Image>& frames, std::vector<LAFs::PrescaledImage>& looks, int index)
{
    // Nothing is drawn for the -1 that stands before the first update.
    if (! juce::isPositiveAndBelow (index, frames.size()))
        return;
    const auto& frame = frames.getReference (index);
    if (! frame.isValid())
        return;
    looks[(size_t) index].draw (g, frame, frameArea (frame));
}

juce::Rectangle<float> GridMeter::frameArea (const juce::Image& frame) const noexcept
{
    const float w = (float) getWidth();
    const float h = w * (float) frame.getHeight() / (float) frame.getWidth();
    return { 0.0f, ((float) getHeight() - h) / 2.0f, w, h };
}

juce::Rectangle<int> GridMeter::changedArea (const juce::Array<juce::Image>& frames, int from, int to) const
{
    if (from == to)
        return {};
    // If either frame is out of range, for instance -1, or the two frames differ in size, the
    // whole meter is repainted.
    if (! juce::isPositiveAndBelow (from, frames.size()) || ! juce::isPositiveAndBelow (to, frames.size()))
        return getLocalBounds();
    const auto& a = frames.getReference (from);
    const auto& b = frames.getReference (to);
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return getLocalBounds();

    // The first and last rows in which the two frames differ.
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    const auto rowBytes = (size_t) (a.getWidth() * da.pixelStride);
    int first = -1, last = -1;
    for (int y = 0; y < a.getHeight(); ++y)
    {
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), rowBytes) != 0)
        {
            if (first < 0)
                first = y;
            last = y;
        }
    }
    if (first < 0)
        return {};

    // Those rows where the frame lands, widened by the reach of its resampling.
    const auto area = frameArea (a);
    const float rowHeight = area.getHeight() / (float) a.getHeight();
    const float top = area.getY() + (float) first * rowHeight, bottom = area.getY() + (float) (last + 1) * rowHeight;
    // The band is widened by two pixels plus one row's height on each side for the resampling's
    // reach, then clipped to the meter.
    return juce::Rectangle<float> (0.0f, top, (float) getWidth(), bottom - top).expanded (0.0f, 2.0f + rowHeight)
        .getSmallestIntegerContainer().getIntersection (getLocalBounds());
}

juce::Rectangle<int> GridMeter::update (double nowMs)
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
        // Setting the target only once keeps a single linear ramp from where the fall began.
        // Setting it again would restart the 220 steps on every tick.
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
    // When neither frame moves, the stored frames stay as they are.
    if (bar == lastBarFrame && overlay == lastOverlayFrame)
        return {};
    // The level's edge and the peak's mark: one band, as the meter is narrow.
    const auto changed = changedArea (barFrames, lastBarFrame, bar).getUnion (changedArea (overlayFrames, lastOverlayFrame, overlay));
    lastBarFrame = bar;
    lastOverlayFrame = overlay;
    return changed;
}

void GridMeter::paint (juce::Graphics& g)
{
    drawFrame (g, barFrames, barLooks, lastBarFrame);
    drawFrame (g, overlayFrames, overlayLooks, lastOverlayFrame);
}
} // namespace Gui
