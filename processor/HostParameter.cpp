/*
 * Extends the framework float parameter so hosts see toggles and choices as stepped. Typed text is
 * first matched against each step's own displayed word, and only then parsed as a number.
 */
#include "HostParameter.h"

HostParameter::HostParameter (const juce::ParameterID& id,
                              const juce::String& parameterName,
                              juce::NormalisableRange<float> parameterRange,
                              float defaultValue,
                              const juce::AudioParameterFloatAttributes& attributes,
                              ParameterSteps s,
                              ShownUnit shownUnit)
    : juce::AudioParameterFloat (id, parameterName, parameterRange, defaultValue, attributes),
      textToValue (attributes.getValueFromStringFunction() != nullptr
                       ? attributes.getValueFromStringFunction()
                       : [] (const juce::String& text) { return text.getFloatValue(); }),
      steps (s),
      unit (shownUnit)
{
    // A choice has one position per whole step of its range.
    jassert (steps != ParameterSteps::choice || parameterRange.interval >= 1.0f);
}

int HostParameter::getNumSteps() const
{
    // Toggle and choice report their own count; continuous falls back to the framework's default.
    switch (steps)
    {
        case ParameterSteps::toggle:
            return 2;
        case ParameterSteps::choice:
        {
            const auto& r = getNormalisableRange();
            // A range of 0 to 3 with interval 1 gives round(3 / 1) + 1 = 4 positions.
            return juce::roundToInt ((r.end - r.start) / r.interval) + 1;
        }
        case ParameterSteps::continuous:
            break;
    }
    return juce::AudioProcessorParameter::getNumSteps();
}

float HostParameter::getValueForText (const juce::String& text) const
{
    if (isDiscrete())
    {
        // A step's own word, as the host shows it, in any case.
        const auto& shown = static_cast<const juce::AudioProcessorParameter&> (*this);
        const auto wanted = text.trim();
        const int count = getNumSteps();
        for (int i = 0; i < count; ++i)
        {
            // Positions are spread evenly over 0 to 1: with 4 steps they are 0, 1/3, 2/3 and 1,
            // and each is turned into its shown text for a case-blind comparison.
            const float position = (float) i / (float) (count - 1);
            if (shown.getText (position, 1024).trim().equalsIgnoreCase (wanted))
                return position;
        }
    }
    // Text that holds no number changes nothing: the value stays where it is.
    const float typed = textToValue (text);
    // When the reader yields NaN, the current value is converted back to 0 to 1 and returned, so
    // the parameter does not move.
    if (std::isnan (typed))
        return convertTo0to1 (get());
    return convertTo0to1 (typed);
}
