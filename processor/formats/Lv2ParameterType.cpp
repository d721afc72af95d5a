/*
 * Translates a processor parameter into what an LV2 host is given: a value kind, a unit symbol and
 * a scale factor, taken from HostParameter when the parameter is one. Those fields then drive
 * number conversion in both directions, the atom range type, the Turtle literal and the unit
 * object written into the plug-in description.
 */
#include "Lv2ParameterType.h"
#include "processor/HostParameter.h"

#include <cmath>

Lv2ParameterType Lv2ParameterType::of (const juce::AudioProcessorParameter& parameter) noexcept
{
    Lv2ParameterType type;
    // Only a HostParameter supplies steps and a unit. Any other parameter is boolean if JUCE
    // reports it so, and otherwise real with factor 1 and no unit.
    if (const auto* hosted = dynamic_cast<const HostParameter*> (&parameter))
    {
        switch (hosted->getSteps())
        {
            case ParameterSteps::toggle: type.value = Value::boolean; break;
            case ParameterSteps::choice: type.value = Value::integer; break;
            case ParameterSteps::continuous: break;
        }
        const auto unit = hosted->getShownUnit();
        type.unitSymbol = unit.symbol;
        type.factor = unit.factor;
    }
    else if (parameter.isBoolean())
    {
        type.value = Value::boolean;
    }
    return type;
}

float Lv2ParameterType::toHost (float parameterValue) const noexcept
{
    switch (value)
    {
        // Booleans and integers ignore the factor: a boolean is 1 above 0.5 and 0 otherwise, and
        // an integer is rounded, so 2.6 becomes 3.
        case Value::boolean: return parameterValue > 0.5f ? 1.0f : 0.0f;
        case Value::integer: return std::round (parameterValue);
        case Value::real: break;
    }
    // Only reals are scaled; a factor of 100 would turn 1.2 into 120.
    return parameterValue * factor;
}

float Lv2ParameterType::fromHost (float hostNumber) const noexcept
{
    // Reverses toHost only for reals; booleans and integers come back unchanged.
    return value == Value::real ? hostNumber / factor : hostNumber;
}

const char* Lv2ParameterType::rangeUri() const noexcept
{
    switch (value)
    {
        case Value::boolean: return "http://lv2plug.in/ns/ext/atom#Bool";
        case Value::integer: return "http://lv2plug.in/ns/ext/atom#Int";
        case Value::real: break;
    }
    return "http://lv2plug.in/ns/ext/atom#Float";
}

juce::String Lv2ParameterType::literal (float hostNumber) const
{
    if (value != Value::real)
        return juce::String ((int) std::lround (hostNumber));
    // Turtle reads a number without a point or exponent as an integer: keep floats floats.
    auto text = juce::String (hostNumber, 7);
    // The number is written with seven decimals, then trailing zeros are dropped: 0.5 goes
    // "0.5000000" to "0.5", and 2 goes to "2." and then to "2.0".
    text = text.contains (".") ? text.trimCharactersAtEnd ("0") : text;
    return text.endsWithChar ('.') ? text + "0" : text;
}

juce::String Lv2ParameterType::unitTurtle() const
{
    const juce::String symbol (unitSymbol); // the description is written once, off the audio thread
    if (symbol == "dB")
        return "units:db";
    if (symbol == "Hz")
        return "units:hz";
    if (symbol == "%")
        return "units:pc";
    if (symbol == "%D")
        // A unit of the plug-in's own: the share of dry signal, with the format hosts print.
        return "[\n\t\ta units:Unit ;\n\t\trdfs:label \"percent dry\" ;\n\t\tunits:symbol \"%D\" ;\n"
               "\t\tunits:render \"%f %%D\" ;\n\t]";
    // Any other symbol, the empty one included, gives no unit.
    return {};
}
