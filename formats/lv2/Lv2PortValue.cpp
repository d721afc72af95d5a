/*
 * Converts between a parameter's value and its LV2 port number. The port index is used as the
 * parameter index into the processor's parameter list, and Lv2ParameterType does the scaling.
 */
#include "Lv2PortValue.h"
#include "Lv2ParameterType.h"
#include "Lv2Ports.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
juce::RangedAudioParameter* parameterAt (PluginProcessor& processor, int index) noexcept
{
    const auto& parameters = processor.getParameters();
    // An index out of range, or a parameter that is not ranged, gives null; both callers then
    // return without touching anything.
    return juce::isPositiveAndBelow (index, parameters.size()) ? dynamic_cast<juce::RangedAudioParameter*> (parameters.getUnchecked (index)) : nullptr;
}
} // namespace

float Lv2PortValue::of (PluginProcessor& processor, uint32_t port) noexcept
{
    auto* parameter = port < Lv2Ports::numParameters ? parameterAt (processor, (int) port) : nullptr;
    if (parameter == nullptr)
        return 0.0f;
    return Lv2ParameterType::of (*parameter).toHost (parameter->convertFrom0to1 (parameter->getValue()));
}

void Lv2PortValue::apply (PluginProcessor& processor, uint32_t port, float portNumber) noexcept
{
    if (! std::isfinite (portNumber))
        return;
    auto* parameter = port < Lv2Ports::numParameters ? parameterAt (processor, (int) port) : nullptr;
    if (parameter == nullptr)
        return;
    const float plain = Lv2ParameterType::of (*parameter).fromHost (portNumber);
    // The value is snapped to a legal value of the range before normalising, so the comparison
    // below sees what the parameter would actually hold; an unchanged value reaches no listener.
    const float normalised = parameter->convertTo0to1 (parameter->getNormalisableRange().snapToLegalValue (plain));
    if (normalised == parameter->getValue())
        return;
    parameter->setValue (normalised);
    parameter->sendValueChangedMessageToListeners (normalised);
}
