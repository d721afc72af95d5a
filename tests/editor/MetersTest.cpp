// The meter displays: the bar's fall and the peak overlay, the lamp's glow, the readouts and the
// gain-reduction box.

#include "PanelFixture.h"
#include "editor/BrickwallLimiterGRMeter.h"
#include "editor/GridMeter.h"
#include "editor/PluginEditor.h"

#include <algorithm>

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
            int worst = 0;
            for (int y = 0; y < kept.getHeight(); ++y)
                for (int x = 0; x < kept.getWidth(); ++x)
                {
                    const auto a = kept.getPixelAt (x, y), b = layered.getPixelAt (x, y);
                    worst = std::max ({ worst, std::abs ((int) a.getRed() - (int) b.getRed()), std::abs ((int) a.getGreen() - (int) b.getGreen()),
                                          std::abs ((int) a.getBlue() - (int) b.getBlue()) });
                }
            EXPECT_LE (worst, 2);
        }
    }
}

TEST (GainReductionBox, ShowsOneDecimalPlace)
{
    Meters::BrickwallLimiterGRMeter box ([] { return 2.46f; });
    box.setSize (58, 19);
    for (int i = 0; i < 3; ++i)
        box.timerCallback (0);
    EXPECT_EQ (box.shownText(), "2.5");
}
