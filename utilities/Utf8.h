#pragma once

// Text from outside (state blobs, preset files, command lines) checked before the framework's
// strings take it: they assume valid UTF-8 and misread, or read past, anything else.

#include <cstddef>

namespace Utf8
{
// UTF-8 as the standard defines it, up to `length` bytes or a zero byte (where the framework's
// reading stops): no overlong forms, no surrogates, nothing past U+10FFFF, no cut-off character.
// The framework's own check lets overlong forms through.
bool isStrict (const char* text, size_t length) noexcept;
} // namespace Utf8
