#pragma once

// Replaces a file as a whole: the new bytes go to a temporary file beside the file they replace,
// flushed to disk and renamed over it only when complete, so a crash, a full disk or a second
// writer never leaves half a file. A symbolic link is followed and its target replaced (the link
// stays a link); a replaced file keeps its mode and owner; a read-only file, a folder, a device
// or a FIFO is refused.

#include <juce_core/juce_core.h>

class FileReplacement
{
public:
    enum class Kind
    {
        missing,  // nothing there yet: a new file
        regular,
        folder,
        stream,   // a device, FIFO or socket: written directly, never replaced
        unusable  // a link that loops, or a path that cannot be looked at
    };

    // What a path names once symbolic links are followed, and the path they lead to.
    static Kind kindOf (const juce::File& path, juce::File& resolved);

    // Looks at the target and, when it can be replaced, creates the (empty) temporary file.
    explicit FileReplacement (const juce::File& target);
    // Removes the temporary file unless it was committed.
    ~FileReplacement();

    // Why the target cannot be replaced, with the system's reason where there is one.
    const juce::Result& getStatus() const noexcept { return status; }
    // The file that is replaced: the target, or where its links lead.
    const juce::File& getTarget() const noexcept { return target; }
    const juce::File& getTemporaryFile() const noexcept { return temporary; }
    // Temporary files that killed writers left in the folder, removed before this one was made.
    int getLeftoversRemoved() const noexcept { return leftovers; }

    // Removes the temporary files of writers that no longer run from a folder; returns how many.
    static int removeLeftovers (const juce::File& folder);

    // Flushes the temporary file to disk, gives it the mode and owner of the file it replaces
    // and renames it over that file.
    juce::Result commit();

    // All of the above for bytes in memory. Refuses to write an empty file.
    static juce::Result replaceWithData (const juce::File& target, const void* data, size_t size);

private:
    juce::File target, temporary;
    int leftovers = 0;
    juce::Result status { juce::Result::ok() };
    bool replacesExisting = false, committed = false;
    unsigned int mode = 0;
    long long owner = -1, group = -1;

    JUCE_DECLARE_NON_COPYABLE (FileReplacement)
};
