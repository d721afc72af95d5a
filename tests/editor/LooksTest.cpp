// The image catalogue and the three looks: what each draws, when, and how their timed behaviours
// run on the message loop.

#include "looks/ButtonLAF.h"
#include "looks/ComboBoxLAF.h"
#include "looks/PrescaledImage.h"
#include "looks/SliderLAF.h"
#include "resources/ImageCatalogue.h"
#include "resources/ImageTable.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

using B = LAFs::ButtonLAF;
using S = LAFs::SliderLAF;

namespace
{
// Compares bounds first and then every pixel's colour, returning false at the first difference, so
// two empty pictures of equal bounds count as the same.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    // Read-only bitmap views of both pictures; pixels are compared as colours, so the two
    // pictures' pixel formats need not match.
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (da.getPixelColour (x, y) != db.getPixelColour (x, y))
                return false;
    return true;
}

// What a component draws, on a transparent picture of its size.
juce::Image drawn (juce::Component& c)
{
    // Snapshot of the local bounds at scale 1 without clipping to the component, so its size
    // equals the component's and it lines up with a picture from scaledFrame.
    return c.createComponentSnapshot (c.getLocalBounds(), false, 1.0f);
}

// A frame drawn stretched into a picture of the given size, as the looks draw it.
juce::Image scaledFrame (const juce::Image& frame, juce::Rectangle<float> area, int w, int h)
{
    // Cleared to transparent, so a look that draws nothing yields the same pixels as a fresh blank
    // ARGB picture.
    juce::Image picture (juce::Image::ARGB, w, h, true);
    juce::Graphics g (picture);
    // stretchToFit fills the whole area even if the frame's aspect differs from it.
    g.drawImage (frame, area, juce::RectanglePlacement::stretchToFit);
    return picture;
}
} // namespace

// Checks each table entry's committed PNG in the resources folder against what the catalogue
// embeds: size, frame count, and the pixels of each frame.
TEST (ImageCatalogue, EveryImageOfTheTableIsEmbeddedWithItsSizeAndFrames)
{
    // Strips whose neighbouring frames may look the same (value boxes and the peak overlay step
    // by more than a frame's worth); in every other strip each frame differs from the one before.
    const juce::StringArray mayRepeat { "meterBarShort", "clipperBox", "clipperOutBox", "kneeBox" };
    for (const auto& e : image_table::all())
    {
        // Catalogue names carry a "_png" suffix that table names lack.
        const juce::String name = juce::String (e.name) + "_png";
        const auto committed = juce::ImageFileFormat::loadFrom (juce::File (BRENMOOR_RESOURCES_DIR).getChildFile (juce::String (e.name) + ".png"));
        ASSERT_TRUE (committed.isValid()) << e.name;
        EXPECT_EQ (committed.getWidth(), e.width) << e.name;
        EXPECT_EQ (committed.getHeight(), e.height) << e.name;
        // The strip's height must split evenly into its frames; the cut at 105 relies on it.
        EXPECT_EQ (e.height % e.frames, 0) << e.name << " divides into its frames";

        // A packed strip holds exactly the committed strip's pixels, frame by frame, and only
        // the pack is embedded.
        auto pack = ImageCatalogue::framePack (name.toRawUTF8());
        // A pack exists exactly when the table marks the entry packed; ASSERT ends the test at the
        // first mismatch.
        ASSERT_EQ (pack != nullptr, e.packed) << e.name;
        if (pack != nullptr)
        {
            ASSERT_EQ (pack->getNumFrames(), e.frames) << e.name;
            ASSERT_EQ (pack->getFrameWidth(), e.width) << e.name;
            ASSERT_EQ (pack->getFrameHeight(), e.frameHeight()) << e.name;
            for (int k = 0; k < e.frames; ++k)
            {
                // Frame k is the full-width band of rows from k * frameHeight, taken from the
                // committed strip.
                const auto cut = committed.getClippedImage ({ 0, k * e.frameHeight(), e.width, e.frameHeight() });
                ASSERT_TRUE (samePixels (pack->frame (k), cut)) << e.name << " frame " << k;
            }
            // Packed strips cannot also be loaded as a single image.
            EXPECT_FALSE (ImageCatalogue::load (name.toRawUTF8()).isValid()) << e.name << ": only the pack is embedded";
            // Packed entries skip the unpacked checks below.
            continue;
        }

        const auto image = ImageCatalogue::load (name.toRawUTF8());
        ASSERT_TRUE (image.isValid()) << e.name;
        EXPECT_EQ (image.getBounds(), committed.getBounds()) << e.name;
        const auto frames = ImageCatalogue::frames (name.toRawUTF8(), e.frames);
        ASSERT_EQ (frames.size(), e.frames);
        // A single-frame strip has no second frame to compare.
        if (e.frames > 1)
        {
            EXPECT_FALSE (samePixels (frames.getFirst(), frames.getLast())) << e.name << ": first and last frame differ";
        }
        // The mayRepeat test sits in the loop condition, so for the listed strips no neighbouring
        // pair is checked; their first and last frames still are, at 119.
        for (int k = 1; ! mayRepeat.contains (e.name) && k < e.frames; ++k)
        {
            EXPECT_FALSE (samePixels (frames[k - 1], frames[k])) << e.name << ": frames " << k - 1 << " and " << k << " are the same";
        }
    }
}

// The keyed draw asks the maker for the picture only when no resampled copy of that key and device
// size is kept, and the copy is shared between PrescaledImage instances.
TEST (PrescaledLook, APictureDrawnByItsKeyIsMadeAndResampledOncePerSizeForEveryDrawer)
{
    // A picture with a soft edge, so that resampling shows.
    juce::Image picture (juce::Image::ARGB, 90, 60, true);
    {
        juce::Graphics g (picture);
        g.setGradientFill (juce::ColourGradient (juce::Colours::orange, 0, 0, juce::Colours::transparentBlack, 90, 60, true));
        g.fillEllipse (5, 5, 80, 50);
    }
    const auto key = LAFs::PrescaledImage::keyFor ("a test picture");
    int made = 0;
    // Counts calls, showing when the keyed draw needed the source picture.
    auto make = [&] { ++made; return picture; };
    const juce::Rectangle<float> area (3.0f, 2.0f, 40.0f, 27.0f);
    // Draws into a blank 60 by 40 picture under the given scale, either by key with the maker or
    // straight from the picture, so both paths can be compared pixel for pixel.
    auto draw = [&] (LAFs::PrescaledImage& look, bool keyed, float scale)
    {
        juce::Image out (juce::Image::ARGB, 60, 40, true);
        juce::Graphics g (out);
        g.addTransform (juce::AffineTransform::scale (scale));
        if (keyed)
            look.draw (g, area, key, make);
        else
            look.draw (g, picture, area);
        return out;
    };

    LAFs::PrescaledImage first, second, plain;
    // Keyed and unkeyed drawing at 1x must agree; this first keyed draw calls the maker once.
    EXPECT_TRUE (samePixels (draw (first, true, 1.0f), draw (plain, false, 1.0f))) << "the same pixels as drawn without a key";
    EXPECT_EQ (made, 1);
    draw (first, true, 1.0f);
    draw (second, true, 1.0f);
    EXPECT_EQ (made, 1) << "a second drawer of the same size takes the kept copy";
    // Scale 1.5 changes the size on the device, so the maker runs again.
    draw (second, true, 1.5f);
    EXPECT_EQ (made, 2) << "another size is resampled";
    EXPECT_TRUE (samePixels (draw (second, true, 1.5f), draw (plain, false, 1.5f)));

    // Once no drawer holds it, the copy goes when the cache lets unused pictures go.
    first.forget();
    second.forget();
    juce::ImageCache::releaseUnusedImages();
    draw (first, true, 1.0f);
    EXPECT_EQ (made, 3);

    int otherMade = 0;
    juce::Image scratch (juce::Image::ARGB, 60, 40, true);
    juce::Graphics g (scratch);
    // key + 1 is a different key, so it gets its own maker call even with the same picture and
    // area.
    first.draw (g, area, key + 1, [&] { ++otherMade; return picture; });
    EXPECT_EQ (otherMade, 1) << "another frame of the same strip is its own picture";
    EXPECT_NE (key, 0);
}

TEST (ButtonLook, DrawsTheOffAndOnFramesInTheHandedOverArea)
{
    // Until setGeometry is called this look draws nothing, as 185 checks.
    B look ("bypassButton", false, false);
    juce::ToggleButton button;
    button.setLookAndFeel (&look);
    button.setSize (60, 38);

    EXPECT_TRUE (samePixels (drawn (button), juce::Image (juce::Image::ARGB, 60, 38, true)))
        << "nothing before the geometry is handed over";

    look.setGeometry (60.0f, 38.0f);
    for (const bool on : { false, true })
    {
        button.setToggleState (on, juce::dontSendNotification);
        // The on state shows frame 1 and the off state frame 0, each stretched over the whole 60
        // by 38 button.
        EXPECT_TRUE (samePixels (drawn (button), scaledFrame (look.getFrames()[on ? 1 : 0], { 0, 0, 60, 38 }, 60, 38))) << on;
    }

    // The route switch draws at half its size, centred.
    B route (panel_layout::control ("route"));
    juce::ToggleButton routeButton;
    routeButton.setLookAndFeel (&route);
    routeButton.setSize (84, 28);
    route.setGeometry (84.0f, 28.0f);
    // A paint comes before the image area is read.
    drawn (routeButton);
    EXPECT_EQ (route.getImageArea(), juce::Rectangle<float> (21.0f, 7.0f, 42.0f, 14.0f));
    // Both looks are detached before the test ends and they go.
    button.setLookAndFeel (nullptr);
    routeButton.setLookAndFeel (nullptr);
}

TEST (ButtonLook, MomentaryButtonsFallBackAndBlinkingOnesAlternate)
{
    // A momentary button goes off again 300 ms after its release (the preset bar: 100 ms),
    // without telling its listeners.
    struct Counter : juce::Button::Listener
    {
        void buttonClicked (juce::Button*) override { ++clicks; }
        void buttonStateChanged (juce::Button*) override {}
        int clicks = 0;
    } counter;
    for (const int delay : { 300, 100 })
    {
        B look ("storeSize", false, true);
        look.releaseDelay = delay;
        juce::ToggleButton button;
        button.setClickingTogglesState (true);
        button.setLookAndFeel (&look);
        button.setSize (65, 30);
        look.setGeometry (65.0f, 30.0f);
        // Painted once before the release, as each test here does before handing the look events.
        drawn (button);
        button.addListener (&counter);
        counter.clicks = 0;

        // This switch-on is the one notified click expected at 236.
        button.setToggleState (true, juce::sendNotification);
        // A synthetic release handed straight to the look: main mouse source, no modifiers, the
        // button as event component and originator, one click, not dragged.
        look.mouseUp ({ juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0, 0, 0, 0, 0, &button, &button,
                        juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false });
        EXPECT_TRUE (button.getToggleState()) << delay;
        // Waits 150 ms beyond the delay, giving the timer slack: 450 ms and 250 ms.
        message_loop::runFor (delay + 150);
        EXPECT_FALSE (button.getToggleState()) << delay;
        EXPECT_EQ (counter.clicks, 1) << "the switch-off notifies nobody";
        button.removeListener (&counter);
        button.setLookAndFeel (nullptr);
    }

    // A blinking look alternates its on-frame every half second after a release.
    B blink ("presetNext", true, false);
    juce::ToggleButton button;
    button.setLookAndFeel (&blink);
    button.setSize (22, 38);
    blink.setGeometry (22.0f, 38.0f);
    drawn (button);
    blink.mouseUp ({ juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0, 0, 0, 0, 0, &button, &button,
                     juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false });
    const auto& frames = blink.getFrames();
    // 650 ms covers the first half-second tick after the release; 500 ms more reaches the second.
    message_loop::runFor (650);
    EXPECT_TRUE (samePixels (blink.imageShown (true), frames[0])) << "first tick: frame 0";
    message_loop::runFor (500);
    EXPECT_TRUE (samePixels (blink.imageShown (true), frames[1])) << "second tick: frame 1";
    button.setLookAndFeel (nullptr);
}

TEST (ButtonLook, TheCopyButtonShowsTheActiveSlot)
{
    // The copy button's strip has four frames: an off/on pair for each slot.
    B copy (panel_layout::control ("abCopy"));
    const auto& frames = copy.getFrames();
    ASSERT_EQ (frames.size(), 4);
    // Slot 1 selects frames 2 and 3 and slot 0 frames 0 and 1, off then on.
    copy.changeImageOfLAF (1, 0);
    EXPECT_TRUE (samePixels (copy.imageShown (false), frames[2]));
    EXPECT_TRUE (samePixels (copy.imageShown (true), frames[3]));
    copy.changeImageOfLAF (0, 0);
    EXPECT_TRUE (samePixels (copy.imageShown (false), frames[0]));
    EXPECT_TRUE (samePixels (copy.imageShown (true), frames[1]));

    B other ("bypassButton", false, false);
    other.changeImageOfLAF (1, 0);
    // With only two frames, a slot change leaves the off image at frame 0.
    EXPECT_TRUE (samePixels (other.imageShown (false), other.getFrames()[0])) << "a two-frame strip ignores it";
}

TEST (SliderLook, FramesFollowThePositionAsEachKindCountsThem)
{
    // Each row's kind and frame order come from the layout: knobs and faders by position, the
    // clip box from its top value down.
    struct Case { const char* row; float p; int frame; };
    // E.g. mainOut counts 0 to 120, so 0.5 gives 60; clipperBox runs backwards, 0 giving frame 100
    // and 1 giving frame 0.
    const Case cases[] = {
        { "mainOut", 0.0f, 0 }, { "mainOut", 1.0f, 120 }, { "mainOut", 0.5f, 60 }, { "saturation", 1.0f, 150 },
        { "oomphAttn", 1.0f, 79 }, { "clipperBox", 0.0f, 100 }, { "clipperBox", 1.0f, 0 }, { "knee", 1.0f, 112 },
    };
    for (const auto& c : cases)
    {
        S look (panel_layout::control (c.row));
        EXPECT_EQ (look.frameIndexFor (c.p, 0.0, false), c.frame) << c.row << " at " << c.p;
    }
    S os (panel_layout::control ("osType"));
    // The click-step box takes its frame from the value (2) rather than the position (0.5).
    EXPECT_EQ (os.frameIndexFor (0.5f, 2.0, false), 2) << "the click-step box shows its value";
}

TEST (SliderLook, TheOversamplingBoxStepsOnClicks)
{
    S look (panel_layout::control ("osType"));
    juce::Slider slider ("vx_korv_ostype_btn");
    slider.setRange (0.0, 2.0, 1.0);
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setLookAndFeel (&look);
    slider.setSize (77, 38);
    look.setGeometry (77.0f, 38.0f, 0.5f);
    drawn (slider);

    // Hands the look a press with the given mouse button and returns the slider's value
    // afterwards.
    auto click = [&] (juce::ModifierKeys button)
    {
        look.mouseDown ({ juce::Desktop::getInstance().getMainMouseSource(), {}, button, 0, 0, 0, 0, 0, &slider, &slider,
                          juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false });
        return (int) slider.getValue();
    };
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    // Left steps up and wraps from 2 to 0; right steps down and wraps from 0 to 2.
    EXPECT_EQ (click (left), 1);
    EXPECT_EQ (click (left), 2);
    EXPECT_EQ (click (left), 0);
    EXPECT_EQ (click (right), 2);
    EXPECT_EQ (click (right), 1);
    EXPECT_EQ (click (right), 0);
    EXPECT_FALSE (slider.isEnabled()) << "after its first change the box no longer drags";

    // With stageActive false a click leaves the value alone.
    look.stageActive = false;
    EXPECT_EQ (click (left), 0) << "no stepping while the stage is switched off";
    slider.setLookAndFeel (nullptr);
}

TEST (SliderLook, TextBoxLayoutByType)
{
    struct Case { const char* row; juce::Rectangle<int> box; };
    // W = H = 100: each box in the strip clear of its control's printed scale and captions.
    const Case cases[] = {
        { "saturation", { 27, 82, 46, 8 } },
        { "clipperBox", { 0, 5, 60, 90 } },
        { "knee", { 40, 5, 60, 90 } }, // inside the box: the first digit is never cut off
        { "sweetFine", { 5, 86, 90, 7 } },
        { "sweet", { 25, 84, 70, 14 } },
    };
    for (const auto& c : cases)
    {
        S look (panel_layout::control (c.row));
        // The layout is computed from knobSize alone; the slider keeps its default zero size.
        look.knobSize = { 100.0f, 100.0f };
        juce::Slider slider;
        const auto layout = look.getSliderLayout (slider);
        // Every kind keeps the whole 100 by 100 area for the slider itself.
        EXPECT_EQ (layout.sliderBounds, juce::Rectangle<int> (0, 0, 100, 100));
        EXPECT_EQ (layout.textBoxBounds, c.box) << c.row;
    }
}

TEST (SliderLook, AKnobShowsItsValueWhileThePointerIsOverIt)
{
    S look (panel_layout::control ("sweet"));
    juce::Slider slider ("vx_korv_sweet_sldr");
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 50, 20);
    slider.setLookAndFeel (&look);
    slider.setSize (133, 175);
    look.setGeometry (133.0f, 175.0f, 0.39f);
    drawn (slider);
    // The text box is available once the slider has been painted; its alpha starts at 0.
    auto* text = look.getTextBox();
    ASSERT_NE (text, nullptr);
    EXPECT_EQ (text->getAlpha(), 0.0f);

    // A hover event carrying zero clicks, reused for both enter and exit.
    const juce::MouseEvent over { juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0, 0, 0, 0, 0, &slider, &slider,
                                  juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 0, false };
    look.mouseEnter (over);
    message_loop::runFor (250);
    EXPECT_EQ (text->getAlpha(), 1.0f) << "faded in within about 125 ms";

    // An edit left unfinished is discarded when the text fades out.
    text->showEditor();
    ASSERT_NE (text->getCurrentTextEditor(), nullptr);
    text->getCurrentTextEditor()->setText ("99");
    text->hideEditor (true);
    look.mouseExit (over);
    // 1900 ms covers the second's wait after leaving plus the fade out.
    message_loop::runFor (1900);
    EXPECT_EQ (text->getAlpha(), 0.0f) << "faded out a second after leaving";
    EXPECT_EQ (text->getCurrentTextEditor(), nullptr);
    slider.setLookAndFeel (nullptr);
}

TEST (MenuLook, ColumnsGrowWithTheLibraryAndDrawingMarksInteraction)
{
    struct Case { int items, columns; };
    // The cases fit one more column at 15, 30 and so on, and 134, 150 and 200 all stop at nine.
    for (const auto c : { Case { 14, 1 }, Case { 15, 2 }, Case { 29, 2 }, Case { 30, 3 }, Case { 44, 3 }, Case { 134, 9 }, Case { 150, 9 },
                          Case { 200, 9 } })
        EXPECT_EQ (ComboBoxLAF::columnsFor (c.items), c.columns) << c.items << ": never more than nine columns";

    ComboBoxLAF look;
    EXPECT_EQ (look.userHasInteracted, 0);
    juce::Image picture (juce::Image::ARGB, 100, 20, true);
    juce::Graphics g (picture);
    // Drawing an active, unhighlighted, unticked item without a submenu is enough to raise
    // userHasInteracted from 0 to 1.
    look.drawPopupMenuItem (g, { 0, 0, 100, 20 }, false, true, false, false, false, "Warm Bus", {}, nullptr, nullptr);
    EXPECT_EQ (look.userHasInteracted, 1);
}
