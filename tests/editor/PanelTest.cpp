// The main panel on a real processor: layout, dependent visibility, the radio pair, A/B compare,
// the momentary stage bypass, the linked knobs, and the host's notice of state changes.

#include "PanelFixture.h"
#include "editor/QueuedInput.h"
#include "resources/ImageTable.h"

using namespace editor_testing;
using P = PluginProcessor;
using B = LAFs::ButtonLAF;
using S = LAFs::SliderLAF;

TEST_F (Panel, EveryControlSitsAtItsScaledPlaceAtAnySize)
{
    struct Case { int w, h; juce::Rectangle<int> saturation, bypass, meters; };
    const Case cases[] = {
        { 514, 552, { 190, 385, 142, 140 }, { 1, 2, 30, 19 }, { 148, 82, 225, 285 } },
        { 1028, 1104, { 381, 770, 285, 281 }, { 3, 5, 60, 38 }, { 296, 165, 450, 570 } },
    };
    for (const auto& c : cases)
    {
        panel->setSize (c.w, c.h);
        EXPECT_EQ (panel->saturationSlider.getBounds(), c.saturation) << c.w;
        EXPECT_EQ (panel->bypassButton.getBounds(), c.bypass) << c.w;
        EXPECT_EQ (panel->getMeterPanel().getBounds(), c.meters) << c.w;
        // Each look has the geometry of its control.
        EXPECT_EQ (panel->saturationLook.knobSize.w, (float) c.saturation.getWidth());
        EXPECT_EQ (panel->bypassLook.buttonSize.w, (float) c.bypass.getWidth());
        EXPECT_TRUE (panel->saturationLook.needsSetup);
    }
}

TEST_F (Panel, EachControlDrawsThePictureAndFollowsTheParameterOfItsLayoutRow)
{
    // The layout names each control's picture and parameter; the control's look draws that
    // picture, the image table knows it, and the processor has that parameter.
    int placed = 0;
    for (const auto& p : panel->placedSliders)
    {
        const auto& row = panel_layout::control (p.id);
        EXPECT_EQ (juce::String (S::imageNameOf (p.look->getType())), juce::String (row.image) + "_png") << p.id;
        ASSERT_NE (image_table::find (row.image), nullptr) << row.image;
        EXPECT_EQ (p.look->getNumFrames(), image_table::find (row.image)->frames) << p.id;
        ++placed;
    }
    for (const auto& p : panel->placedButtons)
    {
        const auto& row = panel_layout::control (p.id);
        EXPECT_EQ (juce::String (B::imageNameOf (p.look->getType())), juce::String (row.image) + "_png") << p.id;
        EXPECT_EQ (p.look->getFrames().size(), image_table::find (row.image)->frames) << p.id;
        ++placed;
    }
    // Every row of the layout is placed: by the panel, or (the menu, the gain-reduction box) by
    // the editor and the panel outside these lists.
    EXPECT_EQ (placed + 2, (int) panel_layout::controls().size());
    for (const auto& row : panel_layout::controls())
    {
        EXPECT_NE (image_table::find (row.image), nullptr) << row.id;
        if (row.parameter != nullptr)
        {
            EXPECT_NE (processor->getValueTreeState().getParameter (row.parameter), nullptr) << row.id << ": " << row.parameter;
        }
    }
}

TEST_F (Panel, DependentControlsFollowTheHostsAutomation)
{
    set (P::pClipperButton, 1.0f);
    message_loop::runFor (50);
    for (juce::Component* c : { (juce::Component*) &panel->clipperSlider, (juce::Component*) &panel->kneeSlider,
                                (juce::Component*) &panel->clipperOutSlider, (juce::Component*) &panel->getGainReductionMeter() })
        EXPECT_TRUE (c->isVisible());

    // From another thread, as a host's automation comes.
    std::thread automation ([this] { set (P::pClipperButton, 0.0f); set (P::pOsButton, 0.0f); });
    automation.join();
    message_loop::runFor (100);
    for (juce::Component* c : { (juce::Component*) &panel->clipperSlider, (juce::Component*) &panel->kneeSlider,
                                (juce::Component*) &panel->clipperOutSlider, (juce::Component*) &panel->getGainReductionMeter() })
        EXPECT_FALSE (c->isVisible());
    EXPECT_FALSE (panel->osTypeSlider.isVisible());
    EXPECT_FALSE (panel->osTypeSlider.isEnabled());

    set (P::pOsButton, 1.0f);
    message_loop::runFor (50);
    EXPECT_TRUE (panel->osTypeSlider.isVisible());

    // Dual mono shows with two channels only.
    EXPECT_TRUE (panel->dualMonoButton.isVisible());
    processor->releaseResources();
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (processor->setBusesLayout (mono));
    processor->prepareToPlay (48000.0, 512);
    message_loop::runFor (100);
    EXPECT_FALSE (panel->dualMonoButton.isVisible());
}

TEST_F (Panel, TheRadioPairMirrorsTheSaturationPosition)
{
    set (P::paramSatPosBtn, 1.0f); // at the input
    message_loop::runFor (50);
    EXPECT_TRUE (panel->satPosInputButton.getToggleState());
    EXPECT_FALSE (panel->satPosInputButton.isEnabled());
    EXPECT_FALSE (panel->satPosOutputButton.getToggleState());
    EXPECT_TRUE (panel->satPosOutputButton.isEnabled());

    panel->satPosOutputButton.triggerClick();
    message_loop::runFor (100);
    EXPECT_EQ (get (P::paramSatPosBtn), 0.0f);
    EXPECT_TRUE (panel->satPosOutputButton.getToggleState());
    EXPECT_FALSE (panel->satPosOutputButton.isEnabled());
    EXPECT_FALSE (panel->satPosInputButton.getToggleState());
}

TEST_F (Panel, ABCompareKeepsTwoSettings)
{
    const float startUp = get (P::paramMixSlider);
    set (P::paramMixSlider, 0.3f);

    auto press = [this]
    {
        panel->abSwitchButton.triggerClick();
        message_loop::runFor (50);
        return get (P::paramMixSlider);
    };
    EXPECT_FLOAT_EQ (press(), startUp) << "B starts as the state the instance started with";
    set (P::paramMixSlider, 0.7f);
    EXPECT_FLOAT_EQ (press(), 0.3f) << "A kept";
    EXPECT_FLOAT_EQ (press(), 0.7f) << "the edited B";
    EXPECT_EQ (processor->abIndex.load(), 1);

    // Copy: the current settings over the other side.
    panel->abCopyButton.triggerClick();
    message_loop::runFor (50);
    EXPECT_FLOAT_EQ (press(), 0.7f);
}

TEST_F (Panel, HoldingAltAndCtrlOverAStageKnobSwitchesTheStageOffUntilBothAreReleased)
{
    showOnScreen();
    moveMouseTo (panel->sweetSlider);
    ASSERT_TRUE (panel->sweetSlider.isMouseOver (false));

    using M = juce::ModifierKeys;
    juce::ModifierKeys::currentModifiers = M (M::commandModifier);
    panel->timerCallback (0);
    EXPECT_TRUE (processor->isStageEnabled (P::sweetStage)) << "Ctrl alone does nothing";

    juce::ModifierKeys::currentModifiers = M (M::altModifier | M::commandModifier);
    panel->timerCallback (0);
    EXPECT_FALSE (processor->isStageEnabled (P::sweetStage));
    EXPECT_NEAR (panel->sweetSlider.getAlpha(), 0.5f, 0.01f);
    EXPECT_FALSE (panel->sweetSlider.isEnabled());
    EXPECT_FALSE (panel->sweetLook.stageActive);
    EXPECT_TRUE (processor->isStageEnabled (P::saturationStage)) << "only the stage under the pointer";

    juce::ModifierKeys::currentModifiers = M (M::altModifier);
    panel->timerCallback (0);
    EXPECT_FALSE (processor->isStageEnabled (P::sweetStage)) << "releasing one key keeps it off";

    juce::ModifierKeys::currentModifiers = {};
    panel->timerCallback (0);
    EXPECT_TRUE (processor->isStageEnabled (P::sweetStage));
    EXPECT_EQ (panel->sweetSlider.getAlpha(), 1.0f);
    EXPECT_TRUE (panel->sweetSlider.isEnabled());
}

TEST_F (Panel, PointerEventsAlreadyReadOffTheDisplayReachTheControlsOnTheNextTick)
{
    showOnScreen();
    juce::Desktop::setMousePosition (panel->getScreenBounds().getBottomRight() + juce::Point<int> (100, 100));
    message_loop::runFor (100);
    ASSERT_FALSE (panel->sweetSlider.isMouseOver (false));

    // The pointer moves onto the knob; asking where it is then waits for the display's answer,
    // which reads the movement's events off the connection before it, as a menu's poll does.
    juce::Desktop::setMousePosition (panel->sweetSlider.getScreenBounds().getCentre());
    juce::Desktop::getMousePosition();
    ASSERT_GT (queued_input::waiting(), 0);
    EXPECT_FALSE (panel->sweetSlider.isMouseOver (false)) << "read, not yet handled";

    panel->timerCallback (0);
    EXPECT_EQ (queued_input::waiting(), 0);
    EXPECT_TRUE (panel->sweetSlider.isMouseOver (false));
}

TEST_F (Panel, ShiftDraggingTheDriveMovesTheOutputTheOtherWay)
{
    using M = juce::ModifierKeys;
    auto& link = panel->linkedGains;

    juce::ModifierKeys::currentModifiers = M (M::shiftModifier);
    link.mouseDown (mouseEventOn (panel->gainInSlider, M (M::shiftModifier)));
    panel->gainInSlider.setValue (6.0, juce::sendNotificationSync);
    link.timerCallback (CrossMovement::linkTimer);
    message_loop::runFor (50);
    EXPECT_NEAR (get (P::paramMainOutSlider), -6.0f, 0.01f);
    link.mouseUp (mouseEventOn (panel->gainInSlider));

    // And back, from the output.
    link.mouseDown (mouseEventOn (panel->mainOutSlider, M (M::shiftModifier)));
    panel->mainOutSlider.setValue (-2.0, juce::sendNotificationSync);
    link.timerCallback (CrossMovement::linkTimer);
    message_loop::runFor (50);
    EXPECT_NEAR (get (P::paramGainInSlider), 2.0f, 0.01f);
    link.mouseUp (mouseEventOn (panel->mainOutSlider));

    // Shift with Ctrl links nothing.
    juce::ModifierKeys::currentModifiers = M (M::shiftModifier | M::commandModifier);
    link.mouseDown (mouseEventOn (panel->gainInSlider));
    panel->gainInSlider.setValue (10.0, juce::sendNotificationSync);
    link.timerCallback (CrossMovement::linkTimer);
    message_loop::runFor (50);
    EXPECT_NEAR (get (P::paramMainOutSlider), -2.0f, 0.01f);
    link.mouseUp (mouseEventOn (panel->gainInSlider));
}

TEST_F (Panel, AltClickResetsTheKneeAndClipperBoxes)
{
    set (P::pClipperButton, 1.0f);
    set (P::pKneeSlider, 6.0f);
    set (P::paramClipperSlider, -9.0f);
    message_loop::runFor (50);
    panel->mouseDown (mouseEventOn (panel->kneeSlider, juce::ModifierKeys (juce::ModifierKeys::altModifier)));
    panel->mouseDown (mouseEventOn (panel->clipperSlider));
    message_loop::runFor (100);
    EXPECT_EQ (get (P::pKneeSlider), 0.0f);
    EXPECT_EQ (get (P::paramClipperSlider), -9.0f) << "a plain click resets nothing";
}

TEST_F (Panel, StateThatIsNoParameterReachesTheHost)
{
    struct Listener : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { parameters.add (index); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            nonParameter += details.nonParameterStateChanged ? 1 : 0;
        }
        juce::Array<int> parameters;
        int nonParameter = 0;
    } host;
    processor->addListener (&host);

    panel->storeSizeButton.triggerClick();
    message_loop::runFor (150);
    EXPECT_TRUE (host.parameters.contains (0)) << "the hidden info-dump parameter toggled";
    EXPECT_GE (host.nonParameter, 1);
    EXPECT_EQ (processor->getEXTRAState (Globals::pWindowWidth, Globals::pEXTRATree).toString(), "514");
    EXPECT_EQ (processor->getEXTRAState (Globals::pWindowHeight, Globals::pEXTRATree).toString(), "552");
    processor->removeListener (&host);
}

// A value box reads a number as what it shows, with or without the unit; text without a number
// changes nothing and the box shows the value again.
TEST_F (Panel, ValueBoxesReadWhatTheyShowAndRefuseTextWithoutANumber)
{
    struct Case { juce::Slider* slider; float before; const char* typed; float after; const char* shown; };
    const Case cases[] = {
        { &panel->mainOutSlider, -12.0f, "abc", -12.0f, "-12.0 dB" },
        { &panel->gainInSlider, 6.0f, "abc", 6.0f, "6.0 dB" },
        { &panel->mainOutSlider, -12.0f, "-3.5 dB", -3.5f, "-3.5 dB" },
        { &panel->gainInSlider, 6.0f, "99", 24.0f, "24.0 dB" },          // out of range clamps
        { &panel->mixSlider, 0.5f, "25", 0.25f, "25.0 %D" },             // 25 is 25 %D
        { &panel->mixSlider, 0.5f, "75 %D", 0.75f, "75.0 %D" },
        { &panel->clipperSlider, -1.0f, "3", -3.0f, "-3.0dB" },          // a threshold is below zero
        { &panel->kneeSlider, 2.0f, "", 2.0f, "2 dB" },
    };
    for (const auto& c : cases)
    {
        const auto id = c.slider->getName();
        SCOPED_TRACE (id + " '" + c.typed + "'");
        set (id, c.before);
        message_loop::runFor (30);
        juce::Label* box = nullptr;
        for (auto* child : c.slider->getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                box = label;
        ASSERT_NE (box, nullptr);
        box->setText (c.typed, juce::sendNotificationSync);
        message_loop::runFor (30);
        EXPECT_NEAR (get (id), c.after, 1e-4f);
        EXPECT_EQ (box->getText(), c.shown);
    }
}

// A value box covers none of the printed scale and captions (light text in the artwork), sits
// inside its control (nothing clipped) and has room for the longest value text, at 1x and 2x.
TEST_F (Panel, ValueBoxesCoverNoPrintedTextAndClipNoGlyph)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        panel->setSize ((int) (514 * scale), (int) (552 * scale));
        message_loop::runFor (50);
        const auto picture = panel->createComponentSnapshot (panel->getLocalBounds(), true, 1.0f);
        for (auto* slider : { &panel->oomphSlider, &panel->poomphSlider, &panel->sweetSlider, &panel->mixSlider, &panel->gainInSlider,
                              &panel->mainOutSlider, &panel->saturationSlider, &panel->oomphAttnSlider, &panel->poomphAttnSlider,
                              &panel->sweetFineSlider, &panel->o2Slider })
        {
            SCOPED_TRACE (slider->getName() + " at " + juce::String (scale) + "x");
            juce::Label* box = nullptr;
            for (auto* child : slider->getChildren())
                if (auto* label = dynamic_cast<juce::Label*> (child))
                    box = label;
            ASSERT_NE (box, nullptr);
            EXPECT_TRUE (slider->getLocalBounds().contains (box->getBounds())) << box->getBounds().toString();

            const auto area = box->getBounds() + slider->getPosition();
            int printed = 0;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                {
                    const auto c = picture.getPixelAt (x, y);
                    if (c.getBrightness() > 0.7f && c.getSaturation() < 0.3f)
                        ++printed;
                }
            EXPECT_LE (printed, 2) << "light text under the box at " << area.toString();

            const auto& range = slider->getRange();
            for (const double v : { range.getStart(), range.getEnd() })
            {
                const auto text = slider->getTextFromValue (v);
                const auto font = box->getFont();
                const auto room = box->getBorderSize().subtractedFrom (box->getLocalBounds());
                EXPECT_LE (font.getStringWidthFloat (text) * box->getMinimumHorizontalScale(), (float) room.getWidth()) << text;
                EXPECT_LE (font.getHeight(), (float) box->getHeight()) << text;
            }
        }
    }
}
