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
}

GridMeterGUI::~GridMeterGUI() = default;

float GridMeterGUI::averaged (int leftLevel, bool stereo) const noexcept
{
    const float left = processor.getLevelValue (leftLevel);
    return stereo ? (left + processor.getLevelValue (leftLevel + 1)) / 2.0f : left;
}

float GridMeterGUI::slowRms (bool output) const noexcept
{
    return averaged (output ? 10 : 8, processor.getTotalNumInputChannels() >= 2);
}

void GridMeterGUI::setUnderneath (std::function<void (juce::Graphics&)> paintUnderneath)
{
    underneath = std::move (paintUnderneath);
    backdrops = {};
    setOpaque (underneath != nullptr);
    repaint();
}

const juce::Image& GridMeterGUI::backdropFor (bool lit, float scale)
{
    const int width = juce::roundToInt ((float) getWidth() * scale), height = juce::roundToInt ((float) getHeight() * scale);
    if (scale != backdropScale)
    {
        backdrops = {};
        backdropScale = scale;
    }
    auto& backdrop = backdrops[lit ? 1 : 0];
    if (backdrop.getWidth() != width || backdrop.getHeight() != height)
    {
        backdrop = juce::Image (juce::Image::RGB, juce::jmax (1, width), juce::jmax (1, height), true);
        juce::Graphics g (backdrop);
        g.addTransform (juce::AffineTransform::scale (scale));
        {
            const juce::Graphics::ScopedSaveState state (g);
            underneath (g);
        }
        const auto picture = pictureArea().toFloat();
        if (lit && litFaceImage.isValid())
            litFaceLook.draw (g, litFaceImage, picture);
        else if (faceImage.isValid())
            faceLook.draw (g, faceImage, picture);
    }
    return backdrop;
}

void GridMeterGUI::resized()
{
    backdrops = {};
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
    if (timerID == 0)
        tick (juce::Time::getMillisecondCounterHiRes());
}

const std::array<juce::Point<int>, 9> GridMeterGUI::cellOrigins { { { 225, 10 }, { 20, 9 }, { 422, 9 }, { 20, 465 }, { 20, 485 },
                                                                    { 20, 525 }, { 422, 465 }, { 422, 485 }, { 422, 525 } } };

std::array<double, 9> GridMeterGUI::shownValues() const noexcept
{
    return { loudnessShown,
             juce::jmax (readouts[4], readouts[5]), juce::jmax (readouts[6], readouts[7]),
             readouts[0], readouts[1], juce::jmax (readouts[0], readouts[1]),
             readouts[2], readouts[3], juce::jmax (readouts[2], readouts[3]) };
}

void GridMeterGUI::tick (double nowMs)
{
    // The lamp reaches a new target at the next tick.
    lampSmoother.skip ((int) processor.getPreparedSampleRate());
    inputMeter.update (nowMs);
    outputMeter.update (nowMs);

    const std::array<std::tuple<Point, Type, int>, 8> polled { {
        { Point::Input, Type::RMS, 0 }, { Point::Input, Type::RMS, 1 }, { Point::Output, Type::RMS, 0 }, { Point::Output, Type::RMS, 1 },
        { Point::Input, Type::Peak, 0 }, { Point::Input, Type::Peak, 1 }, { Point::Output, Type::Peak, 0 }, { Point::Output, Type::Peak, 1 } } };
    for (size_t i = 0; i < polled.size(); ++i)
    {
        const auto [point, type, channel] = polled[i];
        readouts[i] = levelAccessor (false, point, type, channel);
    }

    // Loudness: the mean of the values read in each 0.4 s window.
    if (loudnessWindowStart < 0.0)
        loudnessWindowStart = nowMs;
    loudnessSum += processor.getWindowLoudness();
    ++loudnessCount;
    if (nowMs - loudnessWindowStart >= loudnessWindowMs)
    {
        loudnessShown = loudnessSum / (float) loudnessCount;
        loudnessSum = 0.0f;
        loudnessCount = 0;
        loudnessWindowStart = nowMs;
    }

    // A readout is repainted when its text changes; the changed cells of each group (the top
    // row, the input's column, the output's column) in one piece, as each piece is a trip to the
    // display server.
    const auto values = shownValues();
    std::array<juce::Rectangle<int>, 3> groups;
    for (size_t i = 0; i < values.size(); ++i)
    {
        const juce::String text (values[i], 1);
        if (text != shownTexts[i])
        {
            shownTexts[i] = text;
            auto& group = groups[i < 3 ? 0 : (i < 6 ? 1 : 2)];
            const auto cell = cellArea (cellOrigins[i].x, cellOrigins[i].y);
            group = group.getUnion (cell);
        }
    }
    for (const auto& group : groups)
        if (! group.isEmpty())
            repaint (group);

    // The lamp glows with the output: fully at -6 dB, the hot glow on top towards 0 dB. It is
    // repainted when its glow's strength changes by a step the renderer shows.
    const float v = juce::jlimit (-60.0f, 0.0f, slowRms (true));
    lampLevel = (v + 60.0f) / 60.0f;
    if (lampLevel != lampSmoother.getTargetValue())
        lampSmoother.setTargetValue (lampLevel);
    const auto glow = glowFor (lampSmoother.getCurrentValue());
    const int alpha = juce::jlimit (0, 255, juce::roundToInt (255.0f * glow.overlayOpacity));
    if (glow.fullGlowBelow != fullGlow || alpha != glowAlpha)
    {
        fullGlow = glow.fullGlowBelow;
        glowAlpha = alpha;
        repaint (pictureArea().expanded (1));
    }
}

GridMeterGUI::Glow GridMeterGUI::glowFor (float level) noexcept
{
    if (level < 0.9f)
        return { false, juce::jmin (1.0f, level / 0.9f) };
    return { true, juce::jmin (1.0f, (level - 0.9f) / 0.1f) };
}

juce::Rectangle<int> GridMeterGUI::cellArea (int x, int y) const noexcept
{
    const float W = (float) getWidth(), H = (float) getHeight();
    return { (int) ((float) x * W / 514.0f), (int) ((float) y * H / 552.0f), (int) (70.0f * W / 514.0f), (int) (20.0f * H / 552.0f) };
}

juce::Rectangle<int> GridMeterGUI::pictureArea() const noexcept
{
    const int W = getWidth(), H = getHeight();
    return { (int) ((float) (96 * W) / designWidth), (int) ((float) (50 * H) / designHeight), (int) ((float) (258 * W) / designWidth),
             (int) ((float) (412 * H) / designHeight) };
}

void GridMeterGUI::printFittedText (juce::Graphics& g, double value, int x, int y)
{
    const auto cell = cellArea (x, y);
    if (! g.clipRegionIntersects (cell))
        return;
    g.setColour (juce::Colours::yellow.withBrightness (0.96f));
    g.setFont (readoutFont);
    g.drawFittedText (juce::String (value, 1), cell, juce::Justification::centred, 1, 0.0f);
}

void GridMeterGUI::paint (juce::Graphics& g)
{
    const auto picture = pictureArea().toFloat();
    if (underneath != nullptr)
    {
        // The window's background with the lamp's face over it, copied.
        const float scale = juce::jmax (0.01f, g.getInternalContext().getPhysicalPixelScaleFactor());
        g.drawImageTransformed (backdropFor (fullGlow, scale), juce::AffineTransform::scale (1.0f / scale));
    }

    const auto values = shownValues();
    for (size_t i = 0; i < values.size(); ++i)
        printFittedText (g, values[i], cellOrigins[i].x, cellOrigins[i].y);

    if (! g.clipRegionIntersects (picture.getSmallestIntegerContainer()))
        return;
    if (underneath == nullptr)
    {
        if (fullGlow && litFaceImage.isValid())
            litFaceLook.draw (g, litFaceImage, picture);
        else if (faceImage.isValid())
            faceLook.draw (g, faceImage, picture);
    }
    overlayImage = fullGlow ? hotGlowImage : glowImage;
    if (overlayImage.isValid() && glowAlpha > 0)
    {
        g.setOpacity ((float) glowAlpha / 255.0f);
        overlayLook.draw (g, overlayImage, picture);
        g.setOpacity (1.0f);
    }
}
