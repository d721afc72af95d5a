#include "PresetFile.h"

#include "processor/Utf8.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <cstdio>
 #include <fcntl.h>
 #include <unistd.h>
#endif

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
// A processing instruction ("<?...?>") anywhere but at the start: never in a state we write, and
// the framework's parser loops for ever on one that is followed by text inside an element.
bool hasInstructionAfterTheDeclaration (const char* text, size_t length)
{
    const auto end = std::find (text, text + length, '\0');
    auto start = text;
    while (start < end && juce::CharacterFunctions::isWhitespace (*start))
        ++start;
    if (end - start >= 2 && start[0] == '<' && start[1] == '?')
        start += 2;
    const char instruction[] = "<?";
    return std::search (start, end, instruction, instruction + 2) != end;
}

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
    if (hasInstructionAfterTheDeclaration (text, (size_t) textLength))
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

bool writeAtomically (const juce::File& target, const juce::MemoryBlock& bytes)
{
    if (bytes.isEmpty() || target.isDirectory())
        return false;

    // The temporary name does not end with the preset extension, so no scan lists it.
    const auto temporary = target.getSiblingFile ("." + target.getFileName() + ".writing-"
                                                  + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
#if JUCE_WINDOWS
    if (! temporary.replaceWithData (bytes.getData(), bytes.getSize()))
    {
        temporary.deleteFile();
        return false;
    }
    if (! temporary.moveFileTo (target))
    {
        temporary.deleteFile();
        return false;
    }
    return true;
#else
    const auto path = temporary.getFullPathName();
    const int fd = ::open (path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;

    auto* data = static_cast<const char*> (bytes.getData());
    size_t left = bytes.getSize();
    bool ok = true;
    while (left > 0)
    {
        const auto written = ::write (fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
        {
            ok = false;
            break;
        }
        data += written;
        left -= (size_t) written;
    }

    ok = ok && ::fsync (fd) == 0;
    ok = (::close (fd) == 0) && ok;
    ok = ok && std::rename (path.toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;

    if (! ok)
        ::unlink (path.toRawUTF8());
    return ok;
#endif
}
} // namespace PresetFile
