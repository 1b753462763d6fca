#pragma once

#include <juce_core/juce_core.h>

// Reading and writing files that someone else may have put in the kit's
// folders: nothing here follows a symbolic link when it writes, blocks on a
// FIFO when it reads, or reads more than the caller allows.
namespace platform::files
{
/** How a bounded read ended. */
enum class ReadStatus
{
    ok,
    missing,    // nothing at the path
    link,       // a symbolic link, and the caller refused links
    notRegular, // a folder, a FIFO, a socket or a device
    foreign,    // a file of another user, and the caller asked for its own
    tooBig,     // larger than the caller's bound
    failed      // the system refused: see `error`
};

struct ReadResult
{
    ReadStatus status = ReadStatus::missing;
    juce::MemoryBlock bytes;
    juce::String error; // the system's words, for `failed`
    juce::int64 size = 0; // the file's size as found, for `tooBig`
};

struct ReadOptions
{
    juce::int64 maxBytes = 0;
    bool refuseLinks = false;   // open with O_NOFOLLOW: a link is `link`
    bool requireOwnUser = false; // a file of another user is `foreign`
};

/** Reads a regular file whole, never more than maxBytes (a file that grows
    while it is read is `tooBig` too), and never waits on a FIFO. */
ReadResult readRegularFile (const juce::File& file, const ReadOptions& options);

/** Appends the bytes to the file, creating it (mode 0644). A symbolic link
    at the path is never followed: it is removed as a link first and
    `replacedLink` is set, so the caller can say so. */
bool appendNoFollow (const juce::File& file, const void* data, size_t size, bool& replacedLink, juce::String& error);

/** Replaces the file whole: the bytes go to a new temporary file of the
    kit's own naming beside it (created exclusively, never through a link),
    are flushed to the disk, and the temporary file is renamed over the
    target, which replaces a link at the path rather than following it. A
    failed write leaves the old file. */
bool replaceFileAtomically (const juce::File& file, const void* data, size_t size, juce::String& error);

/** The same, for a caller that needs no words for a failure. */
bool replaceFileAtomically (const juce::File& file, const void* data, size_t size);

/** The same for a text, written as UTF-8. */
bool replaceFileAtomically (const juce::File& file, const juce::String& text);

/** When the path itself is a symbolic link (dangling or not), removes the
    link, never what it points at, and answers true; anything else at the
    path is left alone and the answer is false. */
bool removeLinkAt (const juce::File& path);

/** Moves a symbolic link at the path (dangling or not) aside, never what it
    points at, to the first free sibling named "<name>.link-aside",
    "<name>.link-aside-2" and so on; answers where it went. Anything else at
    the path is left alone and the answer is an empty File. */
juce::File setLinkAside (const juce::File& path);

/** Whether the kit may replace this existing file: false for one whose mode
    lets no one write it (made read-only on purpose, 0444, which the kit
    respects even where the system would let it write, as it does root) and
    for one this user may not write. True for a path with nothing at it. */
bool mayReplace (const juce::File& file);

/** True for the name of a temporary file that replaceFileAtomically makes. */
bool isKitTemporaryName (const juce::String& fileName);

/** Removes the temporary files an interrupted replacement left in the
    folder (its own naming only, never through a link); the number removed. */
int removeStaleTemporaries (const juce::File& folder);
} // namespace platform::files
