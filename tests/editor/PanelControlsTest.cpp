// The panel's controls beyond the mouse: keys on a focused control, the right-click menu,
// tooltips and what screen readers are told, on a real processor.

#include "PanelFixture.h"

using namespace editor_testing;
using P = PluginProcessor;
using K = juce::KeyPress;
using M = juce::ModifierKeys;

// Each case puts the four parameters back at known values, sends one key to the named control and
// reads the parameter's plain value. The expected numbers fix the steps. From drive 2 dB, up gives
// 2.1, a step of 0.1 dB. Ctrl+down gives 1.99, a fine step of 0.01. Page up gives 3.0, a whole dB.
// Home and End reach the range ends -6 and 24. Delete resets to 0.
TEST_F (Panel, KeysOnAFocusedControlStepResetAndToggle)
{
    // The control is looked up by its layout name and the value by its parameter id, so each case
    // carries both. For example, "gainIn" is the drive knob, and its value lives under
    // paramGainInSlider.
    struct Case { const char* control; const juce::String* id; K key; float expected; };
    // From the values set below: drive 2 dB, sweet 50 %, mix 0.5, OS type 1.
    const Case cases[] = {
        { "gainIn", &P::paramGainInSlider, K (K::upKey), 2.1f },
        { "gainIn", &P::paramGainInSlider, K (K::downKey, M::commandModifier, 0), 1.99f },
        { "gainIn", &P::paramGainInSlider, K (K::pageUpKey), 3.0f },
        { "gainIn", &P::paramGainInSlider, K (K::homeKey), -6.0f },
        { "gainIn", &P::paramGainInSlider, K (K::endKey), 24.0f },
        { "gainIn", &P::paramGainInSlider, K (K::deleteKey), 0.0f },
        { "sweet", &P::pSweetSlider, K (K::rightKey), 51.0f },
        { "sweet", &P::pSweetSlider, K (K::pageDownKey), 40.0f },
        { "mix", &P::paramMixSlider, K (K::upKey), 0.51f },
        { "mix", &P::paramMixSlider, K (K::backspaceKey), 0.0f },
        { "osType", &P::pOsTypeSlider, K (K::upKey), 2.0f },
        { "osType", &P::pOsTypeSlider, K (K::leftKey), 0.0f },
    };
    for (const auto& c : cases)
    {
        // The values are set again before every case, so each key acts on the stated start and not
        // on what the previous case left.
        set (P::paramGainInSlider, 2.0f);
        set (P::pSweetSlider, 50.0f);
        set (P::paramMixSlider, 0.5f);
        set (P::pOsTypeSlider, 1.0f);
        // The loop runs briefly so the panel's controls take up the values just set before the key
        // arrives.
        message_loop::runFor (30);
        // keyPressed returning true means the control took the key. Both messages name the control
        // and the key, so a failing row can be told apart from the others.
        EXPECT_TRUE (panel->slider (c.control).keyPressed (c.key)) << c.control << " " << c.key.getTextDescription();
        EXPECT_NEAR (get (*c.id), c.expected, 1e-4f) << c.control << " " << c.key.getTextDescription();
    }
    // A key the control does not use must return false so it goes on to the parent. Shift with an
    // arrow is refused the same way, so it is not a step.
    EXPECT_FALSE (panel->slider ("mix").keyPressed (K ('m', 0, 0))) << "other keys go on";
    EXPECT_FALSE (panel->slider ("mix").keyPressed (K (K::upKey, M::shiftModifier, 0)));

    // Space and Enter click a switch; each key press is one step of the edit history.
    const auto steps = processor->getEditHistory().numUndoSteps();
    // The undo count was read just before. Space turns the switch on and Enter turns it back off.
    // Each press is given time to reach the parameter, and the final check expects exactly two new
    // undo steps, one per press.
    EXPECT_TRUE (panel->button ("delta").keyPressed (K (K::spaceKey)));
    message_loop::runFor (50);
    EXPECT_EQ (get (P::paramDeltaButton), 1.0f);
    EXPECT_TRUE (panel->button ("delta").keyPressed (K (K::returnKey)));
    message_loop::runFor (50);
    EXPECT_EQ (get (P::paramDeltaButton), 0.0f);
    EXPECT_EQ (processor->getEditHistory().numUndoSteps(), steps + 2);
}

// The clipper is switched on first because the knee box is shown only with it. Sweet at 70 and
// knee at 5 give the reset item something to undo.
TEST_F (Panel, TheRightClickMenuResetsAndOpensTheValueBox)
{
    for (const char* control : { "sweet", "knee" })
    {
        SCOPED_TRACE (control);
        set (P::pClipperButton, 1.0f);
        set (P::pSweetSlider, 70.0f);
        set (P::pKneeSlider, 5.0f);
        message_loop::runFor (30);
        auto& s = panel->slider (control);
        // The control is painted once into an image, as on screen. After that, its look is
        // expected to hold a text box for the typed value.
        s.createComponentSnapshot (s.getLocalBounds()); // drawn once, as on screen

        // The menu is built without a mouse event. The item texts are joined with '|', so one
        // check covers both their wording and their order.
        const auto menu = s.createContextMenu (nullptr);
        juce::StringArray items;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.add (it.getItem().text);
        EXPECT_EQ (items.joinIntoString ("|"), juce::String ("Reset to Default|Type a Value") + juce::String::fromUTF8 ("\xe2\x80\xa6"));

        // resetItem sets the control's own parameter, found through its row, back to its default.
        // Both controls go to 0, from 70 and from 5.
        s.handleMenuResult (PanelSlider::resetItem);
        EXPECT_EQ (get (juce::String (s.row.parameter)), 0.0f);
        // typeValueItem must leave the look's text box editing and fully opaque. hideEditor(true)
        // then discards the edit, so the next control starts with a closed box.
        s.handleMenuResult (PanelSlider::typeValueItem);
        auto* look = &panel->sliderLook (control);
        ASSERT_NE (look->getTextBox(), nullptr);
        EXPECT_TRUE (look->getTextBox()->isBeingEdited());
        EXPECT_EQ (look->getTextBox()->getAlpha(), 1.0f);
        look->getTextBox()->hideEditor (true);
    }
}

TEST_F (Panel, TooltipsAndScreenReadersNameEachControlAndItsValue)
{
    set (P::paramGainInSlider, 3.5f);
    set (P::paramOomphButton, 1.0f);
    message_loop::runFor (30);
    // Only the drive's tooltip is compared whole, with its trailing space. For the others, only
    // the title part is fixed, since their value text follows.
    EXPECT_EQ (panel->slider ("gainIn").getTooltip(), "IN drive: 3.5 dB ");
    EXPECT_EQ (panel->slider ("clipperBox").getTooltip().upToFirstOccurrenceOf (":", false, false), "Clipper threshold");
    EXPECT_TRUE (panel->button ("oomphSwitch").getTooltip().startsWith ("Oomph on/off: "));
    EXPECT_EQ (panel->button ("storeSize").getTooltip(), "Store this window size as the default");

    // Every control of the panel tells an accessibility client its name, its role and, for a
    // knob, its value text and range (the framework serves them for a window on the desktop).
    showOnScreen();
    // Accessibility handlers are read only after the panel is on the desktop. Each knob must give
    // its row's title and the slider role. Its value string must equal the slider's own text for
    // its current value, and its range must have a minimum below its maximum.
    for (const auto& c : panel->getSliders())
    {
        auto* handler = c.slider->getAccessibilityHandler();
        ASSERT_NE (handler, nullptr) << c.row.id;
        EXPECT_EQ (handler->getTitle(), juce::String (c.row.title));
        EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::slider);
        ASSERT_NE (handler->getValueInterface(), nullptr);
        EXPECT_EQ (handler->getValueInterface()->getCurrentValueAsString(), c.slider->getTextFromValue (c.slider->getValue()));
        EXPECT_LT (handler->getValueInterface()->getRange().getMinimumValue(), handler->getValueInterface()->getRange().getMaximumValue());
    }
    // Switches are checked for title and the toggle-button role only; no value interface is asked
    // of them.
    for (const auto& c : panel->getButtons())
    {
        auto* handler = c.button->getAccessibilityHandler();
        ASSERT_NE (handler, nullptr) << c.row.id;
        EXPECT_EQ (handler->getTitle(), juce::String (c.row.title));
        EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::toggleButton);
    }
}

TEST_F (Panel, TabMovesThroughTheControlsInReadingOrder)
{
    // The top bar (with the preset bar's four buttons), each section in turn, the bottom bar;
    // what is hidden or already chosen (the saturation position shown) is passed over.
    set (P::pClipperButton, 0.0f);
    set (P::pOsButton, 1.0f);
    message_loop::runFor (50);
    showOnScreen();
    // The focus order is rebuilt as text. Sliders and buttons give their row id, anything inside
    // the preset bar gives "preset", and anything else gives "?", so a stray focusable component
    // shows in the string.
    auto orderNow = [this]
    {
        juce::StringArray order;
        for (auto* c : panel->createKeyboardFocusTraverser()->getAllComponents (panel.get()))
        {
            if (auto* s = dynamic_cast<PanelSlider*> (c))
                order.add (s->row.id);
            else if (auto* b = dynamic_cast<PanelButton*> (c))
                order.add (b->row.id);
            else
                order.add (panel->getPresetBar().isParentOf (c) ? "preset" : "?");
        }
        return order.joinIntoString (" ");
    };
    EXPECT_EQ (orderNow(), "bypass phase mod preset preset preset preset abSwitch abCopy oomphAttn oomph oomphSwitch poomphAttn "
                           "poomph poomphSwitch sweetFine sweet sweetSwitch o2Switch o2 mix route saturation satInput gainIn "
                           "mainOut delta dualMono os osType clipper storeSize");
    // Swapping the two switches hides osType and shows the clipper's three boxes, which follow the
    // clipper switch in the order.
    set (P::pClipperButton, 1.0f);
    set (P::pOsButton, 0.0f);
    message_loop::runFor (50);
    EXPECT_TRUE (orderNow().endsWith ("os clipper clipperBox knee clipOut storeSize")) << orderNow();

    // Round and round, both ways.
    const auto traverser = panel->createKeyboardFocusTraverser();
    // The order wraps both ways: after the last control comes the first, and before the first
    // comes the last.
    EXPECT_EQ (traverser->getNextComponent (&panel->button ("storeSize")), &panel->button ("bypass"));
    EXPECT_EQ (traverser->getPreviousComponent (&panel->button ("bypass")), &panel->button ("storeSize"));
}
