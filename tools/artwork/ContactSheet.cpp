/*
 * Builds one review image. A top band shows the background at half and full size with the window
 * mock between them. Below it, every other catalogue entry becomes a titled item of sampled
 * frames, shown at full size and then at half size. Items flow left to right and wrap at the sheet
 * width, and the sheet's height comes from where the last row ends.
 */
#include "ContactSheet.h"
#include "looks/PanelLayout.h"
#include "Catalogue.h"
#include "FilmStrip.h"
#include "Palette.h"
#include "Typography.h"
#include "WindowMock.h"

namespace contactsheet
{
namespace
{
    std::vector<int> framesToShow (int frames)
    {
        // Up to four frames are all shown; more are sampled at the start, a quarter, a half, three
        // quarters and the end: 6 frames give 0, 1, 2, 3, 5, and 129 frames give 0, 32, 64, 96,
        // 128.
        if (frames <= 4)
        {
            std::vector<int> all;
            for (int i = 0; i < frames; ++i)
                all.push_back (i);
            return all;
        }
        return { 0, (frames - 1) / 4, (frames - 1) / 2, (frames - 1) * 3 / 4, frames - 1 };
    }
}

juce::Image render (const std::function<juce::Image (const juce::String&)>& images)
{
    constexpr int sheetWidth = 2400, margin = 24;
    struct Placed { juce::String title; std::vector<juce::Image> frames; };
    std::vector<Placed> rows;
    for (auto& e : catalogue::all())
    {
        if (juce::String (e.name) == "editorBackground")
            continue;
        Placed p;
        p.title = juce::String (e.name) + "  " + juce::String (e.width) + " x " + juce::String (e.height)
                + "  (" + juce::String (e.frames) + (e.frames == 1 ? " frame)" : " frames)");
        const auto strip = images (e.name);
        for (int i : framesToShow (e.frames))
            p.frames.push_back (filmstrip::frame (strip, e.frames, i));
        rows.push_back (p);
    }

    // Lay rows out in flowing order: each item is its full-size frames then the half-size ones.
    struct Item { int x, y; const Placed* p; };
    std::vector<Item> items;
    // The top of the sheet: the background at 1x, the window mock at 1x, the background at 2x.
    const int top = margin + 30 + 1104 + margin;
    int x = margin, y = top, rowHeight = 0;
    // The width adds each frame plus 8 px, then each half-size frame plus 6 px, with a floor of
    // 330; the height is the tallest frame plus 34 px for the title. Two 100 px frames give 216 +
    // 112 = 328, which is raised to 330.
    auto itemSize = [] (const Placed& p)
    {
        int w = 0, h = 0;
        for (auto& f : p.frames) { w += f.getWidth() + 8; h = std::max (h, f.getHeight()); }
        for (auto& f : p.frames) w += f.getWidth() / 2 + 6;
        return juce::Point<int> (std::max (w, 330), h + 34);
    };
    for (auto& p : rows)
    {
        const auto s = itemSize (p);
        // Wraps to a new row when the item would pass 2376, the sheet width less its right margin.
        if (x + s.x > sheetWidth - margin)
        {
            x = margin;
            y += rowHeight + margin;
            rowHeight = 0;
        }
        // Items point into rows, so rows must not change size after this loop or the pointers
        // would dangle.
        items.push_back ({ x, y, &p });
        x += s.x + margin * 2;
        rowHeight = std::max (rowHeight, s.y);
    }
    const int sheetHeight = y + rowHeight + margin;

    auto sheet = filmstrip::blank (sheetWidth, sheetHeight);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff24272b));

    const auto background = images ("editorBackground");
    const auto mock = windowmock::render (images, (int) panel_layout::designWidth, (int) panel_layout::designHeight);
    g.setColour (palette::legend);
    g.setFont (typography::regular (18.0f));
    g.drawText ("editorBackground at 1x", margin, margin, (int) panel_layout::designWidth, 24, juce::Justification::centredLeft);
    g.drawText ("window at 1x", margin * 2 + (int) panel_layout::designWidth, margin, (int) panel_layout::designWidth, 24, juce::Justification::centredLeft);
    g.drawText ("editorBackground at 2x (1028 x 1104)", margin * 3 + 1028, margin, 1028, 24, juce::Justification::centredLeft);
    g.drawImageTransformed (background, juce::AffineTransform::scale (0.5f).translated ((float) margin, (float) margin + 30.0f));
    g.drawImageAt (mock, margin * 2 + (int) panel_layout::designWidth, margin + 30);
    // The full-size background starts at 24 * 3 + 1028 = 1100 and ends at 2128, inside the 2400 px
    // sheet.
    g.drawImageAt (background, margin * 3 + 1028, margin + 30);
    for (auto& item : items)
    {
        g.setColour (palette::legend);
        g.setFont (typography::regular (18.0f));
        g.drawText (item.p->title, item.x, item.y, 800, 24, juce::Justification::centredLeft);
        int fx = item.x;
        for (auto& f : item.p->frames)
        {
            g.drawImageAt (f, fx, item.y + 30);
            fx += f.getWidth() + 8;
        }
        for (auto& f : item.p->frames)
        {
            g.drawImageTransformed (f, juce::AffineTransform::scale (0.5f).translated ((float) fx, (float) item.y + 30.0f));
            fx += f.getWidth() / 2 + 6;
        }
    }
    return sheet;
}
}
