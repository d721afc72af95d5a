// The meter displays: the bar's fall and the peak overlay, the lamp's glow, the readouts and the
// gain-reduction box.

#include "PanelFixture.h"
#include "support/MessageLoop.h"
#include "editor/BrickwallLimiterGRMeter.h"
#include "editor/DisplayClock.h"
#include "editor/GlowFrame.h"
#include "editor/GridMeter.h"
#include "editor/PluginEditor.h"
#include "editor/SharedPictures.h"
#include "looks/PanelLayout.h"
#include "resources/ImageCatalogue.h"

#include <cmath>
#include <limits>

#include <algorithm>
#include <vector>

using namespace editor_testing;

namespace
{
// The largest difference of any colour channel of any pixel between two pictures of one size.
int largestDifference (const juce::Image& first, const juce::Image& second)
{
    int worst = 0;
    for (int y = 0; y < first.getHeight(); ++y)
        for (int x = 0; x < first.getWidth(); ++x)
        {
            const auto a = first.getPixelAt (x, y), b = second.getPixelAt (x, y);
            worst = std::max ({ worst, std::abs ((int) a.getRed() - (int) b.getRed()), std::abs ((int) a.getGreen() - (int) b.getGreen()),
                                std::abs ((int) a.getBlue() - (int) b.getBlue()) });
        }
    return worst;
}
} // namespace

TEST (GridMeter, RisesAtOnceFallsInTwoPointTwoSecondsAndThePeakDropsAtOnce)
{
    float level = 0.0f, peak = 0.0f;
    Gui::GridMeter meter ([&] { return level; }, [&] { return peak; });
    meter.setSize (23, 185);

    // The fall keeps its pace in time, whatever the rate of updates: 100 steps a second.
    for (const double every : { 30.0, 7.0, 250.0 })
    {
        SCOPED_TRACE (every);
        level = peak = 0.0f;
        double now = 1000.0;
        meter.update (now);
        EXPECT_EQ (meter.getLastBarFrame(), Gui::GridMeter::barFrameFor (0.0f));
        level = peak = -100.0f;
        meter.update (now);
        EXPECT_EQ (meter.getLastOverlayFrame(), 0) << "the peak drops at once";
        const double start = now;
        while (meter.getDisplayedLevel() > -60.0f && now < start + 5000.0)
            meter.update (now += every);
        EXPECT_EQ (meter.getLastBarFrame(), 0);
        // 220 steps at 100 a second, to within one update.
        EXPECT_NEAR (now - start, 2200.0, every + 1.0);
    }

    // Halfway down the fall from 0 dB, the bar shows -30 dB.
    level = 0.0f;
    meter.update (10000.0);
    level = -100.0f;
    meter.update (10000.0);
    meter.update (11100.0);
    EXPECT_NEAR (meter.getDisplayedLevel(), -30.0f, 0.2f);
    // A level above the falling bar lifts it at once.
    level = -10.0f;
    meter.update (11110.0);
    EXPECT_EQ (meter.getDisplayedLevel(), -10.0f);

    EXPECT_EQ (Gui::GridMeter::barFrameFor (3.0f), 79);
    EXPECT_EQ (Gui::GridMeter::barFrameFor (-60.0f), 0);
    EXPECT_EQ (Gui::GridMeter::overlayFrameFor (3.0f), 39);
}

TEST (GridMeter, NamesTheBandWhereItsPictureChangedAndNothingWhenItDidNot)
{
    float level = -20.0f, peak = -10.0f;
    Gui::GridMeter meter ([&] { return level; }, [&] { return peak; });
    meter.setSize (46, 370);
    const auto picture = [&]
    {
        juce::Image image (juce::Image::RGB, meter.getWidth(), meter.getHeight(), true);
        juce::Graphics g (image);
        meter.paint (g);
        return image;
    };
    EXPECT_EQ (meter.update (1000.0), meter.getLocalBounds()) << "the first update shows the whole meter";
    EXPECT_TRUE (meter.update (1000.0).isEmpty()) << "nothing moved";
    // Both rise; the peak drops at once while the bar holds; the bar falls, half a second later.
    for (const auto& [newLevel, newPeak, now] : { std::tuple { -3.0f, -1.0f, 1000.0 }, { -40.0f, -30.0f, 1000.0 }, { -40.0f, -30.0f, 1500.0 } })
    {
        SCOPED_TRACE (juce::String (newLevel) + " / " + juce::String (newPeak) + " at " + juce::String (now));
        const auto before = picture();
        level = newLevel;
        peak = newPeak;
        const auto band = meter.update (now);
        const auto after = picture();
        EXPECT_FALSE (band.isEmpty());
        for (int y = 0; y < after.getHeight(); ++y)
            for (int x = 0; x < after.getWidth(); ++x)
                if (! band.contains (x, y) && before.getPixelAt (x, y) != after.getPixelAt (x, y))
                    FAIL() << "changed outside the band at " << x << ", " << y;
    }
    EXPECT_TRUE (meter.update (1500.0).isEmpty()) << "nothing moved";
}

TEST (DisplayClock, RidesTheDisplaysRefreshOnScreenAndATimerOffIt)
{
    // The meters' tick: from a timer while the panel has no window, on the window's refresh once
    // it has one, from the timer again when the window goes; never two ticks closer than most of
    // a period, whichever drives it. (On the refresh, at least 0.85 of the period; the framework's
    // timer comes a few milliseconds early when the machine is busy, so 22 ms is the bound: ticks
    // on every refresh or every other one, 10 or 20 ms apart at 100 Hz, stay below it.)
    juce::Component window;
    window.setSize (120, 80);
    std::vector<double> ticks;
    DisplayClock clock (window, 30, [&] { ticks.push_back (juce::Time::getMillisecondCounterHiRes()); });
    auto waitFor = [] (auto condition)
    {
        for (int i = 0; i < 1000 && ! condition(); ++i)
            message_loop::runFor (10);
        return condition();
    };
    auto ticksAfter = [&] (size_t count) { return [&ticks, count] { return ticks.size() >= count; }; };

    EXPECT_TRUE (waitFor (ticksAfter (3))) << "off screen, the timer ticks";
    EXPECT_FALSE (clock.ridesTheDisplay());

    window.addToDesktop (0);
    window.setVisible (true);
    EXPECT_TRUE (waitFor ([&] { return clock.ridesTheDisplay(); }));
    EXPECT_TRUE (waitFor (ticksAfter (ticks.size() + 3))) << "on screen, the refresh ticks";

    window.removeFromDesktop();
    EXPECT_TRUE (waitFor ([&] { return ! clock.ridesTheDisplay(); })) << "the timer takes over";
    EXPECT_TRUE (waitFor (ticksAfter (ticks.size() + 3)));

    for (size_t i = 1; i < ticks.size(); ++i)
        EXPECT_GE (ticks[i] - ticks[i - 1], 22.0) << i;
}

TEST (GridMeterGUI, ReadoutsWriteTheFrameworksText)
{
    // Halves that binary fractions hold exactly or not, a negative zero, the floor and the top.
    for (const double value : { -99.95, -60.0, -12.25, -12.35, -9.95, -0.04, -0.05, 0.0, 0.05, 0.25, 0.35, 2.45, 1.0e-9, 24.0 })
        EXPECT_EQ (juce::String (GridMeterGUI::readoutText (value).data()), juce::String (value, 1)) << value;
    // Silence reads as silence: the loudness of nothing (-300), a missing level (-100), no number.
    for (const double value : { -300.0, -100.0, -std::numeric_limits<double>::infinity(), std::nan ("") })
        EXPECT_STREQ (GridMeterGUI::readoutText (value).data(), "-inf") << value;
}

TEST (GridMeterGUI, TheLampGlowsFullyAtMinusSixAndHotAtZero)
{
    struct Case { float level; bool full; float opacity; };
    for (const auto c : { Case { 0.45f, false, 0.5f }, Case { 0.9f, true, 0.0f }, Case { 0.95f, true, 0.5f }, Case { 1.0f, true, 1.0f } })
    {
        const auto glow = GridMeterGUI::glowFor (c.level);
        EXPECT_EQ (glow.fullGlowBelow, c.full) << c.level;
        EXPECT_NEAR (glow.overlayOpacity, c.opacity, 1e-5f) << c.level;
    }
}

TEST_F (Panel, MetersReadThePublishedLevels)
{
    play (-6.0f, 20);
    auto& meters = panel->getMeterPanel();
    meters.timerCallback (0);
    juce::Image picture (juce::Image::ARGB, meters.getWidth(), meters.getHeight(), true);
    juce::Graphics g (picture);
    meters.paint (g);
    // A sine at -6 dB peak is -9 dB RMS: the lamp at (60 - 9) / 60.
    EXPECT_NEAR (meters.getLampLevel(), (60.0f - 9.03f) / 60.0f, 0.01f);
}

TEST (GlowFrame, ComposesTheGlowAsTheRendererDrawsIt)
{
    // The lamp's glow composed over its face must give the renderer's own pixels, bit for bit
    // (but for the first pixel of each run, which the renderer weighs differently, within a
    // level), at every strength (the renderer's weight changes its rule near full strength), for
    // both glows and at the sizes of 1x and 2x.
    for (const auto* name : { "meterCanGlow_png", "meterCanGlowBright_png" })
        for (const int scale : { 1, 2 })
        {
            SCOPED_TRACE (juce::String (name) + ", " + juce::String (scale) + "x");
            const auto source = ImageCatalogue::load (name);
            const auto glow = source.rescaled (258 * scale, 412 * scale, juce::Graphics::highResamplingQuality);
            ASSERT_TRUE (glow.isValid());
            // A face of every shade, with a margin around the glow.
            juce::Image face (juce::Image::RGB, glow.getWidth() + 7, glow.getHeight() + 5, false);
            for (int y = 0; y < face.getHeight(); ++y)
                for (int x = 0; x < face.getWidth(); ++x)
                    face.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 7 + y), (juce::uint8) (x + y * 3), (juce::uint8) (x * y)));
            const juce::Point<int> at (4, 3);
            GlowFrame frame;
            frame.prepare (source, glow.getWidth(), glow.getHeight());
            ASSERT_TRUE (frame.isPrepared());
            for (const int alpha : { 1, 37, 128, 252, 253, 254, 255 })
            {
                juce::Image drawn (juce::Image::ARGB, glow.getWidth(), glow.getHeight(), false);
                {
                    juce::Graphics g (drawn);
                    g.drawImageAt (face, -at.x, -at.y);
                    g.setOpacity ((float) alpha / 255.0f);
                    g.drawImageAt (glow, 0, 0);
                }
                const auto& composed = frame.compose (face, at, alpha);
                int differing = 0;
                for (int y = 0; y < drawn.getHeight(); ++y)
                    for (int x = 0; x < drawn.getWidth(); ++x)
                    {
                        const auto a = drawn.getPixelAt (x, y), b = composed.getPixelAt (x, y);
                        const int worst = std::max ({ std::abs ((int) a.getRed() - (int) b.getRed()), std::abs ((int) a.getGreen() - (int) b.getGreen()),
                                                      std::abs ((int) a.getBlue() - (int) b.getBlue()) });
                        // The renderer weighs the first pixel of each run a little differently.
                        differing += worst > (x == 0 ? 1 : 0) ? 1 : 0;
                    }
                EXPECT_EQ (differing, 0) << "alpha " << alpha;
            }
        }
}

TEST_F (Panel, TheLampIsRepaintedOnlyWhenItsGlowChangesVisibly)
{
    // The lamp's face is repainted when some pixel would move by more than one level: in between
    // it may hold its glow, never more than a level from the exact one, and it goes out exactly.
    auto& meters = panel->getMeterPanel();
    for (const bool hot : { false, true })
        EXPECT_GT (meters.getGlowSpan (hot), 8) << "the glow changes the face by a few dozen levels";
    int repaints = 0, ticks = 0;
    for (const float level : { -40.0f, -30.0f, -20.0f, -19.9f, -19.8f, -19.6f, -19.3f, -19.0f, -18.0f, -12.0f, -3.0f, -2.9f, -2.7f, -100.0f })
    {
        SCOPED_TRACE (level);
        const int before = meters.getGlowAlpha();
        play (level, 4);
        if (level < -60.0f)
        {
            // Let the holds end and the levels fall all the way.
            processor->timerCallback (6);
            processor->timerCallback (7);
            for (int i = 0; i < 40; ++i)
            {
                play (level);
                processor->timerCallback (8);
            }
        }
        meters.timerCallback (0);
        ++ticks;
        repaints += meters.getGlowAlpha() != before ? 1 : 0;
        const auto exact = GridMeterGUI::glowFor (meters.getLampDrawn());
        const int exactAlpha = juce::roundToInt (255.0f * exact.overlayOpacity);
        EXPECT_LE (std::abs (exactAlpha - meters.getGlowAlpha()) * meters.getGlowSpan (exact.fullGlowBelow), 255);
    }
    EXPECT_EQ (meters.getGlowAlpha(), 0) << "silence puts the lamp out";
    EXPECT_LT (repaints, ticks) << "steps too small to see are not repainted";
}

TEST_F (Panel, TheGlowsSpanBoundsHowFarTheLampMovesOverAnyBackground)
{
    // The lamp holds its glow while the strength moves by less than 255 / span: over any
    // background, such a step must move no pixel by more than a level (and the renderer's
    // rounding). The span counts what shows, not the colour of the face's invisible edge pixels.
    auto& meters = panel->getMeterPanel();
    for (const bool hot : { false, true })
    {
        const int span = meters.getGlowSpan (hot);
        EXPECT_LT (span, 200) << "the glow lights the face by some dozens of levels";
        const auto face = ImageCatalogue::load ("meterCanUnlit_png");
        auto lit = face.createCopy();
        if (hot)
        {
            juce::Graphics g (lit);
            g.drawImageAt (ImageCatalogue::load ("meterCanGlow_png"), 0, 0);
        }
        const auto glow = ImageCatalogue::load (hot ? "meterCanGlowBright_png" : "meterCanGlow_png");
        for (const auto background : { juce::Colours::black, juce::Colours::white, juce::Colour (0xff3a4048) })
        {
            SCOPED_TRACE (juce::String (hot ? "hot, over " : "over ") + background.toDisplayString (false));
            juce::Image under (juce::Image::RGB, face.getWidth(), face.getHeight(), false);
            {
                juce::Graphics g (under);
                g.fillAll (background);
                g.drawImageAt (lit, 0, 0);
            }
            GlowFrame frame;
            frame.prepare (glow, face.getWidth(), face.getHeight());
            ASSERT_TRUE (frame.isPrepared());
            const int step = 255 / span;
            for (int alpha = 0; alpha + step <= 255; alpha += 9)
            {
                const auto from = frame.compose (under, {}, alpha).createCopy(), to = frame.compose (under, {}, alpha + step).createCopy();
                EXPECT_LE (largestDifference (from, to), 2) << "from " << alpha << " by " << step;
            }
        }
    }
}

TEST_F (Panel, TheMeterPanelsKeptBackgroundLooksAsTheLayersItReplaces)
{
    // The editor's meter panel copies the window's background with the lamp's face over it from
    // a picture it keeps; painted the long way (background, then face, then glow) it must look
    // the same, at 1x and 2x, the lamp unlit, glowing and hot.
    std::unique_ptr<PluginEditor> editor (static_cast<PluginEditor*> (processor->createEditor()));
    auto& meters = editor->getMainPanel().getMeterPanel();
    for (const float level : { -100.0f, -20.0f, -3.0f })
    {
        play (level, 200);
        meters.timerCallback (0);
        meters.timerCallback (0);
        for (const int scale : { 1, 2 })
        {
            SCOPED_TRACE (juce::String (level) + " dB, " + juce::String (scale) + "x");
            editor->setSize (514 * scale, 552 * scale);
            const auto area = editor->getLocalArea (&meters, meters.getLocalBounds());
            const auto kept = editor->createComponentSnapshot (area, true, 1.0f);
            meters.setUnderneath (nullptr);
            const auto layered = editor->createComponentSnapshot (area, true, 1.0f);
            editor->getMainPanel().getMeterPanel().setUnderneath ([&] (juce::Graphics& g)
            {
                const auto origin = editor->getLocalPoint (&meters, juce::Point<int>());
                g.addTransform (juce::AffineTransform::translation ((float) -origin.x, (float) -origin.y));
                editor->paint (g);
            });
            EXPECT_LE (largestDifference (kept, layered), 2);
        }
    }
}

TEST_F (Panel, TheMeterPanelRepaintsAnyPartAsItPaintsTheWhole)
{
    // A repaint copies only the part of the kept background it covers, and none of it under the
    // lamp's glow: whatever the repainted region, its pixels are those of a whole paint.
    std::unique_ptr<PluginEditor> editor (static_cast<PluginEditor*> (processor->createEditor()));
    editor->setSize (514, 552);
    auto& meters = editor->getMainPanel().getMeterPanel();
    const auto at = [&] (juce::Rectangle<int> r) { return editor->getLocalArea (&meters, r); };
    const auto lamp = at (panel_layout::meterPicture (meters.getLocalBounds()));
    const auto bar = at (meters.getInputMeter().getBounds());
    const auto cell = at (panel_layout::readoutArea (panel_layout::readouts()[3].grid, meters.getLocalBounds()));
    juce::RectangleList<int> several (bar.withHeight (17).translated (0, 40));
    several.add (cell);
    several.add (lamp.expanded (1));
    const std::vector<std::pair<const char*, juce::RectangleList<int>>> regions {
        { "a readout", cell }, { "a band of a bar", bar.withHeight (13).translated (0, 70) },
        { "the lamp", lamp.expanded (1) }, { "across the lamp's edge", lamp.withWidth (9).translated (-4, 30).withHeight (41) },
        { "within the lamp", lamp.reduced (20, 50) }, { "several at once", several } };
    for (const float level : { -100.0f, -20.0f, -3.0f })
    {
        play (level, 200);
        meters.timerCallback (0);
        meters.timerCallback (0);
        for (const int scale : { 1, 2 })
        {
            const auto whole = editor->createComponentSnapshot (editor->getLocalBounds(), true, (float) scale);
            for (const auto& [name, region] : regions)
            {
                SCOPED_TRACE (juce::String (level) + " dB, " + juce::String (scale) + "x, " + name);
                auto repainted = whole.createCopy();
                {
                    juce::Graphics g (repainted);
                    g.addTransform (juce::AffineTransform::scale ((float) scale));
                    g.setColour (juce::Colours::magenta);
                    for (const auto& r : region)
                        g.fillRect (r);
                    g.reduceClipRegion (region);
                    editor->paintEntireComponent (g, true);
                }
                EXPECT_EQ (largestDifference (whole, repainted), 0);
            }
        }
    }
}

TEST_F (Panel, EditorsOfOneSizeShareTheMeterPanelsPicturesAndLetThemGo)
{
    // A second editor of the same size adds no kept picture of its own; closing both lets every
    // one go.
    const auto before = SharedPictures::count();
    play (-3.0f, 200); // the lamp glows hot: the lit face and the glow are kept too
    {
        std::unique_ptr<PluginEditor> first (static_cast<PluginEditor*> (processor->createEditor()));
        first->setSize (1028, 1104);
        first->getMainPanel().getMeterPanel().timerCallback (0);
        juce::ignoreUnused (first->createComponentSnapshot (first->getLocalBounds(), true, 1.0f));
        const auto afterFirst = SharedPictures::count();
        EXPECT_GT (afterFirst, before);

        std::unique_ptr<PluginEditor> second (static_cast<PluginEditor*> (processor->createEditor()));
        second->setSize (1028, 1104);
        second->getMainPanel().getMeterPanel().timerCallback (0);
        juce::ignoreUnused (second->createComponentSnapshot (second->getLocalBounds(), true, 1.0f));
        EXPECT_EQ (SharedPictures::count(), afterFirst);
    }
    EXPECT_EQ (SharedPictures::count(), before);
}

TEST (GainReductionBox, ShowsOneDecimalPlace)
{
    Meters::BrickwallLimiterGRMeter box ([] { return 2.46f; });
    box.setSize (58, 19);
    for (int i = 0; i < 3; ++i)
        box.timerCallback (0);
    EXPECT_EQ (box.shownText(), "2.5");
}
