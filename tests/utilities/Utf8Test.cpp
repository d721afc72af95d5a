// The strict UTF-8 check that guards the framework's strings from outside text.

#include "utilities/Utf8.h"

#include <gtest/gtest.h>

#include <string>

// Each case passes a byte string with its full length to Utf8::isStrict and expects the verdict in
// valid; the refused cases cover overlong forms, surrogates, values past the top, cut-off and
// stray bytes.
TEST (Utf8, AcceptsTheStandardAndRefusesWhatTheFrameworkWouldMisread)
{
    // The what text is printed on failure to name the case.
    struct Case { std::string bytes; bool valid; const char* what; };
    const Case cases[] = {
        { "plain ascii", true, "ASCII" },
        { "\xc3\xa9", true, "two bytes" },
        { "\xe2\x82\xac", true, "three bytes" },
        { "\xf0\x9f\x8e\xb5", true, "four bytes" },
        { std::string ("ok\0\xff", 4), true, "stops at a zero byte" },
        { "\xc0\x80", false, "overlong zero" },
        { "\xc1\xad", false, "overlong letter" },
        { "\xe0\x80\x80", false, "overlong three bytes" },
        { "\xed\xa0\x80", false, "surrogate" },
        { "\xf4\x90\x80\x80", false, "past U+10FFFF" },
        { "\xe2\x82", false, "cut off at the end" },
        { "\xe2\x28\xac", false, "bad continuation" },
        { "\x80", false, "continuation without a lead" },
        { "\xff", false, "never in UTF-8" },
    };
    // The size comes from the std::string, so the zero-byte case keeps its trailing bytes and
    // shows the check stops at the zero.
    for (const auto& c : cases)
        EXPECT_EQ (Utf8::isStrict (c.bytes.data(), c.bytes.size()), c.valid) << c.what;
}
