// Fuzzes the text a user types for a parameter: the render tool's "NAME=VALUE" arguments and each
// parameter's own text parsing. Whatever the text, a value that is accepted is a finite number
// inside the parameter's range.

#include "FuzzSupport.h"
#include "processor/ParameterCatalogue.h"
#include "processor/ParameterIndex.h"
#include "utilities/Utf8.h"
#include "render/ParameterAssignment.h"

#include <cmath>
#include <cstring>

namespace
{
bool inRange (const ParameterRow& row, float value)
{
    return std::isfinite (value) && value >= row.start && value <= row.end;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzing::setUpProcess();
    fuzzing::tearDownAtExit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The tool refuses arguments that are not UTF-8 before they reach the parser.
    const auto* chars = reinterpret_cast<const char*> (data);
    if (! Utf8::isStrict (chars, size) || std::memchr (chars, 0, size) != nullptr)
        return 0;
    const auto text = juce::String::fromUTF8 (chars, (int) size);
    const auto& rows = parameterCatalogue();

    ParameterAssignment assignment;
    if (parameter_input::parseAssignment (text, assignment).wasOk())
    {
        if (! juce::isPositiveAndBelow (assignment.index, ParamIndex::numCommon))
            fuzzing::fail ("an assignment named a parameter that does not exist");
        if (! inRange (rows[(size_t) assignment.index], assignment.value))
            fuzzing::fail ("an assignment gave a value outside the parameter's range");
    }

    for (int index = 0; index < ParamIndex::numCommon; ++index)
    {
        const auto& row = rows[(size_t) index];
        float value = 0.0f;
        if (parameter_input::readValue (index, text, value).wasOk() && ! inRange (row, value))
            fuzzing::fail ("a typed value was accepted outside the parameter's range");

        // The host's text field: the parsed value is clamped by the parameter; NaN means the text
        // held no number (the parameter keeps its value).
        const float parsed = row.fromText (text);
        if (! std::isnan (parsed))
            row.toText (juce::jlimit (row.start, row.end, parsed), 100);
    }
    return 0;
}
