#pragma once

// On Linux a file name is bytes, and old archives hold names that are not UTF-8 ("bad\xff.wav" in
// Latin-1). The framework's strings and files are UTF-8, so such a name is given to the tool under
// a name that is: an input as the path of a descriptor opened on it (/proc/self/fd/N), an output
// as a stand-in file beside it that is renamed to the real name once the render succeeds. What the
// tool prints shows the real name, its odd bytes escaped (\xff).

#include <juce_core/juce_core.h>

#include <string>

namespace raw_file_names
{
// The argument as the tool takes it: itself when it is UTF-8; otherwise the input or output name
// described above (`isOutput`: the render's last argument), or empty with `error` set.
juce::String argument (const std::string& bytes, bool isOutput, juce::String& error);

// A name as one printable line: bytes that are not UTF-8 as \xNN.
juce::String escaped (const std::string& bytes);

// Text with every stand-in and descriptor path replaced by the real name it stands for.
juce::String shown (const juce::String& text);

// For an input given under a descriptor's path, the output of the same (real) name in `folder`,
// under a stand-in; empty for any other input.
juce::String outputInFolder (const juce::String& input, const juce::File& folder);

// After the run: each stand-in that was written is renamed to its real name; those that were not
// are removed. False when a rename failed (said on `err`).
bool finish (std::ostream& err);
} // namespace raw_file_names
