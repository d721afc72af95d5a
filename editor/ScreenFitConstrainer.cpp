/*
 * Keeps the editor between its design size and the largest size its screen allows, in the design's
 * aspect ratio. largestSize starts from 90 % of all displays' total bounds. When the editor shows
 * in a desktop window, it also trims to the work area of the display holding that window.
 * fitToScreen turns that into size limits, and checkBounds refreshes them before each check.
 */
#include "ScreenFitConstrainer.h"

ScreenFitConstrainer::ScreenFitConstrainer (juce::Component& e, int w, int h)
    : editor (e), designWidth (w), designHeight (h)
{
    setFixedAspectRatio ((double) w / (double) h);
    // Sets limits at construction, before any resize.
    fitToScreen();
}

juce::Point<int> ScreenFitConstrainer::largestSize() const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto total = displays.getTotalBounds (true);
    double maxWidth = 0.9 * total.getWidth(), maxHeight = 0.9 * total.getHeight();

    auto* top = editor.getTopLevelComponent();
    if (top != nullptr && top->isOnDesktop() && editor.isShowing())
    {
        const auto inner = editor.getScreenBounds();
        auto window = top->getScreenBounds();
        if (auto* peer = top->getPeer())
            if (const auto frame = peer->getFrameSizeIfPresent())
                window = frame->addedTo (window);

        if (const auto* display = displays.getDisplayForRect (window))
        {
            // The window keeps its top-left corner; what surrounds the editor keeps its size.
            const auto work = display->userArea;
            // Frame and host bars below and to the right of the editor stay the same size, so they
            // are taken off the room left.
            const int below = window.getBottom() - inner.getBottom();
            const int right = window.getRight() - inner.getRight();
            // Example: work area bottom 1040, editor top 100, 40 px below the editor: the height
            // may be at most 900. An editor above the work area's top counts from that top.
            maxHeight = juce::jmin (maxHeight, (double) (work.getBottom() - juce::jmax (inner.getY(), work.getY()) - below));
            maxWidth = juce::jmin (maxWidth, (double) (work.getRight() - juce::jmax (inner.getX(), work.getX()) - right));
        }
    }

    const double ratio = (double) designWidth / (double) designHeight;
    // Example: design 800x400 (ratio 2), maxWidth 1500, maxHeight 600: 600 x 2 = 1200 wins, giving
    // 1200x600. On a screen smaller than the design, the design size is returned.
    const double width = juce::jmax ((double) designWidth, juce::jmin (maxWidth, maxHeight * ratio));
    // jmax keeps rounding from taking the height below the design height.
    return { (int) width, juce::jmax (designHeight, (int) (width / ratio)) };
}

void ScreenFitConstrainer::fitToScreen()
{
    const auto largest = largestSize();
    setSizeLimits (designWidth, designHeight, largest.x, largest.y);
}

void ScreenFitConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                        const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                                        bool isStretchingBottom, bool isStretchingRight)
{
    // Recomputed at each drag, so the limits follow the window's current screen.
    fitToScreen();
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop, isStretchingLeft,
                                                   isStretchingBottom, isStretchingRight);
}
