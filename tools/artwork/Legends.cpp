/*
 * Paints the panel's fixed lettering onto the background image: section titles, control names, the
 * bottom rail's labels, and the product and maker names with a rule beneath them. Each label is
 * placed from a control's centre or area, looked up by id in sections, usually with a fixed offset
 * or a fixed y. The text itself is set by print::centred or print::from in one of the print
 * styles. The product name instead goes through typography, so it can be measured, engraved and
 * underlined. paint calls productName last, after every other label.
 */
#include "Legends.h"
#include "Materials.h"
#include "Palette.h"
#include "Print.h"
#include "Sections.h"
#include "Typography.h"

namespace legends
{
namespace
{
    using print::Style;

    // Shorthands for looking up a control's placement by its id in sections; the ids must match
    // the ones sections knows.
    float centreX (const char* id) { return sections::centreOf (id).x; }
    juce::Rectangle<float> area (const char* id) { return sections::areaOf (id); }

    // Laser-engraved lettering: the raw metal shows through the anodising, a little below the
    // surface, so its upper inside edge is in shade.
    void engrave (juce::Image& image, const juce::Path& text, juce::Colour metal)
    {
        {
            // The Graphics lives in its own block so its drawing is finished before innerShadow
            // works on the same image.
            juce::Graphics g (image);
            // A faint white copy one pixel lower leaves a light lip along the bottom of each
            // letter.
            g.setColour (juce::Colour (0x60ffffff));
            g.fillPath (text, juce::AffineTransform::translation (0.0f, 1.0f));
            // The metal runs from its own colour at the top of the text to 35% darker at the
            // text's bottom.
            g.setGradientFill (juce::ColourGradient::vertical (metal, text.getBounds().getY(),
                                                                metal.darker (0.35f), text.getBounds().getBottom()));
            g.fillPath (text);
        }
        // With the offset pointing down, the shade falls along the upper inside edges of the
        // letters.
        materials::innerShadow (image, text, juce::Colour (0xff000000).withAlpha (0.6f), 1.5f, { 0, 1 });
    }

    void productName (juce::Image& image)
    {
        const auto nameFont = typography::bold (40.0f);
        const auto makerFont = typography::regular (19.0f);
        // These first two builds sit at the origin and are only measured, to find the combined
        // width.
        auto name = typography::line ("BRENMOOR", nameFont, 11.0f, {});
        auto maker = typography::lineFrom ("Stavrel", makerFont, 1.5f, {});
        const float gap = 18.0f;
        const float total = name.getBounds().getWidth() + gap + maker.getBounds().getWidth();
        // The name, the gap and the maker's name together are centred on the meter housing. For
        // example, widths of 300 and 100 give a total of 418, so left is the housing centre minus
        // 209.
        const float left = sections::meterHousing().getCentreX() - total * 0.5f;
        const float y = 110.0f;
        // Rebuilt at its real place; the point passed is the name's centre, which is half its
        // width right of left.
        name = typography::line ("BRENMOOR", nameFont, 11.0f, { left + name.getBounds().getWidth() * 0.5f, y });
        // The maker's name shares the product name's baseline.
        maker = typography::lineFrom ("Stavrel", makerFont, 1.5f,
                                      { name.getBounds().getRight() + gap, name.getBounds().getBottom() - typography::capHeight (makerFont) * 0.5f });
        engrave (image, name, juce::Colour (0xffc9c7c1));
        print::ink (image, maker, palette::title);

        // A fine engraved rule under both.
        juce::Graphics g (image);
        // A 2 px dark line with a 1 px light line under it, both spanning exactly the width of the
        // name and the maker's name.
        const float ruleY = name.getBounds().getBottom() + 14.0f;
        g.setColour (juce::Colour (0xa0060708));
        g.fillRect (left, ruleY, total, 2.0f);
        g.setColour (juce::Colour (0x18ffffff));
        g.fillRect (left, ruleY + 2.0f, total, 1.0f);
    }
}

void paint (juce::Image& image)
{
    // Section titles, above their controls.
    print::centred (image, "OOMPH", { centreX ("oomph"), 98.0f }, Style::title);
    print::centred (image, "POOMPH", { centreX ("poomph"), 470.0f }, Style::title);
    print::centred (image, "SWEET", { centreX ("sweet"), 98.0f }, Style::title);
    print::centred (image, "O2", { centreX ("o2Switch"), 373.0f }, Style::title);
    print::centred (image, "MIX", { centreX ("mix"), 470.0f }, Style::title);
    print::centred (image, "SATURATION", { centreX ("saturation"), 762.0f }, Style::title);
    print::centred (image, "IN", { centreX ("gainIn"), 840.0f }, Style::title);
    print::centred (image, "OUT", { centreX ("mainOut"), 840.0f }, Style::title);

    // Control names.
    print::centred (image, "ATTN", { centreX ("oomphAttn"), area ("oomphAttn").getBottom() + 15.0f }, Style::name);
    print::centred (image, "ATTN", { centreX ("poomphAttn"), area ("poomphAttn").getBottom() + 15.0f }, Style::name);
    print::centred (image, "FINE", { centreX ("sweetFine"), area ("sweetFine").getBottom() + 15.0f }, Style::name);
    // The two gain knobs are named on their outer sides, clear of their scales.
    print::from (image, "DRIVE", { centreX ("gainIn") - 64.0f, sections::centreOf ("gainIn").y }, Style::name, true);
    print::from (image, "GAIN", { centreX ("mainOut") + 64.0f, sections::centreOf ("mainOut").y }, Style::name);
    print::from (image, "DELTA", { area ("delta").getRight() + 8.0f, area ("delta").getCentreY() }, Style::name);

    const auto route = area ("route");
    print::from (image, "PRE", { route.getX() - 9.0f, route.getCentreY() }, Style::name, true);
    print::from (image, "POST", { route.getRight() + 9.0f, route.getCentreY() }, Style::name);
    // ROUTE uses the small scale style, 17 px above the switch.
    print::centred (image, "ROUTE", { route.getCentreX(), route.getY() - 17.0f }, Style::scale);

    // The bottom rail's value boxes, named just above the rail.
    const float railLabels = 1041.0f;
    // All five rail labels share the baseline railLabels.
    print::centred (image, "OS TYPE", { centreX ("osType"), railLabels }, Style::name);
    print::centred (image, "THRESHOLD", { centreX ("clipperBox"), railLabels }, Style::name);
    print::centred (image, "GR", { centreX ("gr"), railLabels }, Style::name);
    print::centred (image, "KNEE", { centreX ("knee"), railLabels }, Style::name);
    print::centred (image, "CLIP OUT", { centreX ("clipOut"), railLabels }, Style::name);
    print::from (image, "SIZE", { area ("storeSize").getX() - 9.0f, area ("storeSize").getCentreY() }, Style::name, true);

    // The product name is painted last.
    productName (image);
}
}
