#pragma once

// The packed film strips the build embeds (tools/framepack): the bytes of a strip's pack by its
// name ("saturationKnob"), or null.
namespace FramePacks
{
const void* find (const char* name, int& size);
}
