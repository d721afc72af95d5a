/*
 * Checks bytes for well-formed UTF-8 and answers true at the first zero byte. Each lead byte fixes
 * the count of continuation bytes, whose low six bits build the code point.
 */
#include "Utf8.h"

namespace Utf8
{
bool isStrict (const char* chars, size_t length) noexcept
{
    const auto* text = reinterpret_cast<const unsigned char*> (chars);
    for (size_t i = 0; i < length;)
    {
        const unsigned int lead = text[i];
        if (lead == 0)
            return true;
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t extra = 0;
        unsigned int codePoint = 0, minimum = 0;
        // C0 and C1 could only start overlong two-byte forms, and F5 or higher would pass
        // U+10FFFF.
        if (lead >= 0xc2 && lead <= 0xdf)      { extra = 1; codePoint = lead & 0x1f; minimum = 0x80; }
        else if (lead >= 0xe0 && lead <= 0xef) { extra = 2; codePoint = lead & 0x0f; minimum = 0x800; }
        else if (lead >= 0xf0 && lead <= 0xf4) { extra = 3; codePoint = lead & 0x07; minimum = 0x10000; }
        else return false;

        if (i + extra >= length)
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            const unsigned int next = text[i + k];
            if ((next & 0xc0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3f);
        }
        // Example: E0 80 80 decodes to 0, below 0x800, so this overlong form fails.
        if (codePoint < minimum || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;
        i += extra + 1;
    }
    return true;
}
} // namespace Utf8
