// The main panel: construction, attachments and layout.

#include "GUI.h"

namespace
{
constexpr float designWidth = 514.0f, designHeight = 552.0f;
} // namespace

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

    auto& tree = processor.getValueTreeState();
    auto attachButton = [&] (const juce::String& id, juce::Button& b)
    { buttonAttachments.push_back (std::make_unique<ButtonAttachment> (tree, id, b)); };
    auto attachSlider = [&] (const juce::String& id, juce::Slider& s)
    { sliderAttachments.push_back (std::make_unique<SliderAttachment> (tree, id, s)); };
    using P = PluginProcessor;
    attachButton (P::pInfoDump, infoDumpButton);
    attachButton (P::pBypassBtn, bypassButton);
    attachButton (P::pPhaseBtn, phaseButton);
    attachButton (P::paramSweetButton, sweetButton);
    attachSlider (P::pOsTypeSlider, osTypeSlider);
    attachButton (P::paramDeltaButton, deltaButton);
    attachButton (P::pOsButton, osButton);
    attachButton (P::paramOomphButton, oomphButton);
    attachButton (P::paramPoomphButton, poomphButton);
    attachButton (P::paramO2Button, o2Button);
    attachButton (P::paramRoutSwitchButton, routeSwitchButton);
    attachButton (P::paramSatPosBtn, satPosButton);
    attachButton (P::paramModButton, modButton);
    attachSlider (P::paramSaturationSlider, saturationSlider);
    attachSlider (P::paramOomphSlider, oomphSlider);
    attachSlider (P::pOomphSmoothingSldr, oomphAttnSlider);
    attachSlider (P::paramPoomphSlider, poomphSlider);
    attachSlider (P::pPoomphSmoothingSldr, poomphAttnSlider);
    attachSlider (P::paramGainInSlider, gainInSlider);
    attachSlider (P::paramMixSlider, mixSlider);
    attachSlider (P::paramMainOutSlider, mainOutSlider);
    attachSlider (P::paramO2Slider, o2Slider);
    attachSlider (P::paramClipperSlider, clipperSlider);
    attachSlider (P::pSweetSlider, sweetSlider);
    attachButton (P::pClipperButton, clipperButton);
    attachSlider (P::pClipperOutGainSlider, clipperOutSlider);
    attachButton (P::pDualMonoBtn, dualMonoButton);
    attachSlider (P::pSweetFineSlider, sweetFineSlider);
    attachSlider (P::pKneeSlider, kneeSlider);

    addAndMakeVisible (meterPanel);
    setSize ((int) designWidth, (int) designHeight);

    for (auto* look : { &clipperLook, &clipperOutLook, &kneeLook })
        look->isValueBox = 1;
    clipperLook.reverseFrames = true;

    const std::pair<juce::Slider*, S*> sliders[] = {
        { &oomphAttnSlider, &oomphAttnLook }, { &oomphSlider, &oomphLook }, { &poomphAttnSlider, &poomphAttnLook },
        { &poomphSlider, &poomphLook }, { &sweetFineSlider, &sweetFineLook }, { &sweetSlider, &sweetLook },
        { &o2Slider, &o2Look }, { &mixSlider, &mixLook }, { &saturationSlider, &saturationLook },
        { &gainInSlider, &gainInLook }, { &mainOutSlider, &mainOutLook }, { &osTypeSlider, &osTypeLook },
        { &clipperSlider, &clipperLook } };
    for (auto [slider, look] : sliders)
        setUpSlider (*slider, *look);
    addAndMakeVisible (grMeter);
    setUpSlider (kneeSlider, kneeLook);
    setUpSlider (clipperOutSlider, clipperOutLook);

    const std::pair<juce::ToggleButton*, B*> buttons[] = {
        { &bypassButton, &bypassLook }, { &phaseButton, &phaseLook }, { &modButton, &modLook },
        { &abSwitchButton, &abSwitchLook }, { &abCopyButton, &abCopyLook }, { &oomphButton, &oomphSwitchLook },
        { &poomphButton, &poomphSwitchLook }, { &sweetButton, &sweetSwitchLook }, { &o2Button, &o2SwitchLook },
        { &routeSwitchButton, &routeSwitchLook }, { &satPosOutputButton, &satPosOutputLook },
        { &satPosInputButton, &satPosInputLook }, { &deltaButton, &deltaLook }, { &dualMonoButton, &dualMonoLook },
        { &osButton, &osSwitchLook }, { &clipperButton, &clipperSwitchLook }, { &storeSizeButton, &storeSizeLook },
        { &satPosButton, &satPosLook } };
    for (auto [button, look] : buttons)
        setUpButton (*button, *look);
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

juce::Rectangle<int> PluginGUI::scaled (float x, float y, float w, float h) const noexcept
{
    const float W = (float) getWidth(), H = (float) getHeight();
    return { (int) (x * W / designWidth), (int) (y * H / designHeight), (int) (w * W / designWidth), (int) (h * H / designHeight) };
}

void PluginGUI::placeButton (juce::ToggleButton& b, B& look, float x, float y, float w, float h)
{
    b.setBounds (scaled (x, y, w, h));
    look.setGeometry ((float) b.getWidth(), (float) b.getHeight());
}

void PluginGUI::setSliderPos (float W, float H, float x2, float y2, float w2, float h2, juce::Slider& s, S& look)
{
    s.setBounds ((int) (0.5f * x2 * W / designWidth), (int) (0.5f * y2 * H / designHeight),
                 (int) (0.5f * w2 * W / designWidth), (int) (0.5f * h2 * H / designHeight));
    const float w = (float) s.getWidth();
    const bool fader = isFader (s.getName());
    look.setGeometry (w, (float) s.getHeight(), centreFractionOf (s.getName(), look.getType()));
    if (fader)
        s.setMouseDragSensitivity (juce::jmax (1, (int) (1.5f * w)));
}

bool PluginGUI::isFader (const juce::String& name)
{
    using P = PluginProcessor;
    return name.equalsIgnoreCase (P::pOomphSmoothingSldr) || name.equalsIgnoreCase (P::pPoomphSmoothingSldr)
           || name.equalsIgnoreCase (P::paramO2Slider) || name.equalsIgnoreCase (P::pSweetFineSlider);
}

float PluginGUI::centreFractionOf (const juce::String& name, S::SliderTypes type)
{
    // Faders and the knobs with a value text below them sit above the middle of their area.
    if (isFader (name))
        return 0.45f;
    const bool raisedKnob = type == S::mainOutKnob || type == S::gainInKnob || type == S::oomphKnob || type == S::poomphKnob
                            || type == S::sweetKnob || type == S::mixKnob;
    return raisedKnob ? 0.39f : 0.5f;
}

void PluginGUI::resized()
{
    const float W = (float) getWidth(), H = (float) getHeight();

    placeButton (bypassButton, bypassLook, 1.5f, 2.5f, 30.0f, 19.0f);
    placeButton (phaseButton, phaseLook, 33.0f, 2.5f, 29.0f, 19.0f);
    placeButton (modButton, modLook, 65.0f, 2.5f, 32.5f, 19.0f);
    presetBar.setBounds (scaled (132.0f, 2.5f, 0.5f * PresetManagerGui::designWidth2x, 0.5f * PresetManagerGui::designHeight2x));
    placeButton (abSwitchButton, abSwitchLook, 392.5f, 2.5f, 48.0f, 19.0f);
    placeButton (abCopyButton, abCopyLook, 442.0f, 2.5f, 32.0f, 19.0f);

    setSliderPos (W, H, 19.0f, 93.0f, 88.0f, 240.0f, oomphAttnSlider, oomphAttnLook);
    setSliderPos (W, H, 91.0f, 126.0f, 133.0f, 175.0f, oomphSlider, oomphLook);
    placeButton (oomphButton, oomphSwitchLook, 99.5f, 124.5f, 39.0f, 39.0f);
    setSliderPos (W, H, 19.0f, 481.0f, 88.0f, 240.0f, poomphAttnSlider, poomphAttnLook);
    setSliderPos (W, H, 90.0f, 513.0f, 133.0f, 175.0f, poomphSlider, poomphLook);
    placeButton (poomphButton, poomphSwitchLook, 99.0f, 318.5f, 39.0f, 39.0f);

    setSliderPos (W, H, 934.0f, 92.0f, 88.0f, 240.0f, sweetFineSlider, sweetFineLook);
    setSliderPos (W, H, 815.0f, 126.0f, 133.0f, 175.0f, sweetSlider, sweetLook);
    placeButton (sweetButton, sweetSwitchLook, 387.5f, 124.5f, 39.0f, 39.0f);
    placeButton (o2Button, o2SwitchLook, 470.0f, 195.0f, 39.0f, 39.0f);
    setSliderPos (W, H, 934.0f, 479.0f, 88.0f, 240.0f, o2Slider, o2Look);
    setSliderPos (W, H, 814.0f, 513.0f, 134.0f, 175.0f, mixSlider, mixLook);
    placeButton (routeSwitchButton, routeSwitchLook, 420.5f, 350.5f, 42.0f, 14.0f);

    meterPanel.setBounds (scaled (148.0f, 82.5f, 225.0f, 285.0f));
    setSliderPos (W, H, 381.0f, 770.0f, 285.0f, 281.0f, saturationSlider, saturationLook);
    placeButton (satPosOutputButton, satPosOutputLook, 144.0f, 399.5f, 36.0f, 36.0f);
    placeButton (satPosInputButton, satPosInputLook, 339.0f, 399.5f, 36.0f, 36.0f);
    setSliderPos (W, H, 150.0f, 874.0f, 108.0f, 145.0f, gainInSlider, gainInLook);
    setSliderPos (W, H, 784.0f, 874.0f, 108.0f, 145.0f, mainOutSlider, mainOutLook);
    placeButton (deltaButton, deltaLook, 449.0f, 492.5f, 16.0f, 16.0f);

    placeButton (dualMonoButton, dualMonoLook, 1.5f, 530.0f, 30.0f, 19.0f);
    placeButton (osButton, osSwitchLook, 33.5f, 530.0f, 30.0f, 19.0f);
    setSliderPos (W, H, 131.0f, 1060.0f, 77.0f, 38.0f, osTypeSlider, osTypeLook);
    placeButton (clipperButton, clipperSwitchLook, 150.0f, 530.0f, 34.5f, 19.0f);
    setSliderPos (W, H, 372.0f, 1060.0f, 116.0f, 38.0f, clipperSlider, clipperLook);
    grMeter.setBounds (scaled (246.0f, 530.0f, 58.0f, 19.0f));
    setSliderPos (W, H, 612.0f, 1060.0f, 116.0f, 38.0f, kneeSlider, kneeLook);
    setSliderPos (W, H, 732.0f, 1060.0f, 116.0f, 38.0f, clipperOutSlider, clipperOutLook);
    placeButton (storeSizeButton, storeSizeLook, 477.5f, 535.0f, 32.5f, 15.0f);
}
