#include "PresetFile.h"

#include "utilities/FileReplacement.h"
#include "utilities/Utf8.h"
#include "utilities/XmlCheck.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace PresetFile
{
bool readBytes (const juce::File& file, juce::MemoryBlock& bytes)
{
    bytes.reset();
    if (! file.existsAsFile())
        return false;
    const auto size = file.getSize();
    if (size <= 0 || size > maximumSizeBytes)
        return false;
    return file.loadFileAsData (bytes) && bytes.getSize() > 0;
}

namespace
{
// The framework's parser is lenient where XML is not: it keeps a repeated attribute and names
// that XML does not allow, and a tree built from either would not save back as it was read.
bool isWellFormed (const juce::XmlElement& element)
{
    if (! element.isTextElement() && ! juce::XmlElement::isValidXmlName (element.getTagName()))
        return false;

    juce::StringArray names;
    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        const auto name = element.getAttributeName (i);
        if (names.contains (name) || ! juce::XmlElement::isValidXmlName (name))
            return false;
        names.add (name);
    }
    for (const auto* child : element.getChildIterator())
        if (! isWellFormed (*child))
            return false;
    return true;
}
} // namespace

std::unique_ptr<juce::XmlElement> decode (const void* data, size_t size)
{
    if (data == nullptr || size <= 8 || size > (size_t) maximumSizeBytes)
        return nullptr;

    // The framework's text reader trusts its bytes to be UTF-8: a character cut off or malformed
    // makes it read past the end of the text. Such text is not XML anyway, so it is refused here,
    // and the reading works on a copy with zeros after it.
    const auto storedLength = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    const auto textLength = (int) juce::jmin ((juce::uint32) (size - 8), storedLength);
    constexpr size_t padding = 4;
    juce::MemoryBlock padded (size + padding, true);
    padded.copyFrom (data, 0, size);
    const auto* text = static_cast<const char*> (padded.getData()) + 8;
    if (textLength <= 0 || ! Utf8::isStrict (text, (size_t) textLength))
        return nullptr;
    if (! XmlCheck::isCompleteDocument (text, (size_t) textLength))
        return nullptr;
    auto xml = juce::AudioProcessor::getXmlFromBinary (padded.getData(), (int) size);
    if (xml != nullptr && ! isWellFormed (*xml))
        return nullptr;
    return xml;
}

std::unique_ptr<juce::XmlElement> decode (const juce::MemoryBlock& bytes)
{
    return decode (bytes.getData(), bytes.getSize());
}

juce::MemoryBlock encode (const juce::XmlElement& xml)
{
    juce::MemoryBlock bytes;
    juce::AudioProcessor::copyXmlToBinary (xml, bytes);
    return bytes;
}

bool holdsItsWholeLength (const juce::MemoryBlock& bytes)
{
    if (bytes.getSize() <= 8)
        return false;
    const auto storedLength = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (bytes.getData(), 4));
    return (juce::uint64) bytes.getSize() >= (juce::uint64) storedLength + 9;
}

bool writeAtomically (const juce::File& target, const juce::MemoryBlock& bytes)
{
    return write (target, bytes).wasOk();
}

juce::Result write (const juce::File& target, const juce::MemoryBlock& bytes)
{
    const auto result = FileReplacement::replaceWithData (target, bytes.getData(), bytes.getSize());
    if (result.wasOk())
        return result;

    // The replacement says "cannot write PATH: the system's reason".
    const auto why = result.getErrorMessage().fromLastOccurrenceOf (": ", false, false);
    struct Plain { const char* system; const char* words; };
    static constexpr Plain plain[] = {
        { "permission denied", "you do not have permission to write in that folder" },
        { "operation not permitted", "you do not have permission to write in that folder" },
        { "the file is read-only", "the file is read-only" },
        { "read-only file system", "the disk is read-only" },
        { "no space left on device", "the disk is full" },
        { "disk quota exceeded", "your disk quota is used up" },
        { "file name too long", "the name is too long for this file system" },
        { "its folder does not exist", "the folder does not exist" },
    };
    for (const auto& p : plain)
        if (why == p.system)
            return juce::Result::fail (juce::translate (p.words));
    return juce::Result::fail (why);
}
} // namespace PresetFile
