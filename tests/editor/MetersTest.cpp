// The meter displays: the bar's fall and the peak overlay, the lamp's glow, the readouts and the
// gain-reduction box.

#include "PanelFixture.h"
#include "editor/BrickwallLimiterGRMeter.h"
#include "editor/GridMeter.h"

using namespace editor_testing;

TEST (GridMeter, RisesAtOnceFallsInTwoHundredTwentyStepsAndThePeakDropsAtOnce)
{
    float level = 0.0f, peak = 0.0f;
    Gui::GridMeter meter ([&] { return level; }, [&] { return peak; });
    meter.setSize (23, 185);
    juce::Image picture (juce::Image::ARGB, 23, 185, true);
    auto paint = [&]
    {
        juce::Graphics g (picture);
        meter.paint (g);
    };

    paint();
    EXPECT_EQ (meter.getLastBarFrame(), Gui::GridMeter::barFrameFor (0.0f));
    level = peak = -100.0f;
    paint();
    EXPECT_EQ (meter.getLastOverlayFrame(), 0) << "the peak drops at once";
    EXPECT_GT (meter.getDisplayedLevel(), -60.0f) << "the bar falls";
    for (int step = 1; step < Gui::GridMeter::fallSteps - 1; ++step)
        paint();
    EXPECT_GT (meter.getDisplayedLevel(), -60.0f);
    paint();
    EXPECT_EQ (meter.getDisplayedLevel(), -60.0f) << "after 220 steps";
    EXPECT_EQ (meter.getLastBarFrame(), 0);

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
