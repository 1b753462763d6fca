#pragma once

#include "platform/SafeFiles.h"

#include <juce_core/juce_core.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// What the tests of the safe writer look at: a file's mode, the process's
// umask for the life of one test, the name of a replacement's temporary.
namespace qvtest
{
/** The file's mode bits, never through a link; -1 for nothing there. */
inline mode_t modeOf (const juce::File& file)
{
    struct stat st {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &st) == 0 ? (st.st_mode & 07777) : (mode_t) -1;
}

/** The process's umask for the life of one test. */
struct ScopedUmask
{
    explicit ScopedUmask (mode_t mask) : previous (::umask (mask)) {}
    ~ScopedUmask() { ::umask (previous); }
    const mode_t previous;
};

/** A temporary file of the kit's naming, as a replacement of process `pid`
    names it while it writes (a file put there by a test holds no lock: its
    writer reads as gone). */
inline juce::File temporaryOf (const juce::File& folder, const juce::String& target, int pid)
{
    return folder.getChildFile (platform::files::temporaryNameFor (target, pid, "a1B2c3"));
}

/** A process that has ended, and been waited for: its number names no one
    here, as the number of a writer of another pid namespace names no one. */
inline int pidOfAnEndedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit (0);
    int status = 0;
    ::waitpid (child, &status, 0);
    return (int) child;
}
} // namespace qvtest
