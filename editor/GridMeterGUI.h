#pragma once

// The meter panel in the middle of the window: input and output bar meters, nine readouts (peak,
// RMS per channel and their maximum, loudness averaged over 0.4 s) and the lamp picture whose
// green glow follows the output level. On the main panel's 30 ms tick it reads what the processor
// publishes and repaints only what then looks different: a readout whose text changed, a bar
// whose frame changed, the lamp when its glow's strength changed. It has no timer of its own:
// every wake-up of an idle editor costs, so the panel's one timer drives every display.

#include "ClickableReadout.h"
#include "GlowFrame.h"
#include "GridMeter.h"
#include "looks/PrescaledImage.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>

class GridMeterGUI : public juce::AudioProcessorEditor,
                     public juce::Button::Listener
{
public:
    using LevelAccessor = std::function<float (bool, Globals::MeasuringPoints, Globals::LevelType, int)>;

    GridMeterGUI (PluginProcessor&, LevelAccessor&& levelAccessor);
    ~GridMeterGUI() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override {}

    // What the panel's 30 ms tick has the meters do, at `nowMs` (any steady millisecond clock):
    // read every value, move the bars, the lamp and the loudness average on, and repaint what
    // changed. timerCallback (0) does it now.
    void tick (double nowMs);
    void timerCallback (int timerID);

    // What lies under the panel (the window's background), painted in the panel's coordinates.
    // With it the panel is opaque: it keeps that background with the lamp's face over it in one
    // picture (lit and unlit), so a repaint copies pixels instead of blending three layers.
    // Editors that paint the same picture under the panel pass the same `sharedName`: their kept
    // pictures, alike at a given size, are then held once in the process.
    void setUnderneath (std::function<void (juce::Graphics&)> paintUnderneath, const juce::String& sharedName = {});

    // A readout's text for a value: one decimal place, correctly rounded, as the framework's
    // String (value, 1) writes it, in any locale, without a stream (this runs on every tick).
    // Values at or below silenceBelowDb read "-inf".
    static std::array<char, 32> readoutText (double value) noexcept;
    static constexpr double silenceBelowDb = -100.0;
    // One readout (its number in the layout's list of readouts): its text, fitted into its cell.
    void printFittedText (juce::Graphics&, const juce::String& text, size_t readout);

    // The loudness readout as a button: a click matches the output's loudness to the input's.
    ClickableReadout& getLoudnessReadout() noexcept { return loudnessReadout; }

    float getLampLevel() const noexcept { return lampLevel; }
    float getLampDrawn() const noexcept { return lampSmoother.getCurrentValue(); }
    // The lamp's glow as painted: the overlay's strength in 1/255 steps, as the renderer draws it.
    int getGlowAlpha() const noexcept { return glowAlpha; }
    // How far, in 1/255 levels, a pixel of the face moves between no glow and the full glow, and
    // between the full glow and the full hot glow: a change of the overlay's strength by k/255
    // moves no pixel by more than k times this over 255.
    int getGlowSpan (bool hot) const noexcept { return glowSpan[hot ? 1 : 0]; }
    float getLoudnessShown() const noexcept { return loudnessShown; }
    Gui::GridMeter& getInputMeter() noexcept { return inputMeter; }
    Gui::GridMeter& getOutputMeter() noexcept { return outputMeter; }

    // Which glow the lamp shows and how strongly, for a drawn lamp level.
    struct Glow { bool fullGlowBelow; float overlayOpacity; };
    static Glow glowFor (float lampLevel) noexcept;

private:
    float averaged (int leftLevel, bool stereo) const noexcept;
    float slowRms (bool output) const noexcept;
    juce::Rectangle<int> cellArea (size_t readout) const noexcept;
    juce::Rectangle<int> pictureArea() const noexcept;
    // The nine readouts' values, in the layout's order of readouts.
    std::array<double, 9> shownValues() const noexcept;

    // The loudness, averaged over windows of this length.
    static constexpr double loudnessWindowMs = 400.0;
    float loudnessSum = 0.0f;
    int loudnessCount = 0;
    double loudnessWindowStart = -1.0;
    float loudnessShown = -100.0f;
    ClickableReadout loudnessReadout { "Loudness",
                                       "Output loudness over the last 6 s (LUFS). Click: Match Output Loudness, "
                                       "OUT moves until the output is as loud as the input" };
    std::array<float, 8> readouts;
    std::array<juce::String, 9> shownTexts; // the texts last painted, or to be painted
    std::array<double, 9> textValues {};    // the values they show
    // Takes the readout's value; whether its text changed.
    bool showText (size_t readout, double value);
    bool fullGlow = false;
    int glowAlpha = 0;
    std::array<int, 2> glowSpan { 255, 255 };
    bool glowChangeShows (int alpha) const noexcept;
    PluginProcessor& processor;
    Gui::GridMeter inputMeter, outputMeter;
    juce::Font font { 9.0f };
    juce::Font readoutFont { 9.0f }; // `font` at the readouts' height, set on resizing
    float lampLevel = 0.0f;
    juce::Image faceImage, glowImage, hotGlowImage, overlayImage;
    juce::Image litFaceImage; // the face with the full glow over it, composed once
    LAFs::PrescaledImage faceLook, litFaceLook, overlayLook;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> lampSmoother;
    std::function<void (juce::Graphics&)> underneath;
    juce::String underneathName;
    std::array<juce::Image, 2> backdrops; // unlit, lit, in device pixels; made when first needed
    juce::Image makeBackdrop (bool lit, float scale, int width, int height);
    float backdropScale = 0.0f;
    const juce::Image& backdropFor (bool lit, float scale);
    // The lamp's face with the glow over it (the glow and the hot glow), at the backdrops' scale;
    // made when first needed.
    std::array<GlowFrame, 2> glowFrames;
    void forgetBackdrops();
    // The pixels a merge of two repainted areas may add (DirtyAreas), in the panel's units.
    int mergeAllowance() const noexcept;
    // Where the glow lands in device pixels at that scale.
    juce::Rectangle<int> glowDeviceArea (float scale) const noexcept;
    // The kept background and lamp, and the glow over them; whether the glow was drawn.
    bool paintKeptPictures (juce::Graphics&);
    LevelAccessor levelAccessor;
};
