#pragma once

// What a preset may be called, one rule for the editor's Save As, the library's listing and the
// render tool's --preset: white space around a name is dropped; a blank name, "." and "..", a
// leading dot (hidden files are never listed), "/" and control characters are refused, and so is
// a name longer than 120 characters or one whose file name would not fit in 255 bytes. Two names
// equal ignoring case, after Unicode normalisation, name the same preset.

#include <juce_core/juce_core.h>

namespace PresetName
{
constexpr int maximumLength = 120; // characters
constexpr int maximumFileNameBytes = 255;

struct Checked
{
    juce::String name;    // the name as it is stored: trimmed
    juce::String problem; // why it cannot be a preset's name, in the user's words; empty when it can
    bool isValid() const noexcept { return problem.isEmpty(); }
};

// Checks what a user typed (without the preset extension) to find a preset by.
Checked check (const juce::String& typed);

// Checks a name for a new preset: `check`, and no character or name that Windows or macOS refuse
// in a file name (\ : * ? " < > |, a trailing dot, CON, PRN, AUX, NUL, COM1-9, LPT1-9), so that
// the file copies freely between systems. A preset made earlier under such a name is still listed
// and found.
Checked checkNew (const juce::String& typed);

// Unicode NFC: "Wa\u0308rme" and "W\u00e4rme" are one name.
juce::String normalised (const juce::String& name);

// The name as the library compares it: normalised and case-folded. Two names with the same key
// are the same preset.
juce::String key (const juce::String& name);
bool same (const juce::String& a, const juce::String& b);

// A preset file the library lists: not hidden, and with a name that is not blank.
bool isListed (const juce::File& file);
} // namespace PresetName
