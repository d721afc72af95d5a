// The one rule for preset names: what is refused and why, what is cleaned, and which names are
// the same preset.

#include "presets/PresetName.h"

#include <gtest/gtest.h>

namespace
{
struct NameCase
{
    const char* typed;      // UTF-8
    const char* stored;     // the name kept, or nullptr when refused
    const char* saysWhy;    // a word the refusal must hold
};

juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }
} // namespace

TEST (PresetName, RefusesWhatTheListCannotShowAndKeepsTheRestTrimmed)
{
    const juce::String long121 = juce::String::repeatedString ("a", 121), long120 = juce::String::repeatedString ("a", 120);
    // 90 characters of three bytes each: short enough in characters, too long for a file name.
    const juce::String wideCharacters = juce::String::repeatedString (utf8 ("\xe6\x97\xa5"), 90);
    const NameCase cases[] = {
        { "Glue", "Glue", nullptr },
        { "  Trail ", "Trail", nullptr },
        { "Warm \xf0\x9f\x94\xa5 Bus", "Warm \xf0\x9f\x94\xa5 Bus", nullptr },
        { "Mix 1.5 final", "Mix 1.5 final", nullptr },
        { "", nullptr, "name" },
        { "   ", nullptr, "name" },
        { ".", nullptr, "\".\"" },
        { "..", nullptr, "\"..\"" },
        { ".x", nullptr, "hidden" },
        { "a/b", nullptr, "\"/\"" },
        { "a\tb", nullptr, "control" },
        { "line\nbreak", nullptr, "control" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        const auto checked = PresetName::check (utf8 (c.typed));
        if (c.stored != nullptr)
        {
            EXPECT_TRUE (checked.isValid()) << checked.problem;
            EXPECT_EQ (checked.name, utf8 (c.stored));
        }
        else
        {
            EXPECT_FALSE (checked.isValid());
            EXPECT_TRUE (checked.problem.contains (c.saysWhy)) << checked.problem;
        }
    }

    EXPECT_TRUE (PresetName::check (long120).isValid());
    EXPECT_TRUE (PresetName::check (long121).problem.contains ("120")) << PresetName::check (long121).problem;
    EXPECT_FALSE (PresetName::check (wideCharacters).isValid()) << "270 bytes do not fit a file name";
}

TEST (PresetName, ANewNameIsOneEverySystemCanHoldAnOldOneIsStillFound)
{
    struct Case
    {
        const char* typed;
        const char* saysWhy; // nullptr: a good new name
    };
    const Case cases[] = {
        { "Glue 2:1", "Windows or macOS" }, { "Why?", "Windows or macOS" },   { "a\\b", "Windows or macOS" },
        { "x*y", "Windows or macOS" },      { "\"Hot\"", "Windows or macOS" }, { "<Bus>", "Windows or macOS" },
        { "a|b", "Windows or macOS" },      { "Done.", "end with a dot" },   { "con", "device" },
        { "NUL.txt", "device" },            { "com1", "device" },            { "LPT9", "device" },
        { "Console", nullptr },             { "COM10", nullptr },            { "Mix 1.5 final", nullptr },
        { "Warm \xf0\x9f\x94\xa5 Bus", nullptr }, { "a/b", "\"/\"" },     { ".x", "hidden" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        const auto checked = PresetName::checkNew (utf8 (c.typed));
        if (c.saysWhy == nullptr)
            EXPECT_TRUE (checked.isValid()) << checked.problem;
        else
            EXPECT_TRUE (! checked.isValid() && checked.problem.contains (c.saysWhy)) << checked.problem;
    }
    // A preset made before under such a name is still found by it.
    EXPECT_TRUE (PresetName::check ("Glue 2:1").isValid());
}

TEST (PresetName, NamesEqualIgnoringCaseAfterNormalisationAreOnePreset)
{
    const std::pair<const char*, const char*> same[] = {
        { "Default", "default" },
        { "Tape Kiss", "tape kiss" },
        { "W\xc3\xa4rme", "Wa\xcc\x88rme" },         // composed and decomposed
        { "W\xc3\x84RME", "wa\xcc\x88rme" },
        { "Stra\xc3\x9f" "e", "STRASSE" },             // full case folding
    };
    for (const auto& [a, b] : same)
        EXPECT_TRUE (PresetName::same (utf8 (a), utf8 (b))) << a << " / " << b;

    EXPECT_FALSE (PresetName::same ("Trail", "Trail 2"));
    EXPECT_FALSE (PresetName::same ("Glue", utf8 ("Glu\xc3\xa9")));
    EXPECT_EQ (PresetName::normalised (utf8 ("Wa\xcc\x88rme")), utf8 ("W\xc3\xa4rme"));
}
