// The main panel: construction, attachments and layout.

#include "GUI.h"

#include <cstring>

PluginGUI::PluginGUI (PluginProcessor& p)
    : juce::AudioProcessorEditor (p),
      processor (p),
      presetBar (p),
      grMeter ([&p] { return p.getClipper().getGainReductionDb(); }),
      meterPanel (p, [this] (bool combined, Globals::MeasuringPoints point, Globals::LevelType type, int channel)
                  { return readLevel (combined, point, type, channel); })
{
    buildControls();
    setSize ((int) panel_layout::designWidth, (int) panel_layout::designHeight);

    // Shift-dragging one linked knob (IN drive) moves the other (main out) the other way, and back.
    for (auto& c : sliders)
    {
        if ((c.row.behaviour & panel_layout::linkedGain) == 0)
            continue;
        (linkedGains.first == nullptr ? linkedGains.first : linkedGains.second) = c.slider.get();
        c.slider->addListener (&linkedGains);
        c.slider->addMouseListener (&linkedGains, true);
    }
    linkedGains.addMouseListener (&linkedGains, false);

    buttonClicked (&button ("clipper"));
    buttonClicked (&button ("os"));

    button ("abSwitch").setToggleState (processor.abIndex.load() != 0, juce::dontSendNotification);
    buttonLook ("abCopy").changeImageOfLAF (processor.abIndex.load(), 0);
    checkTheStateOfRadiobuttons();

    addAndMakeVisible (presetBar);

    startTimer (2, 1000);
    addMouseListener (this, true);
}

PluginGUI::~PluginGUI()
{
    linkedGains.followerGesture.reset(); // ends a linked drag while its knobs are still there
    stopTimer (2);
    sliderAttachments.clear();
    buttonAttachments.clear();
    for (auto* c : getChildren())
        c->setLookAndFeel (nullptr);
}

void PluginGUI::buildControls()
{
    // Every control of the layout, made, attached to the parameter its row names and set up in
    // the row's order (the later ones on top); the gain-reduction readout goes in at its row.
    auto& tree = processor.getValueTreeState();
    addAndMakeVisible (meterPanel);
    for (const auto& row : panel_layout::controls())
    {
        switch (row.kind)
        {
            case panel_layout::Kind::knob:
            case panel_layout::Kind::valueBox:
            case panel_layout::Kind::selector:
            {
                auto& c = sliders.emplace_back (SliderControl { row, std::make_unique<S> (row), std::make_unique<juce::Slider> (row.parameter) });
                sliderAttachments.push_back (std::make_unique<SliderAttachment> (tree, row.parameter, *c.slider));
                setUpSlider (*c.slider, *c.look);
                break;
            }
            case panel_layout::Kind::button:
            {
                auto& c = buttons.emplace_back (ButtonControl { row, std::make_unique<B> (row), std::make_unique<juce::ToggleButton>() });
                if (row.parameter != nullptr)
                    buttonAttachments.push_back (std::make_unique<ButtonAttachment> (tree, row.parameter, *c.button));
                setUpButton (*c.button, *c.look);
                break;
            }
            case panel_layout::Kind::readout:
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
}

PluginGUI::SliderControl* PluginGUI::findSlider (const char* id) noexcept
{
    for (auto& c : sliders)
        if (std::strcmp (c.row.id, id) == 0)
            return &c;
    return nullptr;
}

PluginGUI::ButtonControl* PluginGUI::findButton (const char* id) noexcept
{
    for (auto& c : buttons)
        if (std::strcmp (c.row.id, id) == 0)
            return &c;
    return nullptr;
}

juce::Slider& PluginGUI::slider (const char* id)
{
    auto* c = findSlider (id);
    jassert (c != nullptr);
    return *c->slider;
}

juce::ToggleButton& PluginGUI::button (const char* id)
{
    auto* c = findButton (id);
    jassert (c != nullptr);
    return *c->button;
}

LAFs::SliderLAF& PluginGUI::sliderLook (const char* id)
{
    auto* c = findSlider (id);
    return c != nullptr ? *c->look : plainLook;
}

LAFs::ButtonLAF& PluginGUI::buttonLook (const char* id)
{
    auto* c = findButton (id);
    jassert (c != nullptr);
    return c != nullptr ? *c->look : satPosLook;
}

void PluginGUI::setUpSlider (juce::Slider& s, S& look)
{
    s.addListener (this);
    s.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    s.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 50, 20);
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
    const float W = (float) getWidth(), H = (float) getHeight();
    using panel_layout::control;
    using panel_layout::pixels;

    for (auto& c : buttons)
    {
        c.button->setBounds (pixels (c.row.design, W, H));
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
    grMeter.setBounds (pixels (control ("gr").design, W, H));
}
