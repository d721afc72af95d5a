#pragma once

// Compares the editor's pictures with reference pictures (the committed guide images): the
// pixels may differ by at most 2/255 a channel (resampling order), except inside the live
// meters (bars, readouts, lamp, gain reduction), which show whatever the programme was doing.

#include <juce_gui_basics/juce_gui_basics.h>

namespace screenshots
{
// Pictures of the same name in both folders; prints each difference; true when none.
bool comparePictures (const juce::File& rendered, const juce::File& reference, std::ostream& report);
} // namespace screenshots
