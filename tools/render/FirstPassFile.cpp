/*
 * Keeps a render's first pass in an unnamed file. write() interleaves frames as floats into one
 * buffer, and flush() sends that buffer out whenever the next frame would not fit. finishWriting()
 * sends the remainder and resets the buffer and read position. read() then refills the same buffer
 * with pread from the file's start, in whole-frame pieces. The first write error is kept in
 * `error`, so later writes return false and finishWriting() reports it, while a failed open stays
 * in `status`.
 */
#include "FirstPassFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr size_t bufferFloats = 1 << 16; // 256 kB: few system calls, whatever the block size

juce::String reasonFor (int error) { return juce::String (std::strerror (error)).toLowerCase(); }
} // namespace

FirstPassFile::FirstPassFile (const juce::File& where, int channelCount)
    : folder (where), channels (channelCount), buffer (bufferFloats)
{
    const auto path = folder.getFullPathName();
    fd = ::open (path.toRawUTF8(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // These errors are taken to mean O_TMPFILE is unavailable here; any other error is reported as
    // it is.
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
    {
        // A file system without unnamed files: a name for an instant, removed once open.
        auto name = (path + "/.brenmoor-" + juce::String ((int) ::getpid()) + "-first-pass-XXXXXX").toStdString();
        // mkostemp fills in the six X's and creates the file exclusively; unlinking it at once
        // leaves only the open descriptor.
        fd = ::mkostemp (name.data(), O_CLOEXEC);
        if (fd >= 0)
            ::unlink (name.c_str());
    }
    if (fd < 0)
        status = juce::Result::fail ("cannot write the first pass of the render in " + path + ": " + reasonFor (errno));
}

FirstPassFile::~FirstPassFile()
{
    if (fd >= 0)
        ::close (fd);
}

bool FirstPassFile::flush()
{
    const auto* bytes = reinterpret_cast<const char*> (buffer.data());
    for (size_t done = 0, size = used * sizeof (float); done < size;)
    {
        const auto n = ::write (fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            // A write of 0 bytes is counted as a full disk, so the loop cannot spin forever.
            error = n < 0 ? errno : ENOSPC;
            return false;
        }
        done += (size_t) n;
    }
    used = 0;
    return true;
}

bool FirstPassFile::write (const juce::AudioBuffer<double>& audio, int start, int n)
{
    if (fd < 0 || error != 0)
        return false;
    for (int i = 0; i < n; ++i)
    {
        // Frames are never split across flushes: the buffer goes out before a frame that would
        // overflow it.
        if (used + (size_t) channels > buffer.size() && ! flush())
            return false;
        for (int c = 0; c < channels; ++c)
            buffer[used++] = (float) audio.getSample (c, start + i);
    }
    return true;
}

juce::Result FirstPassFile::finishWriting()
{
    if (fd < 0)
        return status;
    if (error == 0)
        flush();
    if (error != 0)
        return juce::Result::fail ("writing the first pass of the render in " + folder.getFullPathName() + " failed: " + reasonFor (error));
    // The buffer is reused for reading: with used and taken at 0, the first read() calls fill().
    used = taken = 0;
    readAt = 0;
    return juce::Result::ok();
}

bool FirstPassFile::fill()
{
    // Whole frames only: a piece ends on a frame.
    const auto want = (buffer.size() / (size_t) channels) * (size_t) channels * sizeof (float);
    auto* bytes = reinterpret_cast<char*> (buffer.data());
    size_t got = 0;
    while (got < want)
    {
        const auto n = ::pread (fd, bytes + got, want - got, (off_t) (readAt + got));
        if (n < 0 && errno == EINTR)
            continue;
        // 0 means end of file; a read error ends the piece the same way.
        if (n <= 0)
            break;
        got += (size_t) n;
    }
    readAt += got;
    used = got / sizeof (float);
    taken = 0;
    // Less than one frame left means the data is used up; a trailing partial frame is never
    // returned, since taken + channels must fit within used.
    return used >= (size_t) channels;
}

bool FirstPassFile::read (juce::AudioBuffer<double>& audio, int n)
{
    if (fd < 0)
        return false;
    for (int i = 0; i < n; ++i)
    {
        if (taken + (size_t) channels > used && ! fill())
            return false;
        for (int c = 0; c < channels; ++c)
            audio.setSample (c, i, (double) buffer[taken++]);
    }
    return true;
}
