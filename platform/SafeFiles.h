#pragma once

#include "lang/Limit.h"
#include "lang/Outcome.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <sys/types.h>

// Reading and writing files that someone else may have put where the kit
// looks: the one way the kit reads a file whose path or bytes come from
// outside it (audio included: AudioFiles.h builds on this). Nothing here
// follows a symbolic link when it writes, blocks on a FIFO when it reads, or
// reads more than the caller's named limit.
namespace platform::files
{
/** Why a bounded read found nothing to hand back. */
enum class ReadStatus
{
    missing,    // nothing at the path
    link,       // a symbolic link, and the caller refused links
    notRegular, // a folder, a FIFO, a socket or a device
    foreign,    // a file of another user, and the caller asked for its own
    tooBig,     // larger than the caller's bound
    failed      // the system refused, in its own words
};

/** A file read whole. */
struct FileBytes
{
    juce::MemoryBlock bytes;
    juce::int64 size = 0; // the file's size as found
    juce::File file; // the file asked for
    lang::Limit<juce::int64> limit { "", 0 }; // the bound it was read within
};

/** The file's bytes, or which way the read failed with one diagnostic that
    says why: the file's name ("user-dirs.dirs") and the reason ("larger
    than 65536 bytes (limit maxUserDirsFileBytes)", "not a regular file", "a
    symbolic link", "the file of another user", "no such file"), or, for
    `failed`, the system's words alone, which name the file by its whole
    path. errorText() writes it as "user-dirs.dirs: not a regular file". */
using ReadResult = lang::Outcome<FileBytes, ReadStatus>;

/** Why a failed read failed, without the file's name ("not a regular
    file"), for a caller whose own sentence names it; asked only of a read
    that failed. */
juce::String reasonOf (const ReadResult& read);

/** How a file from outside the kit is opened: within its kind's limit, and
    without following a link where the place is not the user's choice. */
struct ReadOptions
{
    lang::Limit<juce::int64> limit { "", 0 }; // the kind's bound in bytes ("maxStateFileBytes")
    bool refuseLinks = false;   // open with O_NOFOLLOW: a link is `link`
    bool requireOwnUser = false; // a file of another user is `foreign`
};

/** Reads a regular file whole, never more than the limit (a file that
    grows while it is read is `tooBig` too), and never waits on a FIFO: the
    file is opened without blocking and checked on the descriptor it was
    opened with, so a FIFO, a device or a folder is refused at once. The
    one way the kit reads a file whose path or bytes come from outside. */
ReadResult readRegularFile (const juce::File& file, const ReadOptions& options);

/** Opens the file as readRegularFile does, and hands back a stream over
    that one descriptor (seekable, reading the file as large as it was when
    opened), for readers that take a juce::InputStream; or why the file
    cannot be read, in readRegularFile's words. */
using OpenedFile = lang::Outcome<std::unique_ptr<juce::InputStream>, ReadStatus>;
OpenedFile openRegularFile (const juce::File& file, const ReadOptions& options);

/** Appends the bytes to the file, creating it (mode 0644). A symbolic link
    at the path is never followed: it is removed as a link first and
    `replacedLink` is set, so the caller can say so. A failure says why in
    the system's words. */
lang::Outcome<bool> appendNoFollow (const juce::File& file, const void* data, size_t size, bool& replacedLink);

/** Replaces the file whole: the bytes go to a new temporary file of the
    kit's own naming beside it (created exclusively, never through a link),
    are flushed to the disk, and the temporary file is renamed over the
    target, which replaces a link at the path rather than following it. A
    failed write leaves the old file. A regular file replaced keeps its
    owner, its group and its permissions (root replacing a user's 0600 file
    leaves it the user's and 0600); a new file (or one in place of a link)
    is the writer's and takes the user's umask. The temporary file is
    private from its first byte (0600, or the final mode where that is
    narrower) and takes its final mode only once it is whole, so no other
    user opens it meanwhile. Its writer holds an advisory lock on it until
    it is renamed or removed. Before it is made, the temporaries that a
    writer killed mid-write left in the folder are removed: only this
    user's regular files whose whole name is the writer's
    (isKitTemporaryName) and whose lock no one holds, which proves their
    writer gone wherever it ran (another pid namespace, another machine on
    a shared disk). In any doubt a file stays. A failure says why, in the
    system's words. */
lang::Outcome<bool> replaceFileAtomically (const juce::File& file, const void* data, size_t size);

/** The same for a text, written as UTF-8. */
lang::Outcome<bool> replaceFileAtomically (const juce::File& file, const juce::String& text);

/** replaceFileAtomically for a writer that streams what it writes (an
    audio file of any length, a writer that seeks back to fill in a header):
    the temporary file is made, with the target's owner and mode, when it
    is opened; the streams write into it; commit() flushes it to the disk and
    renames it over the target. Until then the target is as it was, and a
    replacement never committed removes its temporary file when it goes. */
class FileReplacement
{
public:
    /** A replacement of the target, its temporary file made; or why none
        could be made, in the system's words. */
    static lang::Outcome<std::unique_ptr<FileReplacement>> open (const juce::File& target);
    ~FileReplacement();

    FileReplacement (const FileReplacement&) = delete;
    FileReplacement& operator= (const FileReplacement&) = delete;

    /** A stream that writes into the temporary file and may seek in it,
        for as long as the caller keeps it (it holds a descriptor of its
        own); nullptr once the replacement is committed, or when no
        descriptor is left for it. */
    std::unique_ptr<juce::OutputStream> createStream() const;

    /** The temporary file, to read back what was written before commit. */
    juce::File getTemporaryFile() const { return temporary; }

    /** Flushes the temporary file and renames it over the target; failed,
        with the target as it was and why in the system's words, when either
        step fails. Every stream should be gone first, so that all it
        buffered has been written. Once only. */
    lang::Outcome<bool> commit();

    /** Whether the streams' writes into the temporary file went well so
        far: failed, in the system's words ("cannot write
        /home/user/Stem.wav: No space left on device"), once one did not,
        for a writer that stops before commit. */
    lang::Outcome<bool> streamWrites() const;

private:
    explicit FileReplacement (const juce::File& target);

    juce::File target, temporary;
    int fd = -1;
    std::optional<mode_t> finalMode; // the mode it takes at commit; none: the one it was made with
    std::shared_ptr<std::atomic<int>> failed; // the system's error of a stream's write that failed; 0 while none has
    juce::String error;
};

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

/** Why the kit cannot take this path, or nothing when it can: a path whose
    bytes are not UTF-8 (a file or a folder named in Latin-1 on another
    system) cannot be carried by the kit's strings, which step through a
    text by its lead bytes and so misread its names ("St\xe9m.wav" read as
    "St\xe9m.w") or read past its end. Such a path is refused, never
    guessed at, and the sentence names the name at fault, its bytes that
    are not UTF-8 shown as U+FFFD. It reads the path as bytes alone, so any
    bytes may be handed to it. Every reader and writer here refuses such a
    path with it. */
juce::String notUtf8Reason (const juce::String& path);

/** The file's name as it may be shown, whatever its bytes: those after the
    path's last "/", what is not UTF-8 in them as U+FFFD (the file's own
    getFileName would misread a name that is not UTF-8). */
juce::String shownNameOf (const juce::File& file);

/** The system's words that end a failure told by the functions here ("No
    space left on device" of "cannot write /home/user/clip.mid: No space left
    on device"), for a writer whose own sentence names the file already;
    the whole text when it holds none. */
juce::String systemWordsOf (const juce::String& failure);

/** True for the name of a temporary file that replaceFileAtomically makes,
    matched whole: "." + the target's name + ".qvtmp-" + the writer's pid +
    "-" + six random letters and digits + "-" + six more that check the rest
    of the name. A name that merely holds ".qvtmp-" is another program's. */
bool isKitTemporaryName (const juce::String& fileName);

/** The name the safe writer of process `pid` gives the temporary of a
    target named `targetName`, with these six random letters and digits. */
juce::String temporaryNameFor (const juce::String& targetName, int pid, const juce::String& randomLetters6);

/** Removes the temporary files an interrupted replacement left in the
    folder (proven as replaceFileAtomically proves them: their whole name
    the writer's, never through a link, and never one whose lock a writer
    holds, this process's own included); with `alsoInFolders`, in the folders
    directly inside it too (never a link to one). One listing of each
    folder: an entry of another name costs no call on the system. `stop`,
    asked between entries, ends it early (it may run on any thread).
    Answers the number removed. */
int removeStaleTemporaries (const juce::File& folder, bool alsoInFolders = false, const std::function<bool()>& stop = {});
} // namespace platform::files
