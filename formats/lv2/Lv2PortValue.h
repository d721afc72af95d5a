#pragma once

// A parameter port's number for the processor's current value, and a port's number applied to
// the processor, in the numbers the editor shows.

#include <cstdint>

class PluginProcessor;

namespace Lv2PortValue
{
float of (PluginProcessor& processor, uint32_t port) noexcept;
// As the VST3 wrapper applies host automation: the value, then its listeners, on the calling
// thread; a value the parameter holds already changes nothing. Allocates nothing.
void apply (PluginProcessor& processor, uint32_t port, float portNumber) noexcept;
} // namespace Lv2PortValue
