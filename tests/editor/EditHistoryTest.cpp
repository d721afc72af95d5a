// What the editor tells the host, and what undo and redo put back: a table of the editor's own
// actions on a real processor and panel, each watched by a listener of the host's kind.

#include "PanelFixture.h"

#include <map>
#include <set>

using namespace editor_testing;
using P = PluginProcessor;
using M = juce::ModifierKeys;

namespace
{
// Watches what a host would see: gestures and values, per parameter index.
struct HostView : juce::AudioProcessorListener
{
    // Records every changed index; a change made while no gesture is open on that index goes into
    // `outside`, which the test needs to stay empty.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        changed.insert (index);
        if (open.count (index) == 0)
            outside.insert (index);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        // insert fails when the index is already open, which makes it a nested begin.
        if (! open.insert (index).second)
            nestedBegins.insert (index);
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        // erase returns 0 when no gesture was open on that index, which makes it a stray end.
        if (open.erase (index) == 0)
            strayEnds.insert (index);
    }

    // `open` holds the indices with a begun but unended gesture, so it must be empty once an
    // action is done.
    std::set<int> changed, outside, open, nestedBegins, strayEnds;
};

struct Action
{
    const char* name;
    // Each action gets the fixture, the editor panel and the processor, and uses only what it
    // needs.
    std::function<void (Panel&, PluginGUI&, PluginProcessor&)> run;
};
} // namespace

class EditHistoryPanel : public Panel
{
public:
    // Every parameter's normalised value.
    std::vector<float> values() const
    {
        // Values come in the processor's parameter order, so the before, after and undone vectors
        // compare element by element.
        std::vector<float> v;
        for (auto* p : processor->getParameters())
            v.push_back (p->getValue());
        return v;
    }
    void setPlain (const juce::String& id, float v) { set (id, v); }
};

TEST_F (EditHistoryPanel, EveryEditReachesTheHostInAGestureAndIsOneStepOfUndo)
{
    const Action actions[] = {
        { "a knob drag (the framework's bracket)",
          [] (Panel&, PluginGUI& gui, PluginProcessor&)
          {
              auto& s = gui.slider ("sweet");
              // One drag bracket holds all three values, so the three changes form one gesture and
              // must form one undo step.
              const juce::Slider::ScopedDragNotification drag (s);
              for (const double v : { 10.0, 20.0, 35.0 })
                  s.setValue (v, juce::sendNotificationSync);
          } },
        { "a button click",
          [] (Panel&, PluginGUI& gui, PluginProcessor&) { gui.button ("delta").setToggleState (true, juce::sendNotification); } },
        { "a click on the oversampling-type box",
          [] (Panel&, PluginGUI& gui, PluginProcessor&)
          {
              auto& box = gui.slider ("osType");
              box.createComponentSnapshot (box.getLocalBounds()); // drawn once, as on screen
              gui.sliderLook ("osType").mouseDown (mouseEventOn (box, M (M::leftButtonModifier)));
          } },
        { "an Alt-click reset of the knee box",
          [] (Panel&, PluginGUI& gui, PluginProcessor&)
          { gui.mouseDown (mouseEventOn (gui.slider ("knee"), M (M::altModifier))); } },
        { "a Shift-linked drag of the drive",
          [] (Panel&, PluginGUI& gui, PluginProcessor&)
          {
              auto& link = gui.linkedGains;
              auto& drive = gui.slider ("gainIn");
              // The shared modifier state holds Shift for the whole drag, not just the mouse
              // event, and is cleared again so that later actions run without Shift.
              M::currentModifiers = M (M::shiftModifier);
              {
                  const juce::Slider::ScopedDragNotification drag (drive);
                  link.mouseDown (mouseEventOn (drive, M (M::shiftModifier)));
                  drive.setValue (4.0, juce::sendNotificationSync);
                  // Fires the link's timer once by hand between the two drive values, so the drag
                  // spans a timer tick without waiting for one.
                  link.timerCallback (CrossMovement::linkTimer);
                  drive.setValue (5.0, juce::sendNotificationSync);
              }
              link.mouseUp (mouseEventOn (drive));
              M::currentModifiers = M();
          } },
        { "an arrow key on a focused knob",
          [] (Panel&, PluginGUI& gui, PluginProcessor&) { gui.slider ("mix").keyPressed (juce::KeyPress (juce::KeyPress::upKey)); } },
        { "Reset to Default from the right-click menu",
          [] (Panel&, PluginGUI& gui, PluginProcessor&) { gui.slider ("knee").handleMenuResult (PanelSlider::resetItem); } },
        { "a typed value (the framework's bracket)",
          [] (Panel&, PluginGUI& gui, PluginProcessor&)
          {
              auto& s = gui.slider ("mainOut");
              s.createComponentSnapshot (s.getLocalBounds());
              // An ASSERT inside the lambda returns only from the lambda; the checks after it
              // still run for this action.
              ASSERT_TRUE (s.showValueBox());
              auto* box = gui.sliderLook ("mainOut").getTextBox();
              ASSERT_NE (box, nullptr);
              if (auto* editor = box->getCurrentTextEditor())
                  editor->setText ("-3.5", false);
              // false keeps the typed "-3.5" and commits it rather than discarding it.
              box->hideEditor (false);
          } },
        { "an A/B switch",
          [] (Panel&, PluginGUI& gui, PluginProcessor&) { gui.button ("abSwitch").setToggleState (true, juce::sendNotification); } },
        { "a preset load",
          [] (Panel&, PluginGUI&, PluginProcessor& p)
          {
              // A second processor builds a state with three settings changed; loading it must
              // reach the host in gestures and still be one undo step.
              PluginProcessor other;
              for (const auto& [id, plain] : { std::pair<const juce::String*, float> { &P::paramSaturationSlider, 1.2f },
                                               { &P::paramMixSlider, 0.4f }, { &P::paramOomphButton, 1.0f } })
              {
                  auto* parameter = other.getValueTreeState().getParameter (*id);
                  parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
              }
              juce::MemoryBlock state;
              other.getStateInformation (state);
              p.loadStateAsEdit (state.getData(), (int) state.getSize());
          } },
    };

    for (const auto& action : actions)
    {
        SCOPED_TRACE (action.name);
        // Each action starts from a fresh processor and panel, so no history or value carries over
        // from the previous action.
        TearDown();
        SetUp();
        // Away from the defaults first, as the host would (outside the editor: no step).
        setPlain (P::pClipperButton, 1.0f);
        setPlain (P::pKneeSlider, 6.0f);
        // Lets queued updates settle first; these two changes are made outside the editor and must
        // leave no undo step.
        message_loop::runFor (50);
        ASSERT_FALSE (processor->getEditHistory().canUndo());

        HostView host;
        processor->addListener (&host);
        const auto before = values();
        // The listener is attached before the action and removed only after the message loop has
        // run, so asynchronous notifications are counted too.
        action.run (*this, *panel, *processor);
        message_loop::runFor (50);
        processor->removeListener (&host);
        const auto after = values();

        EXPECT_FALSE (host.changed.empty()) << "the action changes something";
        EXPECT_TRUE (host.outside.empty()) << "every value inside a gesture of its parameter: " << *host.outside.begin();
        EXPECT_TRUE (host.open.empty()) << "every gesture ended";
        EXPECT_TRUE (host.nestedBegins.empty() && host.strayEnds.empty());

        // One step: undo puts every parameter back, inside gestures too; redo brings it again.
        ASSERT_EQ (processor->getEditHistory().numUndoSteps(), 1u);
        HostView undoView;
        processor->addListener (&undoView);
        // The undo gets its own listener: values that undo puts back must also arrive inside
        // gestures that all end.
        ASSERT_TRUE (processor->getEditHistory().undo());
        processor->removeListener (&undoView);
        EXPECT_TRUE (undoView.outside.empty() && undoView.open.empty());
        EXPECT_EQ (values(), before);
        ASSERT_TRUE (processor->getEditHistory().redo());
        EXPECT_EQ (values(), after);
        // After one undo and one redo the history is back at its newest step, with nothing left to
        // redo.
        EXPECT_FALSE (processor->getEditHistory().canRedo());
    }
}

TEST_F (EditHistoryPanel, AWheelBurstIsOneStepAndAHostRestoreClearsTheHistory)
{
    auto& s = panel->slider ("mix");
    // Four wheel notches, each a bracketed change followed by a wheel event; the whole burst must
    // merge into one step.
    for (int i = 1; i <= 4; ++i)
    {
        {
            const juce::Slider::ScopedDragNotification wheel (s);
            s.setValue (0.1 * i, juce::sendNotificationSync);
        }
        panel->mouseWheelMove (mouseEventOn (s), {});
    }
    EXPECT_EQ (processor->getEditHistory().numUndoSteps(), 1u);
    processor->getEditHistory().undo();
    // One undo brings mix all the way back to 0, so the single step began before the first notch.
    EXPECT_NEAR (get (P::paramMixSlider), 0.0f, 1e-6f);

    // Two clicks are two steps; a state the host restores leaves nothing to undo or redo.
    panel->button ("delta").setToggleState (true, juce::sendNotification);
    panel->button ("phase").setToggleState (true, juce::sendNotification);
    EXPECT_EQ (processor->getEditHistory().numUndoSteps(), 2u);
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    // Restoring the state the processor itself just saved still counts as a host restore and
    // clears the history.
    processor->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_FALSE (processor->getEditHistory().canUndo());
    EXPECT_FALSE (processor->getEditHistory().canRedo());

    // A restore from a host's own thread clears it too, before the next use.
    panel->button ("delta").setToggleState (false, juce::sendNotification);
    // The restore runs on another thread and is joined before the next undo, which must find
    // nothing to undo.
    std::thread host ([&] { processor->setStateInformation (state.getData(), (int) state.getSize()); });
    host.join();
    EXPECT_FALSE (processor->getEditHistory().undo());
}

TEST_F (EditHistoryPanel, TheHistoryKeepsTheLastTwoHundredSteps)
{
    auto& delta = panel->button ("delta");
    for (int i = 0; i < 250; ++i)
        delta.setToggleState (i % 2 == 0, juce::sendNotification);
    EXPECT_EQ (processor->getEditHistory().numUndoSteps(), EditHistory::maximumSteps);
}

TEST_F (EditHistoryPanel, UndoingAnABCopyGivesTheSlotBackItsSettings)
{
    const auto slotBefore = processor->abStates[0];
    // Saturation is changed first, so copying the live settings into slot 0 really alters that
    // slot.
    setPlain (P::paramSaturationSlider, 1.3f);
    panel->button ("abCopy").setToggleState (true, juce::sendNotification);
    ASSERT_NE (processor->abStates[0], slotBefore);
    const auto slotAfter = processor->abStates[0];
    ASSERT_TRUE (processor->getEditHistory().undo());
    EXPECT_EQ (processor->abStates[0], slotBefore);
    ASSERT_TRUE (processor->getEditHistory().redo());
    EXPECT_EQ (processor->abStates[0], slotAfter);
}
