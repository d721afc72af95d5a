#pragma once

// The real editor on a real processor, on screen, with the demo programme playing through it.

#include <juce_core/juce_core.h>

namespace screenshots
{
bool writeEditorPictures (const juce::File& folder);
}
