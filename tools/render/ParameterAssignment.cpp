#include "ParameterAssignment.h"

#include "processor/ParameterCatalogue.h"
#include "processor/ParameterIndex.h"

namespace parameter_input
{
namespace
{
bool isPlainNumber (const juce::String& text)
{
    if (text.isEmpty() || ! text.containsOnly ("0123456789.-+eE"))
        return false;
    return text.containsAnyOf ("0123456789");
}

bool startsWithNumber (const juce::String& text)
{
    auto t = text.trimStart();
    if (t.startsWithChar ('+') || t.startsWithChar ('-'))
        t = t.substring (1);
    if (t.startsWithChar ('.'))
        t = t.substring (1);
    return t.isNotEmpty() && juce::CharacterFunctions::isDigit (t[0]);
}

juce::String unitOf (int index)
{
    // The unit is whatever follows the number in the parameter's own text.
    const auto& row = parameterCatalogue()[(size_t) index];
    const auto shown = row.toText (row.end, 0);
    if (! startsWithNumber (shown))
        return {};
    return shown.trimCharactersAtStart ("0123456789.-+ ").trim();
}

juce::String formatNumber (float v)
{
    return juce::String (v, 0);
}

// The values a switch or choice can take, the ends first, so "ON" finds 1 rather than 0.6.
juce::Array<float> candidateValues (const ParameterRow& row)
{
    juce::Array<float> values { row.end, row.start };
    if (row.interval > 0.0f)
    {
        const int steps = (int) std::lround ((row.end - row.start) / row.interval);
        if (steps <= 10)
            for (int s = 1; s < steps; ++s)
                values.add (row.start + (float) s * row.interval);
    }
    return values;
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
    auto range = formatNumber (row.start) + " to " + formatNumber (row.end);

    if (const auto unit = unitOf (index); unit.isNotEmpty())
    {
        // Where the text scales the value (a percentage of 1), show both.
        const auto shownEnd = row.toText (row.end, 0);
        if (std::abs (shownEnd.getFloatValue() - row.end) > 1.0e-3f * juce::jmax (1.0f, std::abs (row.end)))
            return range + ", shown " + row.toText (row.start, 0) + " to " + shownEnd;
        return range + " " + unit;
    }

    // Switches and choices: name their texts too.
    juce::StringArray texts;
    auto values = candidateValues (row);
    values.sort();
    for (auto v : values)
        if (const auto t = row.toText (v, 0).trim(); t.isNotEmpty())
            texts.addIfNotAlreadyThere (t);
    return texts.isEmpty() ? range : range + " (" + texts.joinIntoString (", ") + ")";
}

juce::Result readValue (int index, const juce::String& text, float& value)
{
    const auto& row = parameterCatalogue()[(size_t) index];
    const auto name = juce::String (row.name).trim();
    const auto given = text.trim();

    if (given.isEmpty())
        return juce::Result::fail ("no value given for " + name);

    float plain = 0.0f;

    if (isPlainNumber (given))
    {
        plain = ParameterText::readNumber (given);
    }
    else if (startsWithNumber (given))
    {
        // The parameter's own text, read as the host's text entry reads it.
        plain = row.fromText (given);
    }
    else
    {
        // A shown text such as "ON", "HD" or "Post".
        bool found = false;
        for (auto candidate : candidateValues (row))
        {
            if (row.toText (candidate, 0).trim().equalsIgnoreCase (given))
            {
                plain = candidate;
                found = true;
                break;
            }
        }
        if (! found)
            return juce::Result::fail ("'" + given + "' is not a value of " + name + " (" + describeRange (index) + ")");
    }

    if (! std::isfinite (plain))
        return juce::Result::fail ("'" + given + "' is not a value of " + name);

    const float tolerance = 1.0e-6f * juce::jmax (1.0f, std::abs (row.end - row.start));
    if (plain < row.start - tolerance || plain > row.end + tolerance)
        return juce::Result::fail (name + " takes " + describeRange (index) + ", not " + given);

    value = juce::jlimit (row.start, row.end, plain);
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
