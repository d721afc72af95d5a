/*
 * Decides whether a byte buffer is one complete, shallow XML document in a single forward pass,
 * without building a tree or recursing. isCompleteDocument turns away null text and limits below
 * one, then hands the bytes to a Scanner whose cursor p only moves toward end. document walks the
 * prologue, the root element and the tail in that order. element keeps the open tags on a fixed
 * stack and matches each closing tag against the top. Each helper returns false on the first thing
 * it cannot account for.
 */
#include "XmlCheck.h"

#include <cstring>
#include <initializer_list>

namespace XmlCheck
{
namespace
{
class Scanner
{
public:
    // end stops at the first zero byte within length, so a buffer holding a zero byte is judged
    // only up to that byte.
    Scanner (const char* text, size_t length) noexcept
        : p (text), end (text + strnlen (text, length)) {}

    bool document (int depthLimit) noexcept
    {
        skipSpace();
        if (startsWith ("<?xml"))
        {
            // The declaration's contents are not examined, only that "?>" closes it; it is
            // recognised only as the first thing after leading white space.
            if (! skipPast ("?>"))
                return false;
        }
        if (! skipSpaceAndComments())
            return false;
        if (! element (depthLimit))
            return false;
        // Requiring p == end turns away a second root element or any stray text after the first.
        return skipSpaceAndComments() && p == end;
    }

private:
    const char* p;
    const char* const end;

    static bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    // The characters the framework takes for a name; XML itself allows fewer (checked on the tree).
    static bool isNameChar (char c) noexcept
    {
        // Bytes from 0x80 up count as name characters, so a multi-byte UTF-8 name passes here
        // whole.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
               || c == '_' || c == '-' || c == ':' || c == '.' || (unsigned char) c >= 0x80;
    }

    bool startsWith (const char* s) const noexcept
    {
        const auto n = std::strlen (s);
        return (size_t) (end - p) >= n && std::memcmp (p, s, n) == 0;
    }

    bool skipPast (const char* terminator) noexcept
    {
        const auto n = std::strlen (terminator);
        // On failure p is left short of end, but every caller returns false at once.
        for (; (size_t) (end - p) >= n; ++p)
        {
            if (std::memcmp (p, terminator, n) == 0)
            {
                p += n;
                return true;
            }
        }
        return false;
    }

    void skipSpace() noexcept
    {
        while (p < end && isSpace (*p))
            ++p;
    }

    bool skipSpaceAndComments() noexcept
    {
        for (;;)
        {
            skipSpace();
            if (! startsWith ("<!--"))
                return true;
            p += 4;
            if (! skipPast ("-->"))
                return false;
        }
    }

    // Returns the length of the name at p, or 0.
    size_t name() noexcept
    {
        const auto* start = p;
        while (p < end && isNameChar (*p))
            ++p;
        return (size_t) (p - start);
    }

    bool entity() noexcept
    {
        // Named entities are matched together with their ';', so "&amp" without it falls through
        // to the numeric branch and fails on the missing '#'.
        ++p; // '&'
        for (const char* known : { "lt;", "gt;", "amp;", "quot;", "apos;" })
        {
            if (startsWith (known))
            {
                p += std::strlen (known);
                return true;
            }
        }
        if (p >= end || *p != '#')
            return false;
        ++p;
        const bool hex = p < end && (*p == 'x' || *p == 'X');
        if (hex)
            ++p;
        const auto* digits = p;
        while (p < end && (hex ? std::strchr ("0123456789abcdefABCDEF", *p) != nullptr && *p != 0
                               : (*p >= '0' && *p <= '9')))
            ++p;
        // At least one and at most eight digits, then ';': "&#x41;" has two digits and passes,
        // while "&#;" and "&#12" fail.
        if (p == digits || p - digits > 8 || p >= end || *p != ';')
            return false;
        ++p;
        return true;
    }

    bool attributeValue() noexcept
    {
        const char quote = *p++;
        // The other quote mark may appear inside, so 'a"b' passes.
        while (p < end && *p != quote)
        {
            if (*p == '<')
                return false;
            if (*p == '&')
            {
                if (! entity())
                    return false;
                continue;
            }
            ++p;
        }
        if (p >= end)
            return false;
        ++p;
        return true;
    }

    // The element at p ('<' then its name), its content and its closing tag; iterative, so that
    // this check has no depth of its own to overflow.
    bool element (int depthLimit) noexcept
    {
        struct Open { const char* name; size_t length; };
        Open stack[64];
        // The depth never exceeds 64, the size of stack, whatever depthLimit asks for.
        const int limit = depthLimit < 64 ? depthLimit : 64;
        int depth = 0;

        auto openTag = [&]() -> int // 1: opened, 0: empty element, -1: malformed
        {
            ++p; // '<'
            const auto* start = p;
            const auto length = name();
            if (length == 0)
                return -1;
            for (;;)
            {
                // Taken before skipSpace so that an attribute is accepted only after white space:
                // <a b="1"c="2"> fails at c.
                const bool spaced = p < end && isSpace (*p);
                skipSpace();
                if (p >= end)
                    return -1;
                if (*p == '>')
                {
                    ++p;
                    // With depthLimit 2 the root is pushed at depth 0 and a child at depth 1; a
                    // grandchild finds depth 2 and fails. An empty element is never pushed, so
                    // <c/> is still accepted at that level.
                    if (depth >= limit)
                        return -1;
                    // The stack keeps pointers into the text, not copies, and closing tags are
                    // compared with them byte for byte, so case matters.
                    stack[depth++] = { start, length };
                    return 1;
                }
                if (*p == '/')
                {
                    if (end - p < 2 || p[1] != '>')
                        return -1;
                    p += 2;
                    return 0;
                }
                if (! spaced || name() == 0)
                    return -1;
                skipSpace();
                if (p >= end || *p != '=')
                    return -1;
                ++p;
                skipSpace();
                if (p >= end || (*p != '"' && *p != '\''))
                    return -1;
                if (! attributeValue())
                    return -1;
            }
        };

        if (p >= end || *p != '<')
            return false;
        const int root = openTag();
        // A root written as <a/> is a whole document by itself; -1 means malformed.
        if (root <= 0)
            return root == 0;

        while (depth > 0)
        {
            if (p >= end)
                return false;
            if (*p == '&')
            {
                if (! entity())
                    return false;
                continue;
            }
            if (*p != '<')
            {
                // Plain text between tags, including '>', is skipped unchecked.
                ++p;
                continue;
            }
            if (startsWith ("<!--"))
            {
                p += 4;
                if (! skipPast ("-->"))
                    return false;
            }
            else if (startsWith ("<![CDATA["))
            {
                p += 9;
                if (! skipPast ("]]>"))
                    return false;
            }
            else if (startsWith ("</"))
            {
                p += 2;
                const auto* start = p;
                const auto length = name();
                const auto& open = stack[depth - 1];
                // An empty closing name, as in "</>", never equals a non-empty open name, so it
                // fails here.
                if (length != open.length || std::memcmp (start, open.name, length) != 0)
                    return false;
                skipSpace();
                if (p >= end || *p != '>')
                    return false;
                ++p;
                --depth;
            }
            else if (openTag() < 0)
            {
                return false; // also "<?", "<!DOCTYPE" and the like inside an element
            }
        }
        return true;
    }
};
} // namespace

bool isCompleteDocument (const char* text, size_t length, int depthLimit) noexcept
{
    // A limit of zero or less would leave no room even for the root.
    if (text == nullptr || depthLimit < 1)
        return false;
    return Scanner (text, length).document (depthLimit);
}
} // namespace XmlCheck
