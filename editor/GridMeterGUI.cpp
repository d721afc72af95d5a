#include "GridMeterGUI.h"

#include "resources/ImageCatalogue.h"

namespace
{
using Point = Globals::MeasuringPoints;
using Type = Globals::LevelType;
} // namespace

GridMeterGUI::GridMeterGUI (PluginProcessor& p, LevelAccessor&& accessor)
    : juce::AudioProcessorEditor (p),
      processor (p),
      inputMeter ([this] { return slowRms (false); }, [this] { return averaged (4, processor.getMainBusNumInputChannels() >= 2); }),
      outputMeter ([this] { return slowRms (true); }, [this] { return averaged (6, processor.getMainBusNumInputChannels() >= 2); }),
      faceImage (ImageCatalogue::load ("meterCanUnlit_png")),
      glowImage (ImageCatalogue::load ("meterCanGlow_png")),
      hotGlowImage (ImageCatalogue::load ("meterCanGlowBright_png")),
      levelAccessor (std::move (accessor))
{
    if (faceImage.isValid() && glowImage.isValid())
    {
        litFaceImage = faceImage.createCopy();
        juce::Graphics g (litFaceImage);
        g.drawImage (glowImage, litFaceImage.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    }
    readouts.fill (-100.0f);
    lampSmoother.reset ((int) std::floor (juce::jmax (0.0, processor.getSampleRate())));
    lampSmoother.setCurrentAndTargetValue (0.0f);
    addAndMakeVisible (inputMeter);
    addAndMakeVisible (outputMeter);
    setInterceptsMouseClicks (false, true);
    startTimer (0, 30);
    startTimer (8, 500);
}

GridMeterGUI::~GridMeterGUI()
{
    stopTimer (0);
    stopTimer (8);
}

float GridMeterGUI::averaged (int leftLevel, bool stereo) const noexcept
{
    const float left = processor.getLevelValue (leftLevel);
    return stereo ? (left + processor.getLevelValue (leftLevel + 1)) / 2.0f : left;
}

float GridMeterGUI::slowRms (bool output) const noexcept
{
    return averaged (output ? 10 : 8, processor.getTotalNumInputChannels() >= 2);
}

void GridMeterGUI::resized()
{
    const int W = getWidth(), H = getHeight();
    auto scaled = [&] (int x, int y, int w, int h)
    {
        return juce::Rectangle<int> ((int) ((float) (x * W) / designWidth), (int) ((float) (y * H) / designHeight),
                                     (int) ((float) (w * W) / designWidth), (int) ((float) (h * H) / designHeight));
    };
    readoutFont = font.withHeight ((float) (int) (20.0f * (float) H / 552.0f));
    inputMeter.setBounds (scaled (15, 85, 46, 370));
    outputMeter.setBounds (scaled (389, 85, 46, 370));
}

void GridMeterGUI::timerCallback (int timerID)
{
    // The lamp reaches a new target at the next tick.
    lampSmoother.skip ((int) processor.getPreparedSampleRate());
    if (timerID != 0)
        return;

    const std::array<std::tuple<Point, Type, int>, 8> polled { {
        { Point::Input, Type::RMS, 0 }, { Point::Input, Type::RMS, 1 }, { Point::Output, Type::RMS, 0 }, { Point::Output, Type::RMS, 1 },
        { Point::Input, Type::Peak, 0 }, { Point::Input, Type::Peak, 1 }, { Point::Output, Type::Peak, 0 }, { Point::Output, Type::Peak, 1 } } };

    bool changed = false;
    for (size_t i = 0; i < polled.size(); ++i)
    {
        const auto [point, type, channel] = polled[i];
        const float v = levelAccessor (false, point, type, channel);
        if (v != readouts[i] || (i == 0 && v > -60.0f))
        {
            readouts[i] = v;
            changed = true;
        }
    }
    if (changed)
        repaint();
}

GridMeterGUI::Glow GridMeterGUI::glowFor (float level) noexcept
{
    if (level < 0.9f)
        return { false, juce::jmin (1.0f, level / 0.9f) };
    return { true, juce::jmin (1.0f, (level - 0.9f) / 0.1f) };
}

void GridMeterGUI::printFittedText (juce::Graphics& g, double value, int x, int y)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    const juce::Rectangle<int> cell ((int) ((float) x * W / 514.0f), (int) ((float) y * H / 552.0f),
                                     (int) (70.0f * W / 514.0f), (int) (20.0f * H / 552.0f));
    if (! g.clipRegionIntersects (cell))
        return;
    g.setColour (juce::Colours::yellow.withBrightness (0.96f));
    g.setFont (readoutFont);
    g.drawFittedText (juce::String (value, 1), cell, juce::Justification::centred, 1, 0.0f);
}

void GridMeterGUI::paint (juce::Graphics& g)
{
    // Loudness, averaged over 20 paints.
    loudnessSum += processor.getWindowLoudness();
    if (++loudnessCount >= 20)
    {
        loudnessShown = loudnessSum / 20.0f;
        loudnessSum = 0.0f;
        loudnessCount = 0;
    }
    printFittedText (g, loudnessShown, 225, 10);

    printFittedText (g, juce::jmax (readouts[4], readouts[5]), 20, 9);
    printFittedText (g, juce::jmax (readouts[6], readouts[7]), 422, 9);
    printFittedText (g, readouts[0], 20, 465);
    printFittedText (g, readouts[1], 20, 485);
    printFittedText (g, juce::jmax (readouts[0], readouts[1]), 20, 525);
    printFittedText (g, readouts[2], 422, 465);
    printFittedText (g, readouts[3], 422, 485);
    printFittedText (g, juce::jmax (readouts[2], readouts[3]), 422, 525);

    const int W = getWidth(), H = getHeight();
    const juce::Rectangle<float> picture ((float) (int) ((float) (96 * W) / designWidth), (float) (int) ((float) (50 * H) / designHeight),
                                          (float) (int) ((float) (258 * W) / designWidth), (float) (int) ((float) (412 * H) / designHeight));

    // The lamp glows with the output: fully at -6 dB, the hot glow on top towards 0 dB.
    const float v = juce::jlimit (-60.0f, 0.0f, slowRms (true));
    lampLevel = (v + 60.0f) / 60.0f;
    if (lampLevel != lampSmoother.getTargetValue())
        lampSmoother.setTargetValue (lampLevel);
    const auto glow = glowFor (lampSmoother.getCurrentValue());
    if (glow.fullGlowBelow && litFaceImage.isValid())
        litFaceLook.draw (g, litFaceImage, picture);
    else if (faceImage.isValid())
        faceLook.draw (g, faceImage, picture);
    overlayImage = glow.fullGlowBelow ? hotGlowImage : glowImage;
    if (overlayImage.isValid() && glow.overlayOpacity > 0.0f)
    {
        g.setOpacity (glow.overlayOpacity);
        overlayLook.draw (g, overlayImage, picture);
        g.setOpacity (1.0f);
    }
}
