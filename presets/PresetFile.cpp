#include "PresetFile.h"

#include <juce_audio_processors/juce_audio_processors.h>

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

std::unique_ptr<juce::XmlElement> decode (const juce::MemoryBlock& bytes)
{
    if (bytes.getSize() <= 8 || bytes.getSize() > (size_t) maximumSizeBytes)
        return nullptr;
    return juce::AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize());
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
