// The main panel: construction, attachments and layout.

#include "GUI.h"

PluginGUI::PluginGUI (PluginProcessor& p)
    : juce::AudioProcessorEditor (p),
      processor (p),
      presetBar (p),
      grMeter ([&p] { return p.getClipper().getGainReductionDb(); }),
      meterPanel (p, [this] (bool combined, Globals::MeasuringPoints point, Globals::LevelType type, int channel)
                  { return readLevel (combined, point, type, channel); })
{
    // Shift-dragging IN drive moves main out the other way, and back.
    linkedGains.first = &gainInSlider;
    linkedGains.second = &mainOutSlider;
    for (auto* knob : { &gainInSlider, &mainOutSlider })
    {
        knob->addListener (&linkedGains);
        knob->addMouseListener (&linkedGains, true);
    }
    linkedGains.addMouseListener (&linkedGains, false);

    // Each control with its look and its row in the layout; set up in this order (the later
    // ones on top), the gain-reduction box before the knee and clip-out boxes.
    placedSliders = { { "oomphAttn", &oomphAttnSlider, &oomphAttnLook }, { "oomph", &oomphSlider, &oomphLook },
                      { "poomphAttn", &poomphAttnSlider, &poomphAttnLook }, { "poomph", &poomphSlider, &poomphLook },
                      { "sweetFine", &sweetFineSlider, &sweetFineLook }, { "sweet", &sweetSlider, &sweetLook },
                      { "o2", &o2Slider, &o2Look }, { "mix", &mixSlider, &mixLook },
                      { "saturation", &saturationSlider, &saturationLook }, { "gainIn", &gainInSlider, &gainInLook },
                      { "mainOut", &mainOutSlider, &mainOutLook }, { "osType", &osTypeSlider, &osTypeLook },
                      { "clipperBox", &clipperSlider, &clipperLook }, { "knee", &kneeSlider, &kneeLook },
                      { "clipOut", &clipperOutSlider, &clipperOutLook } };
    placedButtons = { { "bypass", &bypassButton, &bypassLook }, { "phase", &phaseButton, &phaseLook }, { "mod", &modButton, &modLook },
                      { "abSwitch", &abSwitchButton, &abSwitchLook }, { "abCopy", &abCopyButton, &abCopyLook },
                      { "oomphSwitch", &oomphButton, &oomphSwitchLook }, { "poomphSwitch", &poomphButton, &poomphSwitchLook },
                      { "sweetSwitch", &sweetButton, &sweetSwitchLook }, { "o2Switch", &o2Button, &o2SwitchLook },
                      { "route", &routeSwitchButton, &routeSwitchLook }, { "satOutput", &satPosOutputButton, &satPosOutputLook },
                      { "satInput", &satPosInputButton, &satPosInputLook }, { "delta", &deltaButton, &deltaLook },
                      { "dualMono", &dualMonoButton, &dualMonoLook }, { "os", &osButton, &osSwitchLook },
                      { "clipper", &clipperButton, &clipperSwitchLook }, { "storeSize", &storeSizeButton, &storeSizeLook } };

    // Each placed control attached to the parameter its layout row names; then the two that
    // have no place: the hidden button behind the saturation-position pair, and the info dump.
    auto& tree = processor.getValueTreeState();
    for (const auto& placed : placedSliders)
        if (const auto* id = panel_layout::control (placed.id).parameter)
            sliderAttachments.push_back (std::make_unique<SliderAttachment> (tree, id, *placed.slider));
    for (const auto& placed : placedButtons)
        if (const auto* id = panel_layout::control (placed.id).parameter)
            buttonAttachments.push_back (std::make_unique<ButtonAttachment> (tree, id, *placed.button));
    buttonAttachments.push_back (std::make_unique<ButtonAttachment> (tree, PluginProcessor::paramSatPosBtn, satPosButton));
    buttonAttachments.push_back (std::make_unique<ButtonAttachment> (tree, PluginProcessor::pInfoDump, infoDumpButton));

    addAndMakeVisible (meterPanel);
    setSize ((int) panel_layout::designWidth, (int) panel_layout::designHeight);

    for (auto* look : { &clipperLook, &clipperOutLook, &kneeLook })
        look->isValueBox = 1;
    clipperLook.reverseFrames = true;

    for (const auto& placed : placedSliders)
    {
        if (placed.slider == &kneeSlider)
            addAndMakeVisible (grMeter);
        setUpSlider (*placed.slider, *placed.look);
    }

    for (const auto& placed : placedButtons)
        setUpButton (*placed.button, *placed.look);
    // The hidden button behind the radio pair: a look, no place.
    setUpButton (satPosButton, satPosLook);
    infoDumpButton.setClickingTogglesState (true);

    buttonClicked (&clipperButton);
    buttonClicked (&osButton);

    abSwitchButton.setToggleState (processor.abIndex.load() != 0, juce::dontSendNotification);
    abCopyLook.changeImageOfLAF ((B::ButtonTypes) processor.abIndex.load(), 0);
    checkTheStateOfRadiobuttons();

    addAndMakeVisible (presetBar);

    startTimer (2, 1000);
    addMouseListener (this, true);
}

PluginGUI::~PluginGUI()
{
    stopTimer (2);
    sliderAttachments.clear();
    buttonAttachments.clear();
    for (auto* c : getChildren())
        c->setLookAndFeel (nullptr);
}

void PluginGUI::setUpSlider (juce::Slider& s, S& look)
{
    s.addListener (this);
    s.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    s.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 50, 20);
    if (look.getType() != S::plainSlider)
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

    for (const auto& placed : placedButtons)
    {
        placed.button->setBounds (pixels (control (placed.id).design, W, H));
        placed.look->setGeometry ((float) placed.button->getWidth(), (float) placed.button->getHeight());
    }
    for (const auto& placed : placedSliders)
    {
        const auto& row = control (placed.id);
        auto& s = *placed.slider;
        s.setBounds (pixels (row.design, W, H));
        placed.look->setGeometry ((float) s.getWidth(), (float) s.getHeight(), panel_layout::centreDown (row.placement));
        if (row.placement == panel_layout::Placement::fader)
            s.setMouseDragSensitivity (juce::jmax (1, (int) (1.5f * (float) s.getWidth())));
    }
    presetBar.setBounds (pixels (panel_layout::presetBarDesign, W, H));
    meterPanel.setBounds (panel_layout::meterPanel (W, H));
    grMeter.setBounds (pixels (control ("gr").design, W, H));
}
