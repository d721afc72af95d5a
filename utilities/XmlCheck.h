#pragma once

// A strict look at XML text before the framework's parser sees it. The framework's parser is
// recursive and lenient: text nested deep enough overflows the stack of whatever thread reads it,
// and text cut short still gives a tree (of whatever was read before the cut).

#include <cstddef>

namespace XmlCheck
{
// Our own states are two levels deep; anything near this is not ours.
constexpr int maximumDepth = 16;

// True when `text` (up to `length` bytes or a zero byte) is one complete XML document the
// framework reads the way XML means it: an optional declaration, then exactly one element, every
// element closed by its own name, attribute values quoted and free of '<', only the five named
// entities and numeric ones, comments and CDATA complete, nothing nested deeper than
// `depthLimit`, and after the root nothing but white space and comments. Refused outright: a
// document type (its entities expand into more elements), and processing instructions after the
// declaration (the framework's parser loops for ever on one followed by text).
bool isCompleteDocument (const char* text, size_t length, int depthLimit = maximumDepth) noexcept;
} // namespace XmlCheck
