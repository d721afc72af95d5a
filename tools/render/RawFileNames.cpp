/*
 * Lets the tool work with file names whose bytes are not valid UTF-8, which juce::String cannot
 * hold. argument() passes UTF-8 names through unchanged, gives an input of any other name as the
 * /proc/self/fd path of an open descriptor, and gives such an output as a hidden name in the same
 * folder. Each alias is recorded in a list shared by the whole file. shown() puts escaped real
 * names back into messages, and outputInFolder() derives an output alias from an input alias.
 * finish() must run after rendering: it renames each written hidden file to its real name, removes
 * the rest, and clears the list.
 */
#include "RawFileNames.h"

#include "utilities/Utf8.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace raw_file_names
{
namespace
{
struct Alias
{
    juce::String name;   // what the tool uses
    std::string real;    // the bytes of the real name
    bool standIn = false;
    bool replacesExisting = false;
};
std::vector<Alias> aliases;

std::string folderOf (const std::string& path)
{
    const auto slash = path.find_last_of ('/');
    // "a/b.wav" gives "a", "/b.wav" gives "/", and "b.wav" gives ".".
    return slash == std::string::npos ? std::string (".") : slash == 0 ? std::string ("/") : path.substr (0, slash);
}

std::string fileNameOf (const std::string& path)
{
    const auto slash = path.find_last_of ('/');
    return slash == std::string::npos ? path : path.substr (slash + 1);
}

// The extension's bytes (".wav"), when they are plain ASCII: the format follows it.
std::string asciiExtensionOf (const std::string& name)
{
    const auto dot = name.find_last_of ('.');
    if (dot == std::string::npos)
        return {};
    const auto extension = name.substr (dot);
    // An extension with any non-ASCII byte is dropped entirely rather than cut short.
    for (const auto c : extension)
        if ((unsigned char) c >= 0x80)
            return {};
    return extension;
}
} // namespace

juce::String escaped (const std::string& bytes)
{
    juce::String result;
    size_t i = 0;
    while (i < bytes.size())
    {
        // The longest valid UTF-8 sequence from here, else one escaped byte.
        size_t length = 0;
        // Lengths 1 to 4 are tried and the longest strict sequence is kept; control characters and
        // DEL are escaped as well, so a lone 0xff byte shows as \xff.
        for (size_t n = 1; n <= 4 && i + n <= bytes.size(); ++n)
            if (Utf8::isStrict (bytes.data() + i, n))
                length = n;
        if (length > 0 && (unsigned char) bytes[i] >= 0x20 && bytes[i] != 0x7f)
        {
            result += juce::String::fromUTF8 (bytes.data() + i, (int) length);
            i += length;
        }
        else
        {
            result << "\\x" << juce::String::toHexString ((int) (unsigned char) bytes[i]).paddedLeft ('0', 2);
            ++i;
        }
    }
    return result;
}

juce::String argument (const std::string& bytes, bool isOutput, juce::String& error)
{
    // A valid UTF-8 name needs no alias.
    if (Utf8::isStrict (bytes.data(), bytes.size()))
        return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());

    const auto shownName = escaped (bytes);
    struct stat info {};
    const bool exists = ::stat (bytes.c_str(), &info) == 0;

    if (! isOutput)
    {
        // The input is opened once under its real bytes, and the descriptor stays open so the
        // /proc path keeps reaching it.
        const int fd = ::open (bytes.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
        {
            error = "cannot read " + shownName + ": " + juce::String (std::strerror (errno)).toLowerCase();
            return {};
        }
        Alias a { "/proc/self/fd/" + juce::String (fd), bytes };
        aliases.push_back (a);
        return a.name;
    }

    if (exists && S_ISDIR (info.st_mode))
    {
        error = "the output folder " + shownName + " has a name that is not UTF-8; render into a folder with a UTF-8 name";
        return {};
    }
    const auto folder = folderOf (bytes);
    if (! Utf8::isStrict (folder.data(), folder.size()))
    {
        error = "cannot write " + shownName + ": its folder's name is not UTF-8 (only the file's own name may be)";
        return {};
    }
    // A stand-in beside it, with the same extension; an existing file is linked to it, so the
    // render sees the file it replaces (its mode, its owner, whether it is read-only).
    const auto standIn = folder + "/.brenmoor-name-" + std::to_string (::getpid()) + "-" + std::to_string (aliases.size())
                         + asciiExtensionOf (fileNameOf (bytes));
    Alias a { juce::String::fromUTF8 (standIn.data(), (int) standIn.size()), bytes, true, false };
    // A link to an existing regular file shares its inode, which finish() later uses to tell
    // whether the render replaced it.
    if (exists && S_ISREG (info.st_mode))
        a.replacesExisting = ::link (bytes.c_str(), standIn.c_str()) == 0;
    aliases.push_back (a);
    return a.name;
}

juce::String shown (const juce::String& text)
{
    auto result = text;
    for (const auto& a : aliases)
        result = result.replace (a.name, escaped (a.real));
    return result;
}

juce::String outputInFolder (const juce::String& input, const juce::File& folder)
{
    for (const auto& a : aliases)
    {
        // Only input aliases qualify; outputs are skipped.
        if (a.standIn || a.name != input)
            continue;
        juce::String error;
        // The input's real file name is joined to the folder and passed through argument() as an
        // output.
        const auto output = argument (folder.getFullPathName().toStdString() + "/" + fileNameOf (a.real), true, error);
        return error.isEmpty() ? output : juce::String();
    }
    return {};
}

bool finish (std::ostream& err)
{
    bool ok = true;
    for (const auto& a : aliases)
    {
        if (! a.standIn)
            continue;
        const auto standIn = a.name.toStdString();
        struct stat before {}, now {};
        // A hidden file counts as written when it exists and, if it was linked to the original, no
        // longer shares the original's inode.
        const bool written = ::stat (standIn.c_str(), &now) == 0
                             && ! (a.replacesExisting && ::stat (a.real.c_str(), &before) == 0 && before.st_ino == now.st_ino);
        if (! written)
        {
            ::unlink (standIn.c_str()); // nothing was rendered into it: the original stays as it was
            continue;
        }
        // If renaming fails, the hidden file is removed and the whole call reports failure.
        if (::rename (standIn.c_str(), a.real.c_str()) != 0)
        {
            err << "brenmoor-render: cannot name the output " << escaped (a.real) << ": " << std::strerror (errno) << std::endl;
            ::unlink (standIn.c_str());
            ok = false;
        }
    }
    // The list is cleared, but input descriptors opened by argument() stay open.
    aliases.clear();
    return ok;
}
} // namespace raw_file_names
