/*
 * Decides how a parameter's LV2 port is typed and scaled. of() reads the steps and the shown unit
 * from a HostParameter, or only the boolean flag from any other parameter. toHost and fromHost
 * convert values with that type, and unitTurtle names the unit for the bundle's description.
 */
#include "Lv2ParameterType.h"
#include "processor/HostParameter.h"

#include <cmath>

Lv2ParameterType Lv2ParameterType::of (const juce::AudioProcessorParameter& parameter) noexcept
{
    Lv2ParameterType type;
    // A parameter that is not a HostParameter keeps factor 1 and no unit; only a boolean one
    // becomes a toggle.
    if (const auto* hosted = dynamic_cast<const HostParameter*> (&parameter))
    {
        switch (hosted->getSteps())
        {
            case ParameterSteps::toggle: type.value = Value::toggle; break;
            case ParameterSteps::choice: type.value = Value::integer; break;
            case ParameterSteps::continuous: break;
        }
        const auto unit = hosted->getShownUnit();
        type.unitSymbol = unit.symbol;
        type.factor = unit.factor;
    }
    else if (parameter.isBoolean())
    {
        type.value = Value::toggle;
    }
    return type;
}

float Lv2ParameterType::toHost (float parameterValue) const noexcept
{
    switch (value)
    {
        // Toggles snap at 0.5 and integers round, both without the factor: 0.7 becomes 1.0, and
        // 2.4 becomes 2.
        case Value::toggle: return parameterValue > 0.5f ? 1.0f : 0.0f;
        case Value::integer: return std::round (parameterValue);
        case Value::real: break;
    }
    // Real values scale by factor: with factor 100, the value 0.3 goes out as 30, and fromHost
    // turns 30 back into 0.3.
    return parameterValue * factor;
}

float Lv2ParameterType::fromHost (float portNumber) const noexcept
{
    switch (value)
    {
        case Value::toggle: return portNumber > 0.5f ? 1.0f : 0.0f;
        case Value::integer: return std::round (portNumber);
        case Value::real: break;
    }
    return portNumber / factor;
}

juce::String Lv2ParameterType::unitTurtle() const
{
    const juce::String symbol (unitSymbol); // the description is written once, off the audio thread
    // An unknown or empty symbol gives an empty string, so no unit is written.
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
    return {};
}
