#pragma once

// How an LV2 host is told about one parameter and how its values travel to and from the host.
// A switch travels as a boolean (hosts draw a check box), a control with named positions as an
// integer (hosts step it, and may list its words), everything else as a float with its unit.
// The host holds the number the editor shows: Sat 0 to 150 %, Mix 0 to 100 %D. Only the LV2
// messages and description use this: saved states and the other formats keep the parameter's
// own values.

#include <juce_audio_processors/juce_audio_processors.h>

struct Lv2ParameterType
{
    enum class Value
    {
        boolean,
        integer,
        real
    };

    Value value = Value::real;
    const char* unitSymbol = ""; // "dB", "Hz", "%", "%D" or empty: the catalogue's own text
    float factor = 1.0f;         // host number = parameter value x factor

    // Allocates nothing: the client asks it for every value it sends or receives on the audio
    // thread.
    static Lv2ParameterType of (const juce::AudioProcessorParameter& parameter) noexcept;

    // The parameter's own (unnormalised) value to the number the host holds, and back.
    float toHost (float parameterValue) const noexcept;
    float fromHost (float hostNumber) const noexcept;

    // The atom type URI of the values (rdfs:range).
    const char* rangeUri() const noexcept;

    // A host number as a Turtle literal of the value type: "1" for a boolean or integer, "0.5" else.
    juce::String literal (float hostNumber) const;

    // The Turtle object of units:unit ("units:db", or a unit of its own for "%D"); empty without.
    juce::String unitTurtle() const;
};
