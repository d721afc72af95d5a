// The main panel on a real processor: layout, dependent visibility, the radio pair, A/B compare,
// the momentary stage bypass, the linked knobs, and the host's notice of state changes.

#include "PanelFixture.h"
#include "editor/QueuedInput.h"
#include "resources/ImageTable.h"

using namespace editor_testing;
using P = PluginProcessor;
using B = LAFs::ButtonLAF;
using S = LAFs::SliderLAF;

// Each size fixes the pixel bounds of three controls. The second size is exactly twice the first,
// yet its bounds are not exact doubles (saturation x 190 becomes 381, bypass 1,2 becomes 3,5). So
// the rectangles pin the panel's own scaling and rounding, not a plain multiply.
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
        EXPECT_EQ (panel->slider ("saturation").getBounds(), c.saturation) << c.w;
        EXPECT_EQ (panel->button ("bypass").getBounds(), c.bypass) << c.w;
        EXPECT_EQ (panel->getMeterPanel().getBounds(), c.meters) << c.w;
        // Each look has the geometry of its control.
        EXPECT_EQ (panel->sliderLook ("saturation").knobSize.w, (float) c.saturation.getWidth());
        EXPECT_EQ (panel->buttonLook ("bypass").buttonSize.w, (float) c.bypass.getWidth());
        EXPECT_TRUE (panel->sliderLook ("saturation").needsSetup);
    }
}

TEST_F (Panel, EveryRowOfTheLayoutIsBuiltWithItsPictureAndParameter)
{
    // The panel builds each control from its row alone: the picture the image table holds (with
    // its frames), the parameter the processor has, the kind of control the row says.
    int built = 0;
    // For each knob, its row's picture must be in the image table with the same frame count as the
    // look. The slider is named after its parameter id, which the value-box test below also uses
    // to set and read it. The look's value-box flag must agree with the row's kind.
    for (const auto& c : panel->getSliders())
    {
        ASSERT_NE (image_table::find (c.row.image), nullptr) << c.row.id;
        EXPECT_EQ (c.look->getNumFrames(), image_table::find (c.row.image)->frames) << c.row.id;
        EXPECT_EQ (c.slider->getName(), juce::String (c.row.parameter)) << "named after its parameter for hosts";
        EXPECT_EQ (c.look->isValueBox != 0, c.row.kind == panel_layout::Kind::valueBox) << c.row.id;
        ++built;
    }
    for (const auto& c : panel->getButtons())
    {
        // Buttons are checked only for the number of frames their look holds against the table.
        EXPECT_EQ (c.look->getFrames().size(), image_table::find (c.row.image)->frames) << c.row.id;
        ++built;
    }
    // Every row is built: by the panel, or (the menu, the gain-reduction box) by the editor and
    // the panel's readout.
    EXPECT_EQ (built + 2, (int) panel_layout::controls().size());
    // Every row, built here or not, must name a picture in the table. Rows with a parameter must
    // name one the processor's state knows; rows without one are allowed.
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
    // With the clipper on, its three boxes and the gain-reduction meter must all show before
    // automation hides them.
    for (juce::Component* c : { (juce::Component*) &panel->slider ("clipperBox"), (juce::Component*) &panel->slider ("knee"),
                                (juce::Component*) &panel->slider ("clipOut"), (juce::Component*) &panel->getGainReductionMeter() })
        EXPECT_TRUE (c->isVisible());

    // From another thread, as a host's automation comes.
    std::thread automation ([this] { set (P::pClipperButton, 0.0f); set (P::pOsButton, 0.0f); });
    automation.join();
    message_loop::runFor (100);
    for (juce::Component* c : { (juce::Component*) &panel->slider ("clipperBox"), (juce::Component*) &panel->slider ("knee"),
                                (juce::Component*) &panel->slider ("clipOut"), (juce::Component*) &panel->getGainReductionMeter() })
        EXPECT_FALSE (c->isVisible());
    // With oversampling off, its type knob is both hidden and disabled, so it cannot take focus or
    // keys. It shows again once oversampling is back on.
    EXPECT_FALSE (panel->slider ("osType").isVisible());
    EXPECT_FALSE (panel->slider ("osType").isEnabled());

    set (P::pOsButton, 1.0f);
    message_loop::runFor (50);
    EXPECT_TRUE (panel->slider ("osType").isVisible());

    // Dual mono shows with two channels only.
    EXPECT_TRUE (panel->button ("dualMono").isVisible());
    // The processor is released before the bus change and prepared again after it, as a host does.
    // setBusesLayout must accept mono in and mono out for the rest of the test to mean anything.
    processor->releaseResources();
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (processor->setBusesLayout (mono));
    processor->prepareToPlay (48000.0, 512);
    message_loop::runFor (100);
    EXPECT_FALSE (panel->button ("dualMono").isVisible());
}

// The two buttons mirror one parameter, where 1 is input and 0 is output. The chosen side is on
// and disabled so it cannot be clicked off, while the other side is off and clickable.
TEST_F (Panel, TheRadioPairMirrorsTheSaturationPosition)
{
    set (P::paramSatPosBtn, 1.0f); // at the input
    message_loop::runFor (50);
    EXPECT_TRUE (panel->button ("satInput").getToggleState());
    EXPECT_FALSE (panel->button ("satInput").isEnabled());
    EXPECT_FALSE (panel->button ("satOutput").getToggleState());
    EXPECT_TRUE (panel->button ("satOutput").isEnabled());

    // Clicking the enabled side sets the parameter to 0. The two buttons then swap both their
    // toggle and their enabled states.
    panel->button ("satOutput").triggerClick();
    message_loop::runFor (100);
    EXPECT_EQ (get (P::paramSatPosBtn), 0.0f);
    EXPECT_TRUE (panel->button ("satOutput").getToggleState());
    EXPECT_FALSE (panel->button ("satOutput").isEnabled());
    EXPECT_FALSE (panel->button ("satInput").getToggleState());
}

TEST_F (Panel, ABCompareKeepsTwoSettings)
{
    // mix is read at start-up before A gets 0.3. Each press switches side and reads mix again.
    const float startUp = get (P::paramMixSlider);
    set (P::paramMixSlider, 0.3f);

    auto press = [this]
    {
        panel->button ("abSwitch").triggerClick();
        message_loop::runFor (50);
        return get (P::paramMixSlider);
    };
    // The first press goes to B, still at the start-up value. B is then set to 0.7, the second
    // press gives back A's 0.3, and the third gives B's 0.7, leaving index 1.
    EXPECT_FLOAT_EQ (press(), startUp) << "B starts as the state the instance started with";
    set (P::paramMixSlider, 0.7f);
    EXPECT_FLOAT_EQ (press(), 0.3f) << "A kept";
    EXPECT_FLOAT_EQ (press(), 0.7f) << "the edited B";
    EXPECT_EQ (processor->abIndex.load(), 1);

    // Copy: the current settings over the other side.
    panel->button ("abCopy").triggerClick();
    message_loop::runFor (50);
    EXPECT_FLOAT_EQ (press(), 0.7f);
}

TEST_F (Panel, HoldingAltAndCtrlOverAStageKnobSwitchesTheStageOffUntilBothAreReleased)
{
    // The pointer must really be over the knob, since the stage switched off is the one under it.
    // The timer callback is called by hand after each change of the modifiers, so each combination
    // is judged at once.
    showOnScreen();
    moveMouseTo (panel->slider ("sweet"));
    ASSERT_TRUE (panel->slider ("sweet").isMouseOver (false));

    using M = juce::ModifierKeys;
    juce::ModifierKeys::currentModifiers = M (M::commandModifier);
    panel->timerCallback (0);
    EXPECT_TRUE (processor->isStageEnabled (P::sweetStage)) << "Ctrl alone does nothing";

    // With Alt and Ctrl held, the sweet stage goes off and its knob is dimmed to about half alpha,
    // disabled and marked inactive in its look. The saturation stage stays on.
    juce::ModifierKeys::currentModifiers = M (M::altModifier | M::commandModifier);
    panel->timerCallback (0);
    EXPECT_FALSE (processor->isStageEnabled (P::sweetStage));
    EXPECT_NEAR (panel->slider ("sweet").getAlpha(), 0.5f, 0.01f);
    EXPECT_FALSE (panel->slider ("sweet").isEnabled());
    EXPECT_FALSE (panel->sliderLook ("sweet").stageActive);
    EXPECT_TRUE (processor->isStageEnabled (P::saturationStage)) << "only the stage under the pointer";

    juce::ModifierKeys::currentModifiers = M (M::altModifier);
    panel->timerCallback (0);
    EXPECT_FALSE (processor->isStageEnabled (P::sweetStage)) << "releasing one key keeps it off";

    // Only with both keys up does the stage come back, at full alpha and enabled again.
    juce::ModifierKeys::currentModifiers = {};
    panel->timerCallback (0);
    EXPECT_TRUE (processor->isStageEnabled (P::sweetStage));
    EXPECT_EQ (panel->slider ("sweet").getAlpha(), 1.0f);
    EXPECT_TRUE (panel->slider ("sweet").isEnabled());
}

TEST_F (Panel, PointerEventsAlreadyReadOffTheDisplayReachTheControlsOnTheNextTick)
{
    showOnScreen();
    // The pointer is parked 100 pixels past the window's corner first, so the knob starts with no
    // hover.
    juce::Desktop::setMousePosition (panel->getScreenBounds().getBottomRight() + juce::Point<int> (100, 100));
    message_loop::runFor (100);
    ASSERT_FALSE (panel->slider ("sweet").isMouseOver (false));

    // The pointer moves onto the knob; asking where it is then waits for the display's answer,
    // which reads the movement's events off the connection before it, as a menu's poll does.
    juce::Desktop::setMousePosition (panel->slider ("sweet").getScreenBounds().getCentre());
    // Asking for the position right after the move makes the display's answer read the queued
    // motion events without handing them on. The queue is then non-empty and the knob is not yet
    // hovered.
    juce::Desktop::getMousePosition();
    ASSERT_GT (queued_input::waiting(), 0);
    EXPECT_FALSE (panel->slider ("sweet").isMouseOver (false)) << "read, not yet handled";

    // One tick of the panel's timer must deliver what was queued: the queue empties and the knob
    // is hovered.
    panel->timerCallback (0);
    EXPECT_EQ (queued_input::waiting(), 0);
    EXPECT_TRUE (panel->slider ("sweet").isMouseOver (false));
}

TEST_F (Panel, ShiftDraggingTheDriveMovesTheOutputTheOtherWay)
{
    using M = juce::ModifierKeys;
    // The link object is driven directly. A Shift mouse-down on a knob, a synchronous value
    // change, then a tick of the link timer must move the other knob by the same amount the other
    // way.
    auto& link = panel->linkedGains;

    juce::ModifierKeys::currentModifiers = M (M::shiftModifier);
    link.mouseDown (mouseEventOn (panel->slider ("gainIn"), M (M::shiftModifier)));
    panel->slider ("gainIn").setValue (6.0, juce::sendNotificationSync);
    link.timerCallback (CrossMovement::linkTimer);
    message_loop::runFor (50);
    // The drive goes to 6 dB, and the output is expected at -6 dB.
    EXPECT_NEAR (get (P::paramMainOutSlider), -6.0f, 0.01f);
    link.mouseUp (mouseEventOn (panel->slider ("gainIn")));

    // And back, from the output.
    link.mouseDown (mouseEventOn (panel->slider ("mainOut"), M (M::shiftModifier)));
    panel->slider ("mainOut").setValue (-2.0, juce::sendNotificationSync);
    link.timerCallback (CrossMovement::linkTimer);
    message_loop::runFor (50);
    // The output goes from -6 to -2, up 4 dB, so the drive moves down 4, from 6 to 2.
    EXPECT_NEAR (get (P::paramGainInSlider), 2.0f, 0.01f);
    link.mouseUp (mouseEventOn (panel->slider ("mainOut")));

    // Shift with Ctrl links nothing.
    juce::ModifierKeys::currentModifiers = M (M::shiftModifier | M::commandModifier);
    link.mouseDown (mouseEventOn (panel->slider ("gainIn")));
    panel->slider ("gainIn").setValue (10.0, juce::sendNotificationSync);
    link.timerCallback (CrossMovement::linkTimer);
    message_loop::runFor (50);
    EXPECT_NEAR (get (P::paramMainOutSlider), -2.0f, 0.01f);
    link.mouseUp (mouseEventOn (panel->slider ("gainIn")));
}

TEST_F (Panel, AltClickResetsTheKneeAndClipperBoxes)
{
    set (P::pClipperButton, 1.0f);
    set (P::pKneeSlider, 6.0f);
    set (P::paramClipperSlider, -9.0f);
    message_loop::runFor (50);
    // Both events go to the panel's own mouseDown, each naming a box as its component. Alt on the
    // knee resets it from 6 to 0, while a plain click on the clipper box leaves it at -9.
    panel->mouseDown (mouseEventOn (panel->slider ("knee"), juce::ModifierKeys (juce::ModifierKeys::altModifier)));
    panel->mouseDown (mouseEventOn (panel->slider ("clipperBox")));
    message_loop::runFor (100);
    EXPECT_EQ (get (P::pKneeSlider), 0.0f);
    EXPECT_EQ (get (P::paramClipperSlider), -9.0f) << "a plain click resets nothing";
}

TEST_F (Panel, StateThatIsNoParameterReachesTheHost)
{
    struct Listener : juce::AudioProcessorListener
    {
        // The listener records parameter indices and counts change notices that flag non-parameter
        // state.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { parameters.add (index); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            nonParameter += details.nonParameterStateChanged ? 1 : 0;
        }
        juce::Array<int> parameters;
        int nonParameter = 0;
    } host;
    processor->addListener (&host);

    // Storing the window size must toggle parameter 0 and report a non-parameter change. The
    // stored width and height are the 514 by 552 the fixture set.
    panel->button ("storeSize").triggerClick();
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
        { &panel->slider ("mainOut"), -12.0f, "abc", -12.0f, "-12.0 dB" },
        { &panel->slider ("gainIn"), 6.0f, "abc", 6.0f, "6.0 dB" },
        { &panel->slider ("mainOut"), -12.0f, "-3.5 dB", -3.5f, "-3.5 dB" },
        { &panel->slider ("gainIn"), 6.0f, "99", 24.0f, "24.0 dB" },          // out of range clamps
        { &panel->slider ("mix"), 0.5f, "25", 0.25f, "25.0 %D" },             // 25 is 25 %D
        { &panel->slider ("mix"), 0.5f, "75 %D", 0.75f, "75.0 %D" },
        { &panel->slider ("clipperBox"), -1.0f, "3", -3.0f, "-3.0dB" },          // a threshold is below zero
        { &panel->slider ("knee"), 2.0f, "", 2.0f, "2 dB" },
    };
    for (const auto& c : cases)
    {
        const auto id = c.slider->getName();
        SCOPED_TRACE (id + " '" + c.typed + "'");
        // Each case sets the value and finds the slider's child Label; the last one found is used.
        // It then types the text with a synchronous notice and checks the value and what the box
        // shows. "99" on the drive clamps to the top, 24 dB. "25" on mix reads as 25 %D, which is
        // 0.25. "3" on the clipper box becomes -3. Empty text leaves the knee at 2.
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
        // The same checks run at 1x and 2x. The snapshot is taken at scale 1, so its pixels match
        // the panel's coordinates.
        panel->setSize ((int) (514 * scale), (int) (552 * scale));
        message_loop::runFor (50);
        const auto picture = panel->createComponentSnapshot (panel->getLocalBounds(), true, 1.0f);
        for (auto* slider : { &panel->slider ("oomph"), &panel->slider ("poomph"), &panel->slider ("sweet"), &panel->slider ("mix"), &panel->slider ("gainIn"),
                              &panel->slider ("mainOut"), &panel->slider ("saturation"), &panel->slider ("oomphAttn"), &panel->slider ("poomphAttn"),
                              &panel->slider ("sweetFine"), &panel->slider ("o2") })
        {
            SCOPED_TRACE (slider->getName() + " at " + juce::String (scale) + "x");
            juce::Label* box = nullptr;
            for (auto* child : slider->getChildren())
                if (auto* label = dynamic_cast<juce::Label*> (child))
                    box = label;
            ASSERT_NE (box, nullptr);
            EXPECT_TRUE (slider->getLocalBounds().contains (box->getBounds())) << box->getBounds().toString();

            // The box's bounds are moved into panel coordinates by the slider's position, to index
            // the panel's snapshot.
            const auto area = box->getBounds() + slider->getPosition();
            int printed = 0;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                {
                    const auto c = picture.getPixelAt (x, y);
                    // A pixel counts as printed text when it is bright (brightness over 0.7) and
                    // nearly grey (saturation under 0.3). Up to 2 such pixels under a box are
                    // tolerated.
                    if (c.getBrightness() > 0.7f && c.getSaturation() < 0.3f)
                        ++printed;
                }
            EXPECT_LE (printed, 2) << "light text under the box at " << area.toString();

            const auto& range = slider->getRange();
            // At both range ends, the value text must fit. Its width at the box's minimum
            // horizontal scale must fit inside the box less its border, and the font height must
            // fit the box height.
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
