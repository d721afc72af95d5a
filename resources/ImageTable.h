#pragma once

// The editor's images as data, one row each in resources/Images.inc: the name (resources/NAME.png),
// the pixel size, the frame count of a film strip (frames stacked top to bottom, all of one
// height) and whether the build packs it frame by frame. The build embeds what the table lists,
// the artwork generator draws it, and the looks take their frame counts from it.

#include <vector>

namespace image_table
{
struct Image
{
    const char* name;
    int width, height, frames;
    bool packed;

    int frameHeight() const noexcept { return height / frames; }
};

const std::vector<Image>& all();

// The image of that name, with or without the "_png" of its embedded resource; null if none.
const Image* find (const char* name);
} // namespace image_table
