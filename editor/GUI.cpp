// The main panel: construction, attachments and layout.

#include "GUI.h"

#include <algorithm>
#include <cstring>

// The readout reads the clipper's gain reduction on each call, and the meter panel's level
// requests go through readLevel.
PluginGUI::PluginGUI (PluginProcessor& p)
    : juce::AudioProcessorEditor (p),
      processor (p),
      presetBar (p),
      grMeter ([&p] { return p.getClipper().getGainReductionDb(); }),
      meterPanel (p, [this] (bool combined, Globals::MeasuringPoints point, Globals::LevelType type, int channel)
                  { return readLevel (combined, point, type, channel); })
{
    // The controls exist before setSize, so the resized that setSize triggers places them.
    buildControls();
    setSize ((int) panel_layout::designWidth, (int) panel_layout::designHeight);

    // Shift-dragging one linked knob (IN drive) moves the other (main out) the other way, and back.
    for (auto& c : sliders)
    {
        if ((c.row.behaviour & panel_layout::linkedGain) == 0)
            continue;
        (linkedGains.first == nullptr ? linkedGains.first : linkedGains.second) = c.slider.get();
        c.slider->addListener (&linkedGains);
        // Nested-children listening lets a press on a knob's text box also reach the link.
        c.slider->addMouseListener (&linkedGains, true);
    }
    linkedGains.addMouseListener (&linkedGains, false);

    // Runs the click handler once for each button, so whatever it derives from their states holds
    // from the start.
    buttonClicked (&button ("clipper"));
    buttonClicked (&button ("os"));

    // Set without notification so no click handler runs for the A/B switch here.
    button ("abSwitch").setToggleState (processor.abIndex.load() != 0, juce::dontSendNotification);
    buttonLook ("abCopy").changeImageOfLAF (processor.abIndex.load(), 0);
    checkTheStateOfRadiobuttons();

    addAndMakeVisible (presetBar);

    // Timer 2 ticks once a second until the destructor stops it.
    startTimer (2, 1000);
    // The editor also hears the mouse events of every child.
    addMouseListener (this, true);
}

PluginGUI::~PluginGUI()
{
    linkedGains.followerGesture.reset(); // ends a linked drag while its knobs are still there
    stopTimer (2);
    // Attachments go before the controls they are bound to.
    sliderAttachments.clear();
    buttonAttachments.clear();
    // Each child drops its look-and-feel before the looks owned by the control lists are
    // destroyed.
    for (auto* c : getChildren())
        c->setLookAndFeel (nullptr);
}

void PluginGUI::buildControls()
{
    // Every control of the layout, made, attached to the parameter its row names and set up in
    // the row's order (the later ones on top); the gain-reduction readout goes in at its row.
    auto& tree = processor.getValueTreeState();
    addAndMakeVisible (meterPanel);
    // Tab follows the table: the top bar, then each section in turn, then the bottom bar.
    int focusOrder = 0;
    for (const auto& row : panel_layout::controls())
    {
        // Each row takes an even focus number and leaves the odd one below it free. For example, a
        // row at 14 leaves 13, which the preset bar takes before A/B.
        focusOrder += 2;
        switch (row.kind)
        {
            case panel_layout::Kind::knob:
            case panel_layout::Kind::valueBox:
            case panel_layout::Kind::selector:
            {
                auto* parameter = tree.getParameter (row.parameter);
                // The assertion fires only in debug builds; the dereference below still needs the
                // parameter.
                jassert (parameter != nullptr);
                auto& c = sliders.emplace_back (SliderControl { row, std::make_unique<S> (row), std::make_unique<PanelSlider> (row, *parameter) });
                sliderAttachments.push_back (std::make_unique<SliderAttachment> (tree, row.parameter, *c.slider));
                setUpSlider (*c.slider, *c.look);
                c.slider->setExplicitFocusOrder (focusOrder);
                break;
            }
            case panel_layout::Kind::button:
            {
                // A button row without a parameter gets a null parameter and no attachment.
                auto* parameter = row.parameter != nullptr ? tree.getParameter (row.parameter) : nullptr;
                auto& c = buttons.emplace_back (ButtonControl { row, std::make_unique<B> (row), std::make_unique<PanelButton> (row, parameter) });
                if (row.parameter != nullptr)
                    buttonAttachments.push_back (std::make_unique<ButtonAttachment> (tree, row.parameter, *c.button));
                setUpButton (*c.button, *c.look);
                c.button->setExplicitFocusOrder (focusOrder);
                if (juce::String (row.id) == "abSwitch")
                    presetBar.setExplicitFocusOrder (focusOrder - 1); // the preset bar sits before A/B
                break;
            }
            case panel_layout::Kind::readout:
                // Added at its row's place, so controls from later rows lie above it.
                addAndMakeVisible (grMeter);
                break;
            case panel_layout::Kind::menu:
                break; // the editor's own
        }
    }

    // The two without a place.
    buttonAttachments.push_back (std::make_unique<ButtonAttachment> (tree, PluginProcessor::paramSatPosBtn, satPosButton));
    buttonAttachments.push_back (std::make_unique<ButtonAttachment> (tree, PluginProcessor::pInfoDump, infoDumpButton));
    setUpButton (satPosButton, satPosLook);
    infoDumpButton.setClickingTogglesState (true);
    // These two stay out of the Tab order.
    for (auto* hidden : { &satPosButton, &infoDumpButton })
        hidden->setWantsKeyboardFocus (false);
    // Tab and Shift+Tab move through the panel's controls in reading order.
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
}

std::unique_ptr<juce::ComponentTraverser> PluginGUI::createKeyboardFocusTraverser()
{
    struct Traverser : juce::KeyboardFocusTraverser
    {
        explicit Traverser (juce::Component& owner) : panel (owner) {}

        std::vector<juce::Component*> getAllComponents (juce::Component* parent) override
        {
            auto all = juce::KeyboardFocusTraverser::getAllComponents (parent);
            // Labels are dropped so Tab never lands on a knob's text label.
            all.erase (std::remove_if (all.begin(), all.end(), [] (juce::Component* c) { return dynamic_cast<juce::Label*> (c) != nullptr; }),
                       all.end());
            return all;
        }
        juce::Component* getDefaultComponent (juce::Component* parent) override
        {
            const auto all = getAllComponents (parent);
            // The first component in the base traverser's order, or null when there is none.
            return all.empty() ? nullptr : all.front();
        }
        juce::Component* getNextComponent (juce::Component* current) override { return step (current, 1); }
        juce::Component* getPreviousComponent (juce::Component* current) override { return step (current, -1); }

        juce::Component* step (juce::Component* current, int by)
        {
            // The list always comes from the whole panel, so steps cross nested containers.
            const auto all = getAllComponents (&panel);
            if (all.empty())
                return nullptr;
            const auto at = std::find (all.begin(), all.end(), current);
            const int n = (int) all.size();
            // Steps wrap around. With 10 components, Tab from index 9 gives (9 + 1 + 10) % 10 = 0.
            // From a component not in the list, Tab goes to index 0 and Shift+Tab to (10 - 1 + 10)
            // % 10 = 9.
            const int index = at == all.end() ? (by > 0 ? -1 : n) : (int) (at - all.begin());
            return all[(size_t) ((index + by + n) % n)];
        }

        juce::Component& panel;
    };
    return std::make_unique<Traverser> (*this);
}

// Linear search by row id; null when no slider has that id.
PluginGUI::SliderControl* PluginGUI::findSlider (const char* id) noexcept
{
    for (auto& c : sliders)
        if (std::strcmp (c.row.id, id) == 0)
            return &c;
    return nullptr;
}

// Linear search by row id; null when no button has that id.
PluginGUI::ButtonControl* PluginGUI::findButton (const char* id) noexcept
{
    for (auto& c : buttons)
        if (std::strcmp (c.row.id, id) == 0)
            return &c;
    return nullptr;
}

PanelSlider& PluginGUI::slider (const char* id)
{
    auto* c = findSlider (id);
    jassert (c != nullptr);
    return *c->slider;
}

PanelButton& PluginGUI::button (const char* id)
{
    auto* c = findButton (id);
    jassert (c != nullptr);
    return *c->button;
}

LAFs::SliderLAF& PluginGUI::sliderLook (const char* id)
{
    auto* c = findSlider (id);
    // An unknown id falls back to plainLook without an assertion.
    return c != nullptr ? *c->look : plainLook;
}

LAFs::ButtonLAF& PluginGUI::buttonLook (const char* id)
{
    auto* c = findButton (id);
    jassert (c != nullptr);
    // In release builds an unknown id falls back to satPosLook.
    return c != nullptr ? *c->look : satPosLook;
}

void PluginGUI::setUpSlider (juce::Slider& s, S& look)
{
    s.addListener (this);
    s.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    s.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 50, 20);
    // Only a look with a picture is installed; otherwise the slider keeps the inherited look.
    if (look.getPicture() != nullptr)
        s.setLookAndFeel (&look);
    addAndMakeVisible (s);
}

void PluginGUI::setUpButton (juce::ToggleButton& b, B& look)
{
    b.setClickingTogglesState (true);
    b.setLookAndFeel (&look);
    addAndMakeVisible (b);
    b.addListener (this);
}

void PluginGUI::resized()
{
    // Each control's design rectangle is scaled to the current width and height through pixels.
    const float W = (float) getWidth(), H = (float) getHeight();
    using panel_layout::control;
    using panel_layout::pixels;

    for (auto& c : buttons)
    {
        c.button->setBounds (pixels (c.row.design, W, H));
        // Looks are sized after setBounds so they draw to the button's actual pixel size.
        c.look->setGeometry ((float) c.button->getWidth(), (float) c.button->getHeight());
    }
    for (auto& c : sliders)
    {
        auto& s = *c.slider;
        s.setBounds (pixels (c.row.design, W, H));
        c.look->setGeometry ((float) s.getWidth(), (float) s.getHeight(), panel_layout::centreDown (c.row.placement));
        if (c.row.placement == panel_layout::Placement::fader)
            s.setMouseDragSensitivity (juce::jmax (1, (int) (1.5f * (float) s.getWidth())));
    }
    presetBar.setBounds (pixels (panel_layout::presetBarDesign, W, H));
    meterPanel.setBounds (panel_layout::meterPanel (W, H));
    // The readout takes the rectangle of the layout row named gr.
    grMeter.setBounds (pixels (control ("gr").design, W, H));
}
