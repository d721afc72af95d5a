/*
 * Draws each control of the editor on its own: it is built with its look-and-feel, sized by a
 * scale and snapshotted, then added to a Sheet, which lays the pictures out in rows and renders
 * them with captions. sheetAt adds the sliders at three values, then the buttons off and on, then
 * the meters, lamp pictures and gain-reduction box, with a row break between the groups.
 * writeContactSheets renders the sheet at 1x and at 2x.
 */
#include "ContactSheet.h"

#include "Snapshot.h"
#include "editor/BrickwallLimiterGRMeter.h"
#include "editor/GUI.h"
#include "editor/GridMeter.h"
#include "looks/ButtonLAF.h"
#include "looks/PanelLayout.h"
#include "looks/SliderLAF.h"
#include "resources/ImageCatalogue.h"

namespace screenshots
{
namespace
{
using B = LAFs::ButtonLAF;
using S = LAFs::SliderLAF;

// Each knob, fader and box by its row in the layout (its picture, its parameter, its size and
// where its picture is centred).
struct SliderEntry { const char* row; const char* label; };
// `w` and `h` are the button's size at 1x; each is multiplied by the sheet's scale.
struct ButtonEntry { const char* picture; const char* label; float w, h; bool halfSize; };

const SliderEntry sliderEntries[] = {
    { "saturation", "saturation" }, { "oomph", "oomph" }, { "poomph", "poomph" }, { "sweet", "sweet" },
    { "mix", "mix" }, { "gainIn", "in drive" }, { "mainOut", "main out" }, { "oomphAttn", "attn fader" },
    { "sweetFine", "fine fader" }, { "clipperBox", "clip box" }, { "knee", "knee box" }, { "clipOut", "clip out box" },
    { "osType", "os type" },
};

const ButtonEntry buttonEntries[] = {
    { "bypassButton", "bypass", 30, 19, false }, { "phaseButton", "phase", 29, 19, false }, { "modButton", "mod", 32.5f, 19, false },
    { "abSwitch", "a/b", 48, 19, false }, { "abCopy", "copy", 32, 19, false }, { "menuButton", "menu", 31, 19, false },
    { "stageSwitch", "stage", 39, 39, false }, { "o2Switch", "o2", 39, 39, false }, { "routeSwitch", "route", 42, 14, true },
    { "satPosOutput", "sat output", 36, 36, false }, { "satPosInput", "sat input", 36, 36, false }, { "deltaButton", "delta", 16, 16, false },
    { "dualMonoButton", "dual mono", 30, 19, false }, { "osButton", "os", 30, 19, false }, { "clipperButton", "clip", 34.5f, 19, false },
    { "storeSize", "store size", 32.5f, 15, false }, { "presetSave", "save", 35, 19, false }, { "presetSaveAs", "save as", 35, 19, false },
    { "presetPrev", "prev", 11, 19, false }, { "presetNext", "next", 11, 19, false },
};

juce::Image snapshotOf (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

// Lays pictures out in rows on a dark sheet with a caption under each.
class Sheet
{
public:
    explicit Sheet (float pictureScale) : scale (pictureScale) {}

    void add (const juce::Image& picture, const juce::String& caption)
    {
        cells.push_back ({ picture, caption });
    }

    // A row break is stored as a cell with an empty image and the two-character caption
    // backslash-n, so an added caption of exactly that text would also break the row.
    void newRow() { cells.push_back ({ {}, "\\n" }); }

    juce::Image render() const
    {
        const int gap = (int) (10 * scale), captionHeight = (int) (14 * scale), width = (int) (1100 * scale);
        // Measure.
        int x = gap, y = gap, rowHeight = 0, height = gap;
        std::vector<juce::Point<int>> positions;
        for (const auto& [picture, caption] : cells)
        {
            // A picture wraps when its own width would not fit, but the advance below uses at
            // least 60 units so that short captions have room: at 1x, a 20-pixel picture moves x
            // on by 60 + 10 = 70.
            if (caption == "\\n" || x + picture.getWidth() + gap > width)
            {
                x = gap;
                y += rowHeight + captionHeight + gap;
                rowHeight = 0;
                if (caption == "\\n")
                {
                    // A break gets a negative position so that the drawing pass below skips it,
                    // keeping `positions` aligned with `cells` index by index.
                    positions.push_back ({ -1, -1 });
                    continue;
                }
            }
            positions.push_back ({ x, y });
            x += juce::jmax (picture.getWidth(), (int) (60 * scale)) + gap;
            rowHeight = juce::jmax (rowHeight, picture.getHeight());
            // The height follows the bottom of the latest row, caption and gap included, so the
            // sheet ends just below its last row.
            height = y + rowHeight + captionHeight + gap;
        }

        juce::Image sheet (juce::Image::RGB, width, height, true);
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff24272b));
        g.setFont (juce::Font (10.0f * scale));
        for (size_t i = 0; i < cells.size(); ++i)
        {
            const auto& [picture, caption] = cells[i];
            if (positions[i].x < 0)
                continue;
            g.drawImageAt (picture, positions[i].x, positions[i].y);
            g.setColour (juce::Colour (0xffb8bcc2));
            g.drawText (caption, positions[i].x, positions[i].y + picture.getHeight(), juce::jmax (picture.getWidth(), (int) (60 * scale)),
                        captionHeight, juce::Justification::centredLeft, true);
        }
        return sheet;
    }

private:
    float scale;
    std::vector<std::pair<juce::Image, juce::String>> cells;
};

juce::Image sheetAt (float scale)
{
    Sheet sheet (scale);

    for (const auto& e : sliderEntries)
    {
        for (const double p : { 0.0, 0.5, 1.0 })
        {
            const auto& row = panel_layout::control (e.row);
            const bool selector = row.kind == panel_layout::Kind::selector;
            S look (row);
            juce::Slider slider (row.parameter);
            slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
            // A selector has three positions (range 0 to 2, step 1) and shows 0, 1 and 2 for p of
            // 0, 0.5 and 1; any other slider runs from 0 to 1 with no step.
            slider.setRange (0.0, selector ? 2.0 : 1.0, selector ? 1.0 : 0.0);
            slider.setValue (selector ? std::round (2.0 * p) : p, juce::dontSendNotification);
            slider.setLookAndFeel (&look);
            slider.setSize ((int) (row.design.getWidth() * scale), (int) (row.design.getHeight() * scale));
            // The geometry is set after the size because it is taken from the slider's size in
            // pixels.
            look.setGeometry ((float) slider.getWidth(), (float) slider.getHeight(), panel_layout::centreDown (row.placement));
            sheet.add (snapshotOf (slider), juce::String (e.label) + " " + juce::String (p, 1));
            // The look is detached before the loop body ends, so the slider never points at a look
            // that has already been destroyed.
            slider.setLookAndFeel (nullptr);
        }
    }
    sheet.newRow();

    for (const auto& e : buttonEntries)
    {
        // Only the copy button is drawn in both slots, and its second slot is captioned with " B".
        const bool twoSlots = juce::String (e.picture) == "abCopy";
        const std::vector<int> slots = twoSlots ? std::vector<int> { 0, 1 } : std::vector<int> { 0 };
        for (const int slot : slots)
        {
            for (const bool on : { false, true })
            {
                B look (e.picture, false, false, e.halfSize);
                look.changeImageOfLAF (slot, 0);
                juce::ToggleButton button;
                button.setLookAndFeel (&look);
                button.setSize ((int) (e.w * scale), (int) (e.h * scale));
                look.setGeometry ((float) button.getWidth(), (float) button.getHeight());
                button.setToggleState (on, juce::dontSendNotification);
                sheet.add (snapshotOf (button), juce::String (e.label) + (slot != 0 ? " B" : "") + (on ? " on" : " off"));
                button.setLookAndFeel (nullptr);
            }
        }
    }
    sheet.newRow();

    // Meter bars at a few levels, the lamp unlit, glowing and hot, the gain-reduction box.
    for (const float level : { -60.0f, -30.0f, -12.0f, -3.0f, 3.0f })
    {
        // The two readings are fixed per bar: at -30 dB they are -30 and -24, and at 3 dB both are
        // 3, because the second is capped at 3.
        Gui::GridMeter meter ([level] { return level; }, [level] { return juce::jmin (3.0f, level + 6.0f); });
        meter.setSize ((int) (23 * scale), (int) (185 * scale));
        meter.update (0.0); // the bar rises at once to the level it reads
        sheet.add (snapshotOf (meter), juce::String ((int) level) + " dB");
    }
    for (const char* name : { "meterCanUnlit_png", "meterCanGlow_png", "meterCanGlowBright_png" })
        sheet.add (ImageCatalogue::load (name).rescaled ((int) (129 * scale), (int) (206 * scale), juce::Graphics::highResamplingQuality),
                   juce::String (name).upToFirstOccurrenceOf ("_", false, false));
    Meters::BrickwallLimiterGRMeter gr ([] { return 2.46f; });
    gr.setSize ((int) (58 * scale), (int) (19 * scale));
    for (int i = 0; i < 3; ++i)
        gr.timerCallback (0);
    sheet.add (snapshotOf (gr), "gain reduction");

    return sheet.render();
}
} // namespace

bool writeContactSheets (const juce::File& folder)
{
    // The 1x result is kept aside before the 2x write, so the second sheet is still written when
    // the first fails.
    bool ok = writePng (sheetAt (1.0f), folder.getChildFile ("looks-1x.png"));
    return writePng (sheetAt (2.0f), folder.getChildFile ("looks-2x.png")) && ok;
}
} // namespace screenshots
