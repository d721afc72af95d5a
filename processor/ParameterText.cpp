#include "ParameterText.h"

#include <charconv>
#include <limits>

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
    // The number at the start ("-3 dB" is -3), read in the C locale and without the framework's
    // integer overflow on long exponents. Text that does not start with a number ("abc", "nan")
    // is no number: NaN, which the parameter takes as "keep the value".
    const auto utf8 = text.trimStart().toStdString();
    const char* p = utf8.data();
    const char* const end = p + utf8.size();

    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';

    // A typed infinity is the end of the range (the parameter clamps it); NaN stays no number.
    if (end - p >= 3 && (p[0] == 'i' || p[0] == 'I') && (p[1] == 'n' || p[1] == 'N') && (p[2] == 'f' || p[2] == 'F'))
        return negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();

    const char* const start = p;
    auto digits = [&] { while (p < end && *p >= '0' && *p <= '9') ++p; };
    digits();
    if (p < end && *p == '.')
    {
        ++p;
        digits();
    }
    if (p == start || (p == start + 1 && *start == '.'))
        return std::numeric_limits<float>::quiet_NaN();
    bool positiveExponent = true;
    if (p < end && (*p == 'e' || *p == 'E'))
    {
        const char* const beforeExponent = p++;
        if (p < end && (*p == '+' || *p == '-'))
            positiveExponent = *p++ == '+';
        const char* const exponentDigits = p;
        digits();
        if (p == exponentDigits)
            p = beforeExponent; // "3e" or "3e-": the number ends before the 'e'
    }

    double value = 0.0;
    const auto [last, error] = std::from_chars (start, p, value);
    juce::ignoreUnused (last);
    if (error == std::errc::result_out_of_range)
        value = positiveExponent ? std::numeric_limits<double>::infinity() : 0.0;
    else if (error != std::errc())
        value = 0.0;
    return (float) (negative ? -value : value);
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
    return [] (const juce::String& t) { return 0.0f - std::abs (readNumber (t)); }; // 0 stays +0, not -0
}
} // namespace ParameterText
