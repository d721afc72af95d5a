/*
 * Replaces a file through a temporary sibling. The constructor follows links with kindOf and
 * refuses what cannot be replaced. It also notes an existing file's mode and owner, clears dead
 * writers' leftovers and creates the empty temporary; the caller fills that file and calls commit,
 * which flushes it, restores mode and owner and renames it over the target. A failure found by the
 * constructor is kept in status and returned again by commit. The destructor deletes an
 * uncommitted temporary, so any early return leaves nothing behind.
 */
#include "FileReplacement.h"

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Lower-cased so the system's text reads on after "cannot write …: ".
juce::String reason (int error) { return juce::String (std::strerror (error)).toLowerCase(); }

juce::Result failure (const juce::File& file, const juce::String& why)
{
    return juce::Result::fail ("cannot write " + file.getFullPathName() + ": " + why);
}

// Read-only as the user sees it: for root, a file with no write permission for anyone (root
// could write it anyway, but somebody made it read-only on purpose).
bool isReadOnly (const juce::File& file, const struct stat& info)
{
    // For root, access reports write permission whatever the mode bits say, so the bits are
    // checked instead.
    if (::geteuid() == 0)
        return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    return ::access (file.getFullPathName().toRawUTF8(), W_OK) != 0;
}

bool writeAll (int fd, const void* data, size_t size)
{
    auto* bytes = static_cast<const char*> (data);
    while (size > 0)
    {
        const auto written = ::write (fd, bytes, size);
        // An interrupted write is retried, and a short write goes on from where it stopped; a
        // result of zero counts as failure, so the loop cannot spin.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= (size_t) written;
    }
    return true;
}
} // namespace

FileReplacement::Kind FileReplacement::kindOf (const juce::File& path, juce::File& resolved)
{
    auto current = path.getFullPathName();
    // At most 40 links are followed; a longer chain, or a cycle such as a -> b -> a, ends as
    // unusable.
    for (int hops = 0; hops < 40; ++hops)
    {
        struct stat info {};
        if (::lstat (current.toRawUTF8(), &info) != 0)
        {
            resolved = juce::File (current);
            // A missing last component is a new file at the resolved path, so a dangling link
            // names its target as the file to create.
            return errno == ENOENT ? Kind::missing : Kind::unusable;
        }
        if (S_ISLNK (info.st_mode))
        {
            char buffer[4096];
            const auto n = ::readlink (current.toRawUTF8(), buffer, sizeof (buffer) - 1);
            // One byte of the buffer is left spare; a failed or empty read ends as unusable.
            if (n <= 0)
                break;
            const auto link = juce::String::fromUTF8 (buffer, (int) n);
            current = link.startsWithChar ('/') ? link
                                                : juce::File (current).getParentDirectory().getChildFile (link).getFullPathName();
            continue;
        }
        resolved = juce::File (current);
        if (S_ISREG (info.st_mode))
            return Kind::regular;
        if (S_ISDIR (info.st_mode))
            return Kind::folder;
        return Kind::stream;
    }
    resolved = juce::File (current);
    return Kind::unusable;
}

FileReplacement::FileReplacement (const juce::File& requested)
{
    const auto kind = kindOf (requested, target);
    switch (kind)
    {
        case Kind::folder:   status = failure (requested, "it is a folder"); return;
        case Kind::stream:   status = failure (requested, "it is a device or FIFO, not a file"); return;
        case Kind::unusable: status = failure (requested, "its path cannot be followed (" + reason (ELOOP) + ")"); return;
        case Kind::missing:
        case Kind::regular:  break;
    }

    if (kind == Kind::regular)
    {
        struct stat info {};
        if (::stat (target.getFullPathName().toRawUTF8(), &info) != 0)
        {
            status = failure (requested, reason (errno));
            return;
        }
        if (isReadOnly (target, info))
        {
            status = failure (requested, "the file is read-only");
            return;
        }
        replacesExisting = true;
        // 07777 keeps the permission bits with setuid, setgid and sticky, and drops the file-type
        // bits.
        mode = (unsigned int) (info.st_mode & 07777);
        owner = (long long) info.st_uid;
        group = (long long) info.st_gid;
    }

    const auto folder = target.getParentDirectory();
    if (! folder.isDirectory())
    {
        status = failure (requested, "its folder does not exist");
        return;
    }

    leftovers = removeLeftovers (folder);

    // A short name of its own (a long target name plus a suffix could pass the file system's
    // limit), hidden, and without the target's extension, so no listing picks it up. It names
    // the writing process, so a later writer can tell a killed writer's leftover from a live one.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto candidate = folder.getChildFile (".brenmoor-" + juce::String ((int) ::getpid()) + "-"
                                                    + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()) + ".tmp");
        // O_EXCL fails on any existing name, so two writers never share a temporary; on EEXIST
        // another random name is tried, up to 100 times.
        const int fd = ::open (candidate.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                             replacesExisting ? 0600 : 0666); // a new file: what the umask gives
        if (fd >= 0)
        {
            ::close (fd);
            temporary = candidate;
            return;
        }
        if (errno != EEXIST)
        {
            status = failure (requested, reason (errno));
            return;
        }
    }
    status = failure (requested, "no temporary name is free");
}

int FileReplacement::removeLeftovers (const juce::File& folder)
{
    // ".brenmoor-PID-XXXX.tmp" of a process that no longer exists; never a live writer's.
    int removed = 0;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, ".brenmoor-*.tmp"))
    {
        const auto middle = f.getFileName().fromFirstOccurrenceOf (".brenmoor-", false, false).upToFirstOccurrenceOf ("-", false, false);
        // Only a plain number of at most 9 digits is taken as a PID, which keeps getIntValue
        // within an int.
        if (middle.isEmpty() || ! middle.containsOnly ("0123456789") || middle.length() > 9)
            continue;
        const auto pid = (pid_t) middle.getIntValue();
        if (pid <= 0 || pid == ::getpid())
            continue;
        // Signal 0 only checks the process: ESRCH means it is gone, while EPERM, a live process of
        // another user, keeps the file.
        if (::kill (pid, 0) != 0 && errno == ESRCH && ::unlink (f.getFullPathName().toRawUTF8()) == 0)
            ++removed;
    }
    return removed;
}

FileReplacement::~FileReplacement()
{
    // A default File means the constructor never created a temporary.
    if (! committed && temporary != juce::File())
        ::unlink (temporary.getFullPathName().toRawUTF8());
}

juce::Result FileReplacement::commit()
{
    if (status.failed())
        return status;
    jassert (! committed);

    const auto path = temporary.getFullPathName();
    const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return failure (target, reason (errno));

    // Without the fsync, a crash soon after the rename could leave the target's new name pointing
    // at data not yet on disk.
    bool ok = ::fsync (fd) == 0;
    int error = ok ? 0 : errno;
    if (ok && replacesExisting)
    {
        // fchown runs only when owner or group differ from this process's own; changing them needs
        // privilege and fails with EPERM.
        if ((long long) ::geteuid() != owner || (long long) ::getegid() != group)
        {
            if (::fchown (fd, (uid_t) owner, (gid_t) group) != 0)
            {
                ok = false;
                error = errno;
            }
        }
        // The mode is set after fchown, since a change of owner can clear the setuid and setgid
        // bits.
        if (ok && ::fchmod (fd, (mode_t) mode) != 0)
        {
            ok = false;
            error = errno;
        }
    }
    ::close (fd);

    if (! ok)
        return failure (target, error == EPERM ? "its owner could not be kept (" + reason (error) + ")" : reason (error));

    // Within one folder, rename swaps the target in a single step; afterwards the temporary name
    // is gone, so committed stops the destructor's unlink.
    if (std::rename (path.toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return failure (target, reason (errno));

    committed = true;
    return juce::Result::ok();
}

juce::Result FileReplacement::replaceWithData (const juce::File& file, const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return failure (file, "nothing to write");

    FileReplacement replacement (file);
    if (replacement.getStatus().failed())
        return replacement.getStatus();

    const int fd = ::open (replacement.getTemporaryFile().getFullPathName().toRawUTF8(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return failure (file, reason (errno));
    const bool written = writeAll (fd, data, size);
    // errno is saved before close, which may change it.
    const int error = errno;
    const bool closed = ::close (fd) == 0;
    if (! written || ! closed)
        return failure (file, reason (written ? errno : error));
    return replacement.commit();
}
