#pragma once

// Names shared by the processor, the editor and the preset library: the product, the preset
// files, the state tree and its EXTRA entries, and the level-meter enumerations.

#include <juce_core/juce_core.h>

namespace Globals
{
inline const juce::String ProjectName { "Brenmoor" };
inline const juce::String CompanyFolderName { "Stavrel" };
inline const juce::String PluginFolderName { "Brenmoor" };
inline const juce::String PluginNameInPresetFile { "Korv" };
inline const juce::String PresetExtention { ".KorvPreset" };
inline const int NumOfCharsToDrop { PresetExtention.length() };

inline const juce::String pEXTRATree { "EXTRA" };
inline const juce::String pVersion { "vx_korv_version" };
inline const juce::String pPresetIndex { "vx_korv_presetindex" };
inline const juce::String pPresetName { "vx_korv_presetname" };
inline const juce::String pRedDotState { "vx_korv_reddotstate" };
inline const juce::String pWindowWidth { "vx_korv_width" };
inline const juce::String pWindowHeight { "vx_korv_height" };

// What getEXTRAState answers when the element it was asked for is not there.
inline const juce::String InvalidTree { "Invalid Tree!!" };

enum class MeasuringPoints
{
    Input = 0,
    Output = 1
};

enum class LevelType
{
    Peak = 0,
    RMS = 1
};
} // namespace Globals
