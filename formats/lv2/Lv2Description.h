#pragma once

// The LV2 bundle's description, written at build time from the parameter catalogue and the
// factory bank: manifest.ttl (the plug-ins, the editor, the presets), dsp.ttl (the ports, the
// plug-in class), ui.ttl (what the editor needs of a host) and presets.ttl ("Default" and the
// bank, port values and state, so host preset menus list them).

#include <juce_core/juce_core.h>

namespace Lv2Description
{
// Writes the four files into `bundle` (which must exist) for the binary `binaryName`.
juce::Result write (const juce::File& bundle, const juce::String& binaryName, const juce::String& version);
} // namespace Lv2Description
