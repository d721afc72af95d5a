#pragma once

// A parameter as the catalogue describes it, telling hosts how its values step: a two-state
// switch is a boolean (hosts draw a toggle), a control with a few named positions is stepped with
// its words (hosts draw a menu), everything else is continuous. A stepped parameter also reads
// its own words back ("HD", "on"). Typed text without a number leaves the value as it is. Values, ranges and texts are the framework float parameter's
// own, so automation and saved states read as before.

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

enum class ParameterSteps
{
    continuous,
    toggle, // two states, off and on
    choice  // a few positions, one per step of the range, each with its word
};

// What a host may show beside a value: the unit, and the factor from the parameter's value to the
// number shown with it (Sat's 0 to 1.5 reads 0 to 150 %). Empty for values without a unit.
struct ShownUnit
{
    const char* symbol = ""; // "dB", "Hz", "%" or "%D"
    float factor = 1.0f;
};

class HostParameter : public juce::AudioParameterFloat
{
public:
    HostParameter (const juce::ParameterID& id,
                   const juce::String& name,
                   juce::NormalisableRange<float> range,
                   float defaultValue,
                   const juce::AudioParameterFloatAttributes& attributes,
                   ParameterSteps steps,
                   ShownUnit unit = {});

    ParameterSteps getSteps() const noexcept { return steps; }
    ShownUnit getShownUnit() const noexcept { return unit; }

    bool isDiscrete() const override { return steps != ParameterSteps::continuous; }
    bool isBoolean() const override { return steps == ParameterSteps::toggle; }
    int getNumSteps() const override;
    float getValueForText (const juce::String& text) const override;

private:
    // The attributes' own reader (the framework keeps its copy private).
    const std::function<float (const juce::String&)> textToValue;
    const ParameterSteps steps;
    const ShownUnit unit;
};
