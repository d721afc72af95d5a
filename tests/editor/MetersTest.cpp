// The meter displays: the bar's fall and the peak overlay, the lamp's glow, the readouts and the
// gain-reduction box.

#include "PanelFixture.h"
#include "editor/BrickwallLimiterGRMeter.h"
#include "editor/GridMeter.h"

using namespace editor_testing;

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

TEST (GainReductionBox, ShowsOneDecimalPlace)
{
    Meters::BrickwallLimiterGRMeter box ([] { return 2.46f; });
    box.setSize (58, 19);
    for (int i = 0; i < 3; ++i)
        box.timerCallback (0);
    EXPECT_EQ (box.shownText(), "2.5");
}
