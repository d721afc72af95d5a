#pragma once

// How an LV2 host sees one parameter's port: a switch is a toggle (hosts draw a check box), a
// control with named positions an integer with its words, everything else a float with its unit.
// The port holds the number the editor shows: Sat 0 to 150 %, Mix 0 to 100 %D. Only the LV2
// ports and description use this: saved states and the other formats keep the parameter's own
// values.

#include <juce_audio_processors/juce_audio_processors.h>

struct Lv2ParameterType
{
    enum class Value
    {
        toggle,
        integer,
        real
    };

    Value value = Value::real;
    const char* unitSymbol = ""; // "dB", "Hz", "%", "%D" or empty: the catalogue's own text
    float factor = 1.0f;         // port number = parameter value x factor

    // Allocates nothing: the plug-in asks it for every port it reads on the audio thread.
    static Lv2ParameterType of (const juce::AudioProcessorParameter& parameter) noexcept;

    // The parameter's own (unnormalised) value to the number the port holds, and back.
    float toHost (float parameterValue) const noexcept;
    float fromHost (float portNumber) const noexcept;

    // The Turtle object of units:unit ("units:db", or a unit of its own for "%D"); empty without.
    juce::String unitTurtle() const;
};
