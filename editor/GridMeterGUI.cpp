#include "GridMeterGUI.h"

#include "DirtyAreas.h"
#include "SharedPictures.h"
#include "looks/PanelLayout.h"
#include "resources/ImageCatalogue.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

namespace
{
using Point = Globals::MeasuringPoints;
using Type = Globals::LevelType;

// The largest difference of any channel of any pixel between two pictures of one size, as they
// show over the same background. Over black a pixel shows its premultiplied colour c, over white
// c + 255 - alpha; over any other background it shows a mix of the two, so those two bound every
// difference. (Compared unpremultiplied, a nearly transparent pixel at the picture's rounded edge
// would count as a difference of up to 255 that no one can see.)
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    const auto first = a.convertedToFormat (juce::Image::ARGB), second = b.convertedToFormat (juce::Image::ARGB);
    const juce::Image::BitmapData p (first, juce::Image::BitmapData::readOnly), q (second, juce::Image::BitmapData::readOnly);
    int largest = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
        {
            const auto& u = *reinterpret_cast<const juce::PixelARGB*> (p.getPixelPointer (x, y));
            const auto& v = *reinterpret_cast<const juce::PixelARGB*> (q.getPixelPointer (x, y));
            const int alphas = (int) u.getAlpha() - (int) v.getAlpha();
            for (const auto& [c, d] : { std::pair { u.getRed(), v.getRed() }, { u.getGreen(), v.getGreen() }, { u.getBlue(), v.getBlue() } })
                largest = std::max ({ largest, std::abs ((int) c - (int) d), std::abs ((int) c - (int) d - alphas) });
        }
    return largest;
}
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
        // One for every editor in the process.
        litFaceImage = SharedPictures::get ("lamp face lit", [this]
        {
            auto lit = faceImage.createCopy();
            juce::Graphics g (lit);
            g.drawImage (glowImage, lit.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
            return lit;
        });
    }
    if (litFaceImage.isValid() && hotGlowImage.isValid())
    {
        // The artwork is fixed: measured once in the process.
        static const auto spans = [this]
        {
            auto hotFace = litFaceImage.createCopy();
            {
                juce::Graphics g (hotFace);
                g.drawImage (hotGlowImage, hotFace.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
            }
            return std::array<int, 2> { juce::jmax (1, largestDifference (faceImage, litFaceImage)),
                                        juce::jmax (1, largestDifference (litFaceImage, hotFace)) };
        }();
        glowSpan = spans;
    }
    readouts.fill (-100.0f);
    const auto values = shownValues();
    for (size_t i = 0; i < values.size(); ++i)
        showText (i, values[i]);
    lampSmoother.reset ((int) std::floor (juce::jmax (0.0, processor.getSampleRate())));
    lampSmoother.setCurrentAndTargetValue (0.0f);
    addAndMakeVisible (inputMeter);
    addAndMakeVisible (outputMeter);
    addAndMakeVisible (loudnessReadout);
    setInterceptsMouseClicks (false, true);
}

GridMeterGUI::~GridMeterGUI()
{
    forgetBackdrops();
    litFaceImage = {};
    SharedPictures::release();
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

void GridMeterGUI::setUnderneath (std::function<void (juce::Graphics&)> paintUnderneath, const juce::String& sharedName)
{
    underneath = std::move (paintUnderneath);
    underneathName = underneath != nullptr ? sharedName : juce::String();
    forgetBackdrops();
    setOpaque (underneath != nullptr);
    repaint();
}

const juce::Image& GridMeterGUI::backdropFor (bool lit, float scale)
{
    const int width = juce::roundToInt ((float) getWidth() * scale), height = juce::roundToInt ((float) getHeight() * scale);
    if (scale != backdropScale)
    {
        forgetBackdrops();
        backdropScale = scale;
    }
    auto& backdrop = backdrops[lit ? 1 : 0];
    if (backdrop.getWidth() != juce::jmax (1, width) || backdrop.getHeight() != juce::jmax (1, height))
    {
        if (underneathName.isEmpty())
            backdrop = makeBackdrop (lit, scale, width, height);
        else
        {
            // Alike wherever the panel sits alike in a window of the same size.
            const auto* top = getTopLevelComponent();
            const auto where = top->getLocalArea (this, getLocalBounds());
            const auto name = underneathName + (lit ? " lit " : " unlit ") + juce::String (scale) + " " + where.toString() + " in "
                              + juce::String (top->getWidth()) + "x" + juce::String (top->getHeight());
            backdrop = SharedPictures::get (name, [&] { return makeBackdrop (lit, scale, width, height); });
        }
    }
    return backdrop;
}

juce::Image GridMeterGUI::makeBackdrop (bool lit, float scale, int width, int height)
{
    juce::Image backdrop (juce::Image::RGB, juce::jmax (1, width), juce::jmax (1, height), true);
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
    // The backdrop holds the face from now on.
    litFaceLook.forget();
    faceLook.forget();
    return backdrop;
}

void GridMeterGUI::forgetBackdrops()
{
    backdrops = {};
    for (auto& frame : glowFrames)
        frame.forget();
}

void GridMeterGUI::resized()
{
    forgetBackdrops();
    readoutFont = font.withHeight (panel_layout::readoutTextHeight (getHeight()));
    inputMeter.setBounds (panel_layout::meterBar (getLocalBounds(), false));
    outputMeter.setBounds (panel_layout::meterBar (getLocalBounds(), true));
    loudnessReadout.setBounds (cellArea (0));
}

void GridMeterGUI::timerCallback (int timerID)
{
    if (timerID == 0)
        tick (juce::Time::getMillisecondCounterHiRes());
}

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
    DirtyAreas changed (mergeAllowance());
    for (auto* meter : { &inputMeter, &outputMeter })
        changed.add (meter->update (nowMs) + meter->getPosition());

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

    // A readout is repainted when its text changes.
    const auto values = shownValues();
    for (size_t i = 0; i < values.size(); ++i)
        if (showText (i, values[i]))
            changed.add (cellArea (i));

    // The lamp glows with the output: fully at -6 dB, the hot glow on top towards 0 dB. It is
    // repainted when its glow changes by more than one level in some pixel (or goes out, or
    // reaches full strength, or the hot glow comes or goes), so it never shows more than a level
    // away from the exact glow, without repainting the whole face for changes no one can see.
    const float v = juce::jlimit (-60.0f, 0.0f, slowRms (true));
    lampLevel = (v + 60.0f) / 60.0f;
    if (lampLevel != lampSmoother.getTargetValue())
        lampSmoother.setTargetValue (lampLevel);
    const auto glow = glowFor (lampSmoother.getCurrentValue());
    const int alpha = juce::jlimit (0, 255, juce::roundToInt (255.0f * glow.overlayOpacity));
    if (glow.fullGlowBelow != fullGlow || glowChangeShows (alpha))
    {
        fullGlow = glow.fullGlowBelow;
        glowAlpha = alpha;
        changed.add (pictureArea().expanded (1));
    }

    changed.merge();
    for (const auto& area : changed)
        repaint (area);
}

int GridMeterGUI::mergeAllowance() const noexcept
{
    // A repaint's fixed cost is about that of copying 16,000 pixels of the display.
    const auto scale = juce::jmax (0.25f, juce::Component::getApproximateScaleFactorForComponent (this));
    return juce::roundToInt (16000.0f / (scale * scale));
}

bool GridMeterGUI::showText (size_t readout, double value)
{
    // Most ticks move most values: the text is made only when the value moved.
    if (value == textValues[readout] && ! shownTexts[readout].isEmpty())
        return false;
    textValues[readout] = value;
    const auto text = readoutText (value);
    if (shownTexts[readout] == text.data())
        return false;
    shownTexts[readout] = text.data();
    return true;
}

std::array<char, 32> GridMeterGUI::readoutText (double value) noexcept
{
    std::array<char, 32> text {};
    // Silence reads as silence: the loudness of nothing is -300, a missing level -100.
    if (! (value > silenceBelowDb))
    {
        std::memcpy (text.data(), "-inf", 5);
        return text;
    }
    std::to_chars (text.data(), text.data() + text.size() - 1, value, std::chars_format::fixed, 1);
    return text;
}

bool GridMeterGUI::glowChangeShows (int alpha) const noexcept
{
    if (alpha == glowAlpha)
        return false;
    return alpha == 0 || alpha == 255 || std::abs (alpha - glowAlpha) * glowSpan[fullGlow ? 1 : 0] > 255;
}

GridMeterGUI::Glow GridMeterGUI::glowFor (float level) noexcept
{
    if (level < 0.9f)
        return { false, juce::jmin (1.0f, level / 0.9f) };
    return { true, juce::jmin (1.0f, (level - 0.9f) / 0.1f) };
}

juce::Rectangle<int> GridMeterGUI::cellArea (size_t readout) const noexcept
{
    return panel_layout::readoutArea (panel_layout::readouts()[readout].grid, getLocalBounds());
}

juce::Rectangle<int> GridMeterGUI::pictureArea() const noexcept
{
    return panel_layout::meterPicture (getLocalBounds());
}

void GridMeterGUI::printFittedText (juce::Graphics& g, const juce::String& text, size_t readout)
{
    const auto cell = cellArea (readout);
    if (! g.clipRegionIntersects (cell))
        return;
    g.setColour (juce::Colours::yellow.withBrightness (0.96f));
    g.setFont (readoutFont);
    g.drawFittedText (text, cell, juce::Justification::centred, 1, 0.0f);
}

juce::Rectangle<int> GridMeterGUI::glowDeviceArea (float scale) const noexcept
{
    // Where and how big the glow lands in device pixels, as its look draws it.
    const auto picture = pictureArea().toFloat();
    return { (int) std::round (picture.getX() * scale), (int) std::round (picture.getY() * scale),
             juce::roundToInt (picture.getWidth() * scale), juce::roundToInt (picture.getHeight() * scale) };
}

bool GridMeterGUI::paintKeptPictures (juce::Graphics& g)
{
    const float scale = juce::jmax (0.01f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto& backdrop = backdropFor (fullGlow, scale);
    const auto device = glowDeviceArea (scale);
    const juce::Image* glowPicture = nullptr;
    if (overlayImage.isValid() && glowAlpha > 0 && g.clipRegionIntersects (pictureArea()))
    {
        auto& frame = glowFrames[fullGlow ? 1 : 0];
        if (! frame.isPrepared() && backdrop.getBounds().contains (device))
            frame.prepare (overlayImage, device.getWidth(), device.getHeight());
        if (frame.isPrepared())
            glowPicture = &frame.compose (backdrop, device.getPosition(), glowAlpha);
    }

    // At a whole-pixel scale only the part of the background that is repainted is copied, and
    // none of it where the glow's picture then covers every pixel. (At other scales a device pixel
    // can straddle those edges: the whole background is copied there.)
    if (const auto s = (int) scale; (float) s == scale)
    {
        const juce::Graphics::ScopedSaveState state (g);
        if (glowPicture != nullptr)
            g.excludeClipRegion (juce::Rectangle<int>::leftTopRightBottom ((device.getX() + s - 1) / s, (device.getY() + s - 1) / s,
                                                                           device.getRight() / s, device.getBottom() / s));
        const auto clip = g.getClipBounds();
        const auto part = juce::Rectangle<int> (clip.getX() * s, clip.getY() * s, clip.getWidth() * s, clip.getHeight() * s)
                              .getIntersection (backdrop.getBounds());
        if (! part.isEmpty())
            g.drawImageTransformed (backdrop.getClippedImage (part),
                                    juce::AffineTransform::translation ((float) part.getX(), (float) part.getY()).scaled (1.0f / scale));
    }
    else
    {
        g.drawImageTransformed (backdrop, juce::AffineTransform::scale (1.0f / scale));
    }
    if (glowPicture != nullptr)
        g.drawImageTransformed (*glowPicture,
                                juce::AffineTransform::translation ((float) device.getX(), (float) device.getY()).scaled (1.0f / scale));
    return glowPicture != nullptr;
}

void GridMeterGUI::paint (juce::Graphics& g)
{
    const auto picture = pictureArea().toFloat();
    overlayImage = fullGlow ? hotGlowImage : glowImage;
    // The window's background with the lamp's face over it, copied; and where the lamp glows, the
    // face with the glow composed over it, copied.
    const bool glowDrawn = underneath != nullptr && paintKeptPictures (g);

    for (size_t i = 0; i < shownTexts.size(); ++i)
        printFittedText (g, shownTexts[i], i);

    if (! g.clipRegionIntersects (picture.getSmallestIntegerContainer()))
        return;
    if (underneath == nullptr)
    {
        if (fullGlow && litFaceImage.isValid())
            litFaceLook.draw (g, litFaceImage, picture);
        else if (faceImage.isValid())
            faceLook.draw (g, faceImage, picture);
    }
    if (! glowDrawn && overlayImage.isValid() && glowAlpha > 0)
    {
        g.setOpacity ((float) glowAlpha / 255.0f);
        overlayLook.draw (g, overlayImage, picture);
        g.setOpacity (1.0f);
    }
}
