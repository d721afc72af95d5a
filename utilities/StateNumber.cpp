/*
 * Turns a stored var into a finite double. Text goes through std::from_chars, which ignores the
 * locale, reports overflow and must consume every character. Numbers and bools are converted
 * directly.
 */
#include "StateNumber.h"

#include <charconv>
#include <cmath>

namespace StateNumber
{
std::optional<double> finiteValue (const juce::var& value)
{
    double result = 0.0;

    if (value.isString())
    {
        auto text = value.toString().trim().toStdString();
        // from_chars refuses a leading '+', so one is dropped: " +1.5 " reads as 1.5, but "+ 1.5"
        // does not.
        if (! text.empty() && text.front() == '+')
            text.erase (0, 1);
        const auto* first = text.data();
        const auto* last = first + text.size();
        const auto [end, error] = std::from_chars (first, last, result);
        if (error != std::errc() || end != last)
            return std::nullopt;
    }
    else if (value.isDouble() || value.isInt() || value.isInt64() || value.isBool())
    {
        result = (double) value;
    }
    else
    {
        return std::nullopt;
    }

    if (! std::isfinite (result))
        return std::nullopt;
    return result;
}
} // namespace StateNumber
