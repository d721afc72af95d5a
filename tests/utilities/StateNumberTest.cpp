// Numbers read from stored states: what counts as a number, whatever the text or the locale.

#include "utilities/StateNumber.h"

#include <gtest/gtest.h>

#include <limits>

TEST (StateNumber, ReadsFiniteNumbersAndNothingElse)
{
    struct Case { juce::var stored; std::optional<double> expected; };
    const Case cases[] = {
        { "0.5", 0.5 },
        { " +2 ", 2.0 },
        { "-24.0", -24.0 },
        { "1e3", 1000.0 },
        { juce::var (1.5), 1.5 },
        { juce::var (3), 3.0 },
        { juce::var (true), 1.0 },
        { "1e400", std::nullopt },               // beyond a double
        { "1e3066666666", std::nullopt },
        { "nan", std::nullopt },
        { "-inf", std::nullopt },
        { juce::var (std::numeric_limits<double>::infinity()), std::nullopt },
        { "3abc", std::nullopt },
        { "1,5", std::nullopt },                 // a decimal comma is not read as a point
        { "", std::nullopt },
        { juce::var(), std::nullopt },
        { "Invalid Tree!!", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ (StateNumber::finiteValue (c.stored), c.expected) << c.stored.toString();
}
