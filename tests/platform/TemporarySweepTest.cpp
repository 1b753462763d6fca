// The sweep of the safe writer's leftovers took a maker whose pid answered
// ESRCH for gone, so a kit in another pid namespace (a sandbox, a home shared
// by two machines) lost its temporary mid-write and its export failed with
// "stem.aiff did not read back as written"; and it took any name that held
// ".qvtmp-<digits>-" for the kit's, so one write removed another program's
// ".notes.txt.qvtmp-999999-backup". A leftover is now the writer's whole
// name, and its writer is proven gone by the lock it no longer holds.

#include "platform/SafeFiles.h"
#include "tests/support/FileModes.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform::files;
using qvtest::pidOfAnEndedProcess;
using qvtest::temporaryOf;

namespace
{
// A writer in a process of its own, as the safe writer writes: its
// temporary made without permissions, locked, given its mode, half
// written; on the word it renames it over its target, as a commit does,
// and ends 0 when that worked. With `ownPidNamespace` it runs as the first
// process of a pid namespace of its own, where one can be made (else it
// does not start). Only system calls after the fork.
struct LiveWriter
{
    pid_t pid = -1;
    int go = -1;

    LiveWriter (const juce::File& temporary, const juce::File& target, bool ownPidNamespace)
    {
        const auto from = temporary.getFullPathName().toStdString();
        const auto to = target.getFullPathName().toStdString();
        int ready[2], word[2];
        if (::pipe (ready) != 0 || ::pipe (word) != 0)
            return;
        pid = ::fork();
        if (pid == 0)
        {
            ::close (ready[0]);
            ::close (word[1]);
            if (ownPidNamespace)
            {
                if (::unshare (CLONE_NEWUSER | CLONE_NEWPID) != 0)
                    ::_exit (3);
                if (const pid_t inner = ::fork(); inner != 0)
                {
                    int status = 0;
                    ::waitpid (inner, &status, 0);
                    ::_exit (inner > 0 && WIFEXITED (status) ? WEXITSTATUS (status) : 4);
                }
            }
            const int fd = ::open (from.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0);
            const bool made = fd >= 0 && ::flock (fd, LOCK_EX | LOCK_NB) == 0 && ::fchmod (fd, 0600) == 0 && ::write (fd, "half", 4) == 4;
            const char said = made ? 'y' : 'n';
            [[maybe_unused]] auto sent = ::write (ready[1], &said, 1);
            char heard = 0;
            [[maybe_unused]] auto got = ::read (word[0], &heard, 1);
            const bool committed = made && ::write (fd, " and whole", 10) == 10 && ::rename (from.c_str(), to.c_str()) == 0;
            ::_exit (committed ? 0 : 2);
        }
        ::close (ready[1]);
        ::close (word[0]);
        go = word[1];
        char said = 0;
        if (pid < 0 || ::read (ready[0], &said, 1) != 1 || said != 'y')
            finish();
        ::close (ready[0]);
    }

    bool isWriting() const { return pid > 0; }

    // Tells it to commit, and answers whether it did.
    bool finish()
    {
        if (pid <= 0)
            return false;
        const char word = 'c';
        [[maybe_unused]] auto sent = ::write (go, &word, 1);
        ::close (go);
        int status = 0;
        ::waitpid (std::exchange (pid, -1), &status, 0);
        return WIFEXITED (status) && WEXITSTATUS (status) == 0;
    }

    ~LiveWriter() { finish(); }
};
} // namespace

// Both sweeps, the one before each write into a folder and the one of the
// kit's own folders at its start, keep a live writer's temporary, whatever
// its pid says here, and every name that is not the writer's whole, and
// remove only a leftover whose lock no one holds.
TEST (TemporarySweep, KeepsWhatALiveWriterHoldsAndWhatIsNotTheWritersAndRemovesOnlyLeftovers)
{
    struct Sweep
    {
        const char* name;
        std::function<void (const juce::File&)> run;
    };
    const Sweep sweeps[] = {
        { "the next write into the folder", [] (const juce::File& folder) { ASSERT_TRUE (replaceFileAtomically (folder.getChildFile ("Next.wav"), juce::String ("next"))); } },
        { "the kit's sweep of its folders", [] (const juce::File& folder) { removeStaleTemporaries (folder, true); } },
    };
    for (const auto& sweep : sweeps)
    {
        SCOPED_TRACE (sweep.name);
        qvtest::TempFolder folder;
        const auto put = [] (const juce::File& file) { ASSERT_TRUE (file.replaceWithText ("someone's bytes")); };

        // A writer whose pid names no process here holds its lock.
        const auto held = temporaryOf (folder.get(), "stem.aiff", pidOfAnEndedProcess());
        LiveWriter writer (held, folder / "stem.aiff", false);
        ASSERT_TRUE (writer.isWriting());
        const juce::File kept[] = {
            held,
            folder / ".notes.txt.qvtmp-999999-backup", // another program's, whose name is the writer's but for the check
            folder / ".notes.txt.qvtmp-999999-a1B2c3-backup",
            folder / ".notes.txt.qvtmp-12-backup.bak",
            folder / "notes.qvtmp-1-a1B2c3",
            folder / ".Stem.aiff.qvtmp-Xy12Ab", // named as earlier versions named them, which held no lock: in doubt
        };
        for (const auto& f : kept)
            if (f != held)
                put (f);
        const auto leftover = temporaryOf (folder.get(), "Score - Rounded.pdf", pidOfAnEndedProcess());
        put (leftover);

        sweep.run (folder.get());
        EXPECT_FALSE (leftover.exists());
        for (const auto& f : kept)
            EXPECT_TRUE (f.existsAsFile()) << f.getFileName();

        // The writer's commit still finds its temporary whole.
        EXPECT_TRUE (writer.finish());
        EXPECT_EQ ((folder / "stem.aiff").loadFileAsString(), "half and whole");
    }
}

// The same beside a writer that is the first process of a pid namespace of
// its own, as a sandboxed kit is, where the system lets one be made.
TEST (TemporarySweep, KeepsTheTemporaryOfAWriterInAnotherPidNamespace)
{
    qvtest::TempFolder folder;
    const auto temporary = temporaryOf (folder.get(), "stem.aiff", 1);
    LiveWriter writer (temporary, folder / "stem.aiff", true);
    if (! writer.isWriting())
        GTEST_SKIP() << "this system makes no pid namespace for this user; the lock a live writer holds stands in for it above";
    ASSERT_TRUE (replaceFileAtomically (folder / "Next.wav", juce::String ("next")));
    EXPECT_EQ (removeStaleTemporaries (folder.get()), 0);
    EXPECT_TRUE (temporary.existsAsFile());
    EXPECT_TRUE (writer.finish());
    EXPECT_EQ ((folder / "stem.aiff").loadFileAsString(), "half and whole");
}
