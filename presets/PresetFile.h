#pragma once

// Reading and writing preset files: the state container ("VC2!", length, one line of XML, zero
// byte). Writes go through a temporary file and a rename, so a crash, a full disk or a second
// instance never leaves a truncated preset behind.

#include <juce_core/juce_core.h>

namespace PresetFile
{
// Files larger than this are not presets; they are never read into memory.
constexpr juce::int64 maximumSizeBytes = 16 * 1024 * 1024;

// The file's bytes, or false when it cannot be read (missing, unreadable, too large, empty).
bool readBytes (const juce::File& file, juce::MemoryBlock& bytes);

// The XML tree of a preset file, or null when the file is not a readable preset: 8 bytes or less,
// another magic number, a length field of 0, or text that is not one complete, well-formed XML
// document (not UTF-8, cut short, nested deeper than any state of ours, an attribute repeated in
// an element, a name that XML does not allow, a document type, a processing instruction after the
// declaration).
std::unique_ptr<juce::XmlElement> decode (const juce::MemoryBlock& bytes);
std::unique_ptr<juce::XmlElement> decode (const void* data, size_t size);

// The container around an XML tree.
juce::MemoryBlock encode (const juce::XmlElement& xml);

// True when the container holds the whole text its length field announces and the zero after
// it: a file cut short anywhere is not complete, even where the text it kept still parses.
bool holdsItsWholeLength (const juce::MemoryBlock& bytes);

// Replaces `target` with `bytes` in one step (FileReplacement: temporary file, flush, rename;
// links followed, mode and owner kept, read-only files refused). Returns false, leaving the target
// as it was, when anything fails. Refuses to write an empty file.
bool writeAtomically (const juce::File& target, const juce::MemoryBlock& bytes);

// The same, saying in plain words why a write failed ("the disk is full", "you may not write in
// that folder", the system's reason where no plainer one is known).
juce::Result write (const juce::File& target, const juce::MemoryBlock& bytes);
} // namespace PresetFile
