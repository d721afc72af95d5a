#pragma once

// The meter panel in the middle of the window: input and output bar meters, nine readouts (peak,
// RMS per channel and their maximum, loudness averaged over 20 paints) and the lamp picture whose
// green glow follows the output level. It reads what the processor publishes, from its timers.

#include "GridMeter.h"
#include "looks/PrescaledImage.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>

class GridMeterGUI : public juce::AudioProcessorEditor,
                     public juce::MultiTimer,
                     public juce::Button::Listener
{
public:
    using LevelAccessor = std::function<float (bool, Globals::MeasuringPoints, Globals::LevelType, int)>;

    GridMeterGUI (PluginProcessor&, LevelAccessor&& levelAccessor);
    ~GridMeterGUI() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback (int timerID) override;
    void buttonClicked (juce::Button*) override {}

    // One readout: the value with one decimal place, fitted into a 70 x 20 cell of a 514 x 552
    // grid laid over the panel.
    void printFittedText (juce::Graphics&, double value, int x, int y);

    float getLampLevel() const noexcept { return lampLevel; }
    float getLampDrawn() const noexcept { return lampSmoother.getCurrentValue(); }
    float getLoudnessShown() const noexcept { return loudnessShown; }
    Gui::GridMeter& getInputMeter() noexcept { return inputMeter; }
    Gui::GridMeter& getOutputMeter() noexcept { return outputMeter; }

    // Which glow the lamp shows and how strongly, for a drawn lamp level.
    struct Glow { bool fullGlowBelow; float overlayOpacity; };
    static Glow glowFor (float lampLevel) noexcept;

private:
    float averaged (int leftLevel, bool stereo) const noexcept;
    float slowRms (bool output) const noexcept;

    float loudnessSum = 0.0f;
    int loudnessCount = 0;
    float loudnessShown = -100.0f;
    std::array<float, 8> readouts;
    PluginProcessor& processor;
    Gui::GridMeter inputMeter, outputMeter;
    const float designWidth = 450.0f, designHeight = 570.0f;
    juce::Font font { 9.0f };
    juce::Font readoutFont { 9.0f }; // `font` at the readouts' height, set on resizing
    float lampLevel = 0.0f;
    juce::Image faceImage, glowImage, hotGlowImage, overlayImage;
    juce::Image litFaceImage; // the face with the full glow over it, composed once
    LAFs::PrescaledImage faceLook, litFaceLook, overlayLook;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> lampSmoother;
    LevelAccessor levelAccessor;
};
