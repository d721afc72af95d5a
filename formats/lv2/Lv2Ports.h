#pragma once

// Where each port of the LV2 plug-in sits: the parameters first, in host order, each port's
// symbol its parameter ID; then the host's own bypass ("enabled", latency-aligned as a VST3 host's
// bypass is), the latency the plug-in reports, and the audio inputs and outputs of its layout.

#include "processor/ParameterIndex.h"

#include <cstdint>

namespace Lv2Ports
{
constexpr uint32_t numParameters = ParamIndex::numCommon;
constexpr uint32_t enabled = numParameters;
constexpr uint32_t latency = numParameters + 1;
constexpr uint32_t firstAudio = numParameters + 2;

constexpr uint32_t audioIn (int channel) { return firstAudio + (uint32_t) channel; }
constexpr uint32_t audioOut (int channels, int channel) { return firstAudio + (uint32_t) (channels + channel); }
constexpr uint32_t count (int channels) { return firstAudio + 2u * (uint32_t) channels; }
} // namespace Lv2Ports
