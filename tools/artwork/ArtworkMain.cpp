// brenmoor-artwork: draws the editor's images.
//
//   brenmoor-artwork OUTPUT_FOLDER [NAME...]
//       draws every image of the catalogue (or only the named ones) as OUTPUT_FOLDER/NAME.png
//   brenmoor-artwork --contact-sheet IMAGE_FOLDER OUTPUT_FOLDER
//       reads the PNGs in IMAGE_FOLDER and writes contact-sheet.png, background-1x.png,
//       window-1x.png and window-2x.png into OUTPUT_FOLDER for review
//   brenmoor-artwork --zoom IMAGE X Y WIDTH HEIGHT FACTOR OUTPUT
//       enlarges a part of an image, pixel for pixel, for a close look
//   brenmoor-artwork --icons OUTPUT_FOLDER
//       draws the application icon for desktop menus as OUTPUT_FOLDER/SIZE.png (16 to 256 px)
//   brenmoor-artwork --check
//       says whether every image of the editor's image table has a drawing, and every drawing
//       an image, without drawing

#include "AppIcon.h"
#include "Catalogue.h"
#include "ContactSheet.h"
#include "WindowMock.h"
#include "looks/PanelLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <stdexcept>

namespace
{
    bool writePng (const juce::Image& image, const juce::File& file)
    {
        // FileOutputStream writes after any existing content, so an old PNG is deleted first;
        // otherwise the new image would be appended to it. The result is false if the stream
        // cannot open or the encoder fails.
        file.deleteFile();
        juce::FileOutputStream out (file);
        return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
    }

    // Draws every catalogue entry, or only those named in only (names that match no entry are
    // passed over silently), and writes each to folder/NAME.png. A failing entry is reported and
    // skipped so the rest still get drawn, and the exit code is 1 if any failed.
    int drawCatalogue (const juce::File& folder, const juce::StringArray& only)
    {
        if (! folder.createDirectory())
        {
            std::cerr << "brenmoor-artwork: cannot create " << folder.getFullPathName() << "\n";
            return 1;
        }
        int failures = 0;
        for (auto& e : catalogue::all())
        {
            if (! only.isEmpty() && ! only.contains (e.name))
                continue;
            const auto started = juce::Time::getMillisecondCounterHiRes();
            const auto image = e.draw();
            // The drawing must match the table's size exactly and its height must split evenly
            // into frames: 64 x 640 in 10 frames passes, 64 x 650 in 10 frames does not.
            const bool sizeOk = image.getWidth() == e.width && image.getHeight() == e.height
                                && e.height % e.frames == 0;
            const auto file = folder.getChildFile (juce::String (e.name) + ".png");
            if (! sizeOk || ! writePng (image, file))
            {
                std::cerr << "brenmoor-artwork: " << e.name << " is " << image.getWidth() << " x " << image.getHeight()
                          << ", expected " << e.width << " x " << e.height << " in " << e.frames << " frames\n";
                ++failures;
                continue;
            }
            // One aligned line per image: name, size, frame count and the milliseconds taken to
            // draw and write it.
            std::cout << juce::String (e.name).paddedRight (' ', 20) << juce::String (e.width).paddedLeft (' ', 5) << " x "
                      << juce::String (e.height).paddedRight (' ', 6) << juce::String (e.frames).paddedLeft (' ', 4) << " frames  "
                      << juce::roundToInt (juce::Time::getMillisecondCounterHiRes() - started) << " ms\n";
        }
        return failures == 0 ? 0 : 1;
    }

    // Builds the review set from PNGs already on disk, without drawing anything: the contact
    // sheet, the background halved to design size, and the window mock at 1x and 2x.
    int drawReview (const juce::File& images, const juce::File& folder)
    {
        folder.createDirectory();
        // A missing or unreadable PNG is reported, and the review goes on with whatever the load
        // returned.
        auto load = [images] (const juce::String& name)
        {
            const auto f = images.getChildFile (name + ".png");
            auto image = juce::ImageFileFormat::loadFrom (f);
            if (! image.isValid())
                std::cerr << "brenmoor-artwork: missing " << f.getFullPathName() << "\n";
            return image.convertedToFormat (juce::Image::ARGB);
        };
        const auto background = load ("editorBackground");
        auto small = juce::Image (juce::Image::ARGB, (int) panel_layout::designWidth, (int) panel_layout::designHeight, true, juce::SoftwareImageType());
        {
            juce::Graphics g (small);
            // Scaling by 0.5 maps the full background onto the design-size image.
            g.drawImageTransformed (background, juce::AffineTransform::scale (0.5f));
        }
        // && stops at the first failed write, so once one file fails none of the later review
        // files are written.
        const bool ok = writePng (contactsheet::render (load), folder.getChildFile ("contact-sheet.png"))
                        && writePng (small, folder.getChildFile ("background-1x.png"))
                        && writePng (windowmock::render (load, (int) panel_layout::designWidth, (int) panel_layout::designHeight), folder.getChildFile ("window-1x.png"))
                        && writePng (windowmock::render (load, 2 * (int) panel_layout::designWidth, 2 * (int) panel_layout::designHeight), folder.getChildFile ("window-2x.png"));
        return ok ? 0 : 1;
    }
}

int main (int argc, char** argv)
{
    // Keeps JUCE's GUI framework initialised for the whole run, before any image or font is made.
    juce::ScopedJuceInitialiser_GUI framework;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // Building the catalogue cross-checks it against the image table and throws logic_error on any
    // unpaired name, so printing its size is the whole check.
    if (args.size() == 1 && args[0] == "--check")
    {
        try
        {
            std::cout << catalogue::all().size() << " images, each with its drawing\n";
            return 0;
        }
        catch (const std::logic_error& e)
        {
            std::cerr << "brenmoor-artwork: " << e.what() << "\n";
            return 1;
        }
    }
    if (args.size() == 2 && args[0] == "--icons")
    {
        const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (args[1]);
        folder.createDirectory();
        bool ok = true;
        // writePng comes before && ok so that every size is still written after an earlier
        // failure; with ok first, one failure would skip all the remaining sizes.
        for (const int size : appicon::sizes)
            ok = writePng (appicon::draw (size), folder.getChildFile (juce::String (size) + ".png")) && ok;
        return ok ? 0 : 1;
    }
    if (args.size() == 3 && args[0] == "--contact-sheet")
        return drawReview (juce::File::getCurrentWorkingDirectory().getChildFile (args[1]),
                           juce::File::getCurrentWorkingDirectory().getChildFile (args[2]));
    // Expects exactly seven arguments after --zoom: IMAGE X Y WIDTH HEIGHT FACTOR OUTPUT. Paths
    // resolve against the working directory.
    if (args.size() == 8 && args[0] == "--zoom")
    {
        const auto source = juce::ImageFileFormat::loadFrom (juce::File::getCurrentWorkingDirectory().getChildFile (args[1]));
        const juce::Rectangle<int> part (args[2].getIntValue(), args[3].getIntValue(), args[4].getIntValue(), args[5].getIntValue());
        // A factor of 0, a negative one or a non-number becomes 1. A 10 x 6 part at factor 8 gives
        // an 80 x 48 image.
        const int factor = juce::jmax (1, args[6].getIntValue());
        auto zoomed = juce::Image (juce::Image::ARGB, part.getWidth() * factor, part.getHeight() * factor, true, juce::SoftwareImageType());
        {
            juce::Graphics g (zoomed);
            // The dark fill shows wherever the source is transparent.
            g.fillAll (juce::Colour (0xff24272b));
            // Low-quality resampling keeps each source pixel a sharp factor x factor block instead
            // of blending it with its neighbours.
            g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
            g.drawImageTransformed (source.getClippedImage (part), juce::AffineTransform::scale ((float) factor));
        }
        return writePng (zoomed, juce::File::getCurrentWorkingDirectory().getChildFile (args[7])) ? 0 : 1;
    }
    // Any other call whose first argument is not an option draws the catalogue; the remaining
    // arguments name the images to draw, and none at all means every image.
    if (args.size() >= 1 && ! args[0].startsWith ("-"))
    {
        auto only = args;
        only.remove (0);
        return drawCatalogue (juce::File::getCurrentWorkingDirectory().getChildFile (args[0]), only);
    }
    // Everything else, including a known option with the wrong number of arguments, prints usage
    // and exits with 2.
    std::cerr << "usage: brenmoor-artwork OUTPUT_FOLDER [NAME...]\n"
                 "       brenmoor-artwork --icons OUTPUT_FOLDER\n"
                 "       brenmoor-artwork --contact-sheet IMAGE_FOLDER OUTPUT_FOLDER\n";
    return 2;
}
