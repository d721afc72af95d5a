#pragma once

#include <juce_core/juce_core.h>

#include <array>

// The parameters in host order. The index is the position in the host's parameter list and the
// slot of the parameter's mirror inside the processor.

namespace ParamIndex
{
enum Index : int
{
    infoDump = 0,
    bypass,
    phase,
    osType,
    osSwitch,
    delta,
    o2Switch,
    oomphSwitch,
    poomphSwitch,
    satPosition,
    route,
    sweetSwitch,
    mod,
    saturation,
    oomph,
    poomph,
    gainIn,
    mix,
    mainOut,
    o2,
    clipper,
    sweet,
    sweetFine,
    clipperSwitch,
    clipperOutGain,
    dualMono,
    oomphAttn,
    poomphAttn,
    clipKnee,
    gainReduction, // only under the AAX wrapper
    count
};

// Parameters every wrapper sees; the gain-reduction value is added under AAX only.
constexpr int numCommon = gainReduction;
} // namespace ParamIndex

// One atomic copy of each parameter's plain value: what the audio code reads.
using ParameterMirrors = std::array<juce::Atomic<float>, ParamIndex::count>;
