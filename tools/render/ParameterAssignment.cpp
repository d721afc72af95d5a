#include "ParameterAssignment.h"

#include "processor/ParameterCatalogue.h"
#include "processor/ParameterIndex.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace parameter_input
{
namespace
{
// How a parameter shows itself: a number with a unit (and the factor from its plain value to the
// number shown), or a few words.
struct Shown
{
    bool isNumber = true;
    juce::String unit;
    float scale = 1.0f;
    juce::Array<float> values; // the words' values
    juce::StringArray words;
};

// A whole decimal number and nothing else: optional sign, digits with an optional point, an
// optional exponent. No hexadecimal, no second sign, no comma, no infinity.
std::optional<double> wholeNumber (const juce::String& text)
{
    const auto utf8 = text.toStdString();
    const char* p = utf8.data();
    const char* const end = p + utf8.size();
    const char* const start = p;

    if (p < end && (*p == '+' || *p == '-'))
        ++p;
    int digits = 0;
    while (p < end && *p >= '0' && *p <= '9') { ++p; ++digits; }
    if (p < end && *p == '.')
    {
        ++p;
        while (p < end && *p >= '0' && *p <= '9') { ++p; ++digits; }
    }
    if (digits == 0)
        return std::nullopt;
    if (p < end && (*p == 'e' || *p == 'E'))
    {
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        int exponentDigits = 0;
        while (p < end && *p >= '0' && *p <= '9') { ++p; ++exponentDigits; }
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (p != end)
        return std::nullopt;

    // from_chars takes no leading '+'.
    const char* first = *start == '+' ? start + 1 : start;
    double value = 0.0;
    const auto [last, error] = std::from_chars (first, end, value);
    if (error != std::errc() || last != end || ! std::isfinite (value))
        return std::nullopt;
    return value;
}

// The number at the start of a shown text and what follows it: "-3.0 dB" is -3 and "dB".
bool splitShown (const juce::String& text, double& number, juce::String& unit)
{
    const auto t = text.trim();
    int i = 0;
    while (i < t.length() && juce::String ("+-.0123456789eE").containsChar (t[i]))
        ++i;
    // An 'e' that belongs to the unit (none of ours do) would end up in the number.
    const auto value = wholeNumber (t.substring (0, i));
    if (! value)
        return false;
    number = *value;
    unit = t.substring (i).trim();
    return true;
}

const Shown& shownFor (int index)
{
    static const auto all = []
    {
        std::vector<Shown> result;
        const auto& rows = parameterCatalogue();
        for (int i = 0; i < ParamIndex::numCommon; ++i)
        {
            const auto& row = rows[(size_t) i];
            Shown s;
            double number = 0.0;
            juce::String unit;
            const float reference = row.end != 0.0f ? row.end : row.start;
            if (splitShown (row.toText (reference, 0), number, unit))
            {
                s.unit = unit;
                s.scale = (float) (number / (double) reference);
            }
            else
            {
                // Words, one for each step ("OFF", "ON"; "VINT.", "INT.", "HD"); a blank text
                // (the hidden notification toggle) leaves the plain number.
                const int steps = row.interval > 0.0f ? (int) std::lround ((row.end - row.start) / row.interval) : 0;
                for (int step = 0; step <= steps && steps <= 10; ++step)
                {
                    const float v = row.start + (float) step * row.interval;
                    const auto word = row.toText (v, 0).trim();
                    if (word.isNotEmpty() && ! s.words.contains (word))
                    {
                        s.words.add (word);
                        s.values.add (v);
                    }
                }
                // Switches stepped in tenths show only two words: their values are the ends.
                if (s.words.size() == 2)
                    s.values = { row.start, row.end };
                s.isNumber = s.words.isEmpty();
            }
            result.push_back (s);
        }
        return result;
    }();
    return all[(size_t) index];
}

juce::String number (double v)
{
    auto text = juce::String (v, 3);
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    return text == "-0" ? juce::String ("0") : text;
}

juce::String joinWords (const juce::StringArray& words)
{
    if (words.size() <= 1)
        return words.joinIntoString ("");
    return words.joinIntoString (", ", 0, words.size() - 1) + " or " + words[words.size() - 1];
}

juce::String plainNumbers (const Shown& s)
{
    juce::StringArray numbers;
    for (auto v : s.values)
        numbers.add (number (v));
    return joinWords (numbers);
}

juce::String acceptedForms (int index)
{
    const auto& row = parameterCatalogue()[(size_t) index];
    const auto& s = shownFor (index);
    if (! s.isNumber)
        return joinWords (s.words) + " (or " + plainNumbers (s) + ")";
    const auto example = number (juce::jlimit (row.start, row.end, row.initial) * s.scale);
    if (s.unit.isEmpty())
        return "a number from " + number (row.start * s.scale) + " to " + number (row.end * s.scale);
    return "a number from " + number (row.start * s.scale) + " to " + number (row.end * s.scale)
           + ", optionally followed by " + s.unit + " (" + example + " or " + example + " " + s.unit + ")";
}
} // namespace

int findParameter (const juce::String& nameOrId)
{
    const auto& rows = parameterCatalogue();
    const auto wanted = nameOrId.trim();

    for (int i = 0; i < ParamIndex::numCommon; ++i)
        if (rows[(size_t) i].id == wanted)
            return i;
    for (int i = 0; i < ParamIndex::numCommon; ++i)
        if (rows[(size_t) i].id.equalsIgnoreCase (wanted))
            return i;
    for (int i = 0; i < ParamIndex::numCommon; ++i)
        if (juce::String (rows[(size_t) i].name).trim().equalsIgnoreCase (wanted))
            return i;
    return -1;
}

juce::String describeRange (int index)
{
    const auto& row = parameterCatalogue()[(size_t) index];
    const auto& s = shownFor (index);
    if (! s.isNumber)
        return joinWords (s.words);
    auto range = number (row.start * s.scale) + " to " + number (row.end * s.scale);
    return s.unit.isEmpty() ? range : range + " " + s.unit;
}

juce::String textOf (int index, float value)
{
    const auto& row = parameterCatalogue()[(size_t) index];
    if (shownFor (index).words.isEmpty() && row.toText (value, 0).trim().isEmpty())
        return number (value);
    return row.toText (value, 0).trim();
}

juce::Result readValue (int index, const juce::String& text, float& value)
{
    const auto& row = parameterCatalogue()[(size_t) index];
    const auto& s = shownFor (index);
    const auto name = juce::String (row.name).trim();
    const auto given = text.trim();

    auto refuse = [&] (const juce::String& why)
    {
        return juce::Result::fail (name + " takes " + acceptedForms (index) + "; " + why);
    };

    if (given.isEmpty())
        return refuse ("no value given");

    if (! s.isNumber)
    {
        // A word, with or without its final point ("int" for "INT."), or a step's plain number.
        for (int i = 0; i < s.words.size(); ++i)
        {
            if (given.equalsIgnoreCase (s.words[i]) || given.equalsIgnoreCase (s.words[i].trimCharactersAtEnd (".")))
            {
                value = s.values[i];
                return juce::Result::ok();
            }
        }
        if (const auto n = wholeNumber (given))
        {
            for (auto v : s.values)
            {
                if (*n == (double) v)
                {
                    value = v;
                    return juce::Result::ok();
                }
            }
        }
        return refuse ("not '" + given + "'");
    }

    // A number, then optionally the unit the parameter shows (spaced or not, any letter case).
    int split = given.length();
    while (split > 0 && ! juce::String ("0123456789.").containsChar (given[split - 1]))
        --split;
    const auto numberText = given.substring (0, split).trimEnd();
    const auto unitText = given.substring (split).trim();

    if (unitText.isNotEmpty() && ! unitText.equalsIgnoreCase (s.unit))
        return refuse (s.unit.isEmpty() ? "no unit, not '" + unitText + "'" : "not '" + given + "'");

    const auto shownValue = wholeNumber (numberText);
    if (! shownValue)
        return refuse (numberText.containsChar (',') ? "a decimal point, not a comma, in '" + given + "'"
                                                     : "not '" + given + "'");

    // The number means what the parameter's own text reader makes of it (the editor's value box
    // and the host read it the same way): "25" for Mix is 25 %D, "3" for Clip is -3 dB.
    const double plain = (double) row.fromText (numberText);
    const double tolerance = 1.0e-6 * juce::jmax (1.0, (double) std::abs (row.end - row.start));
    if (! (plain >= (double) row.start - tolerance && plain <= (double) row.end + tolerance))
        return refuse (given + " is outside the range");

    value = juce::jlimit (row.start, row.end, (float) plain);
    return juce::Result::ok();
}

juce::Result parseAssignment (const juce::String& argument, ParameterAssignment& result)
{
    const int equals = argument.indexOfChar ('=');
    if (equals <= 0)
        return juce::Result::fail ("expected NAME=VALUE, got '" + argument + "'");

    const auto name = argument.substring (0, equals).trim();
    const auto valueText = argument.substring (equals + 1);

    const int index = findParameter (name);
    if (index < 0)
        return juce::Result::fail ("unknown parameter '" + name + "' (--list-parameters shows them all)");

    float value = 0.0f;
    const auto read = readValue (index, valueText, value);
    if (read.failed())
        return read;

    result.index = index;
    result.value = value;
    return juce::Result::ok();
}
} // namespace parameter_input
