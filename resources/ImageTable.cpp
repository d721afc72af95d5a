/*
 * Builds the image table once from the rows of Images.inc, and finds a row by a linear scan of the
 * names, with or without the "_png" suffix.
 */
#include "ImageTable.h"

#include <string_view>

namespace image_table
{
namespace
{
constexpr bool whole = false, packed = true;
} // namespace

const std::vector<Image>& all()
{
    static const std::vector<Image> table {
#define BRENMOOR_IMAGE(name, width, height, frames, held) { #name, width, height, frames, held },
#include "Images.inc"
#undef BRENMOOR_IMAGE
    };
    return table;
}

const Image* find (const char* name)
{
    if (name == nullptr)
        return nullptr;
    std::string_view wanted (name);
    // The length check keeps a bare "_png" whole, so it is never cut to an empty name.
    if (wanted.size() > 4 && wanted.substr (wanted.size() - 4) == "_png")
        wanted.remove_suffix (4);
    for (const auto& image : all())
        if (wanted == image.name)
            return &image;
    return nullptr;
}
} // namespace image_table
