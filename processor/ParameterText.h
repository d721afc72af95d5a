#pragma once

// How each parameter shows its value to the host and the editor, and how typed text is read back.

#include <juce_core/juce_core.h>
#include <functional>

namespace ParameterText
{
using ValueToText = std::function<juce::String (float value, int maximumStringLength)>;
using TextToValue = std::function<float (const juce::String& text)>;

// Value to text.
juce::String switchText (float value);        // "ON" above 0.5, else "OFF"
juce::String oversamplingText (float value);  // "VINT." at 0, "INT." at 1, else "HD"
juce::String positionText (float value);      // "INPUT" above 0.5, else "OUTPUT"
juce::String routeText (float value);         // "Post" above 0.5, else "Pre"
juce::String plainText (float value);         // the framework's own number text

ValueToText blank();                                   // a single space at every value
ValueToText switchValue();
ValueToText oversamplingValue();
ValueToText positionValue();
ValueToText routeValue();
ValueToText oneDecimal (juce::String unit, float scale = 1.0f); // fixed, one decimal, then unit
ValueToText general (juce::String unit);                         // up to six significant digits
ValueToText plain();

// Text to value: the leading decimal number of the text; text without one reads as NaN (no
// number), which the readers below pass on.
float readNumber (const juce::String& text);
TextToValue number();
TextToValue percentOfHundred();   // 63 reads as 0.63
TextToValue negativeMagnitude();  // 3 and -3 both read as -3
} // namespace ParameterText
