#pragma once

// What a stage reads its settings from: the parameters' mirrors, by index. One object lives as
// long as the processor, so a stage may keep a reference to it.

#include "processor/ParameterIndex.h"

class StageSettings
{
public:
    explicit StageSettings (const ParameterMirrors& parameterMirrors) noexcept : mirrors (parameterMirrors) {}

    float operator[] (ParamIndex::Index index) const noexcept { return mirrors[(size_t) index].get(); }
    bool on (ParamIndex::Index index) const noexcept { return (*this)[index] != 0.0f; }

private:
    const ParameterMirrors& mirrors;
};
