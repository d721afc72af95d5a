#include "ParameterText.h"

namespace ParameterText
{
juce::String switchText (float value) { return value > 0.5f ? "ON" : "OFF"; }

juce::String oversamplingText (float value)
{
    if (value == 0.0f)
        return "VINT.";
    if (value == 1.0f)
        return "INT.";
    return "HD";
}

juce::String positionText (float value) { return value > 0.5f ? "INPUT" : "OUTPUT"; }
juce::String routeText (float value) { return value > 0.5f ? "Post" : "Pre"; }
juce::String plainText (float value) { return juce::String (value); }

ValueToText blank()
{
    return [] (float, int) { return juce::String (" "); };
}

ValueToText switchValue()
{
    return [] (float v, int) { return switchText (v); };
}

ValueToText oversamplingValue()
{
    return [] (float v, int) { return oversamplingText (v); };
}

ValueToText positionValue()
{
    return [] (float v, int) { return positionText (v); };
}

ValueToText routeValue()
{
    return [] (float v, int) { return routeText (v); };
}

ValueToText oneDecimal (juce::String unit, float scale)
{
    return [unit, scale] (float v, int) { return juce::String (v * scale, 1) + unit; };
}

ValueToText general (juce::String unit)
{
    return [unit] (float v, int) { return juce::String (v, 0) + unit; };
}

ValueToText plain()
{
    return [] (float v, int) { return plainText (v); };
}

float readNumber (const juce::String& text)
{
    auto p = text.getCharPointer();
    return (float) juce::CharacterFunctions::readDoubleValue (p);
}

TextToValue number()
{
    return [] (const juce::String& t) { return readNumber (t); };
}

TextToValue percentOfHundred()
{
    return [] (const juce::String& t) { return readNumber (t) / 100.0f; };
}

TextToValue negativeMagnitude()
{
    return [] (const juce::String& t) { return -std::abs (readNumber (t)); };
}
} // namespace ParameterText
