#pragma once

// The names the LV2 plug-in goes by. Hosts store sessions and presets under them: they never
// change. The stereo plug-in keeps the URI it has always had; the mono one is its sibling.

namespace Lv2Uris
{
inline constexpr const char* stereoPlugin = "http://stavrel.audio/plugins/brenmoor";
inline constexpr const char* monoPlugin = "http://stavrel.audio/plugins/brenmoor#mono";
inline constexpr const char* editor = "http://stavrel.audio/plugins/brenmoor#editor";
inline constexpr const char* presetPrefix = "http://stavrel.audio/plugins/brenmoor#preset-";
inline constexpr const char* monoPresetPrefix = "http://stavrel.audio/plugins/brenmoor#mono-preset-";

// State keys. The state is the preset format's bytes, as every format saves them; a host preset
// also names its preset, so loading it works as choosing it in the editor's list does.
inline constexpr const char* state = "http://stavrel.audio/plugins/brenmoor#state";
inline constexpr const char* presetName = "http://stavrel.audio/plugins/brenmoor#presetName";
// Sessions saved by the plug-in's earlier LV2 layer: the same bytes in the framework's base64.
inline constexpr const char* earlierState = "http://stavrel.audio/plugins/brenmoor:StateString";
} // namespace Lv2Uris
