// The safe writer's temporary file was made with 0666 less the umask and
// narrowed to the target's mode only later: another user who watched the
// folder opened it the moment it appeared and read the new content of a
// 0600 file in 21 and 41 of 200 replacements. And the temporaries of a
// writer killed mid-write stayed in the user's folders for good (twenty
// conversions of a stem left 698 MB of them): only the kit's own folders
// were swept.

#include "platform/SafeFiles.h"
#include "tests/support/FileModes.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform::files;
using qvtest::modeOf;
using qvtest::ScopedUmask;
using qvtest::pidOfAnEndedProcess;
using qvtest::temporaryOf;

namespace
{
constexpr uid_t nobody = 65534;
constexpr const char* sentinel = "watched-enough";

// What a watcher of another user got of the files made in the folder.
struct Watched
{
    int created = 0; // files it was told of
    int opened = 0;  // of them, files it could open
    bool watching = false;
};

// In a child that has become `nobody`: watches the folder for new files and
// tries to open each the moment it is told of it, until the sentinel
// appears. Only system calls after the fork, on buffers of the stack.
[[noreturn]] void watchAsNobody (const char* folderPath, int folderFd, int readyFd, int resultFd)
{
    Watched seen;
    char buffer[64 * 1024] __attribute__ ((aligned (__alignof__ (inotify_event))));
    const int watch = ::inotify_init1 (IN_CLOEXEC);
    seen.watching = ::setgid (nobody) == 0 && ::setuid (nobody) == 0 && watch >= 0 && ::inotify_add_watch (watch, folderPath, IN_CREATE) >= 0;
    [[maybe_unused]] auto sent = ::write (readyFd, &seen.watching, 1);
    for (bool done = ! seen.watching; ! done;)
    {
        const auto got = ::read (watch, buffer, sizeof (buffer));
        if (got <= 0)
            break;
        for (ssize_t i = 0; i < got;)
        {
            const auto* event = reinterpret_cast<const inotify_event*> (buffer + i);
            i += (ssize_t) (sizeof (inotify_event) + event->len);
            if (event->len == 0)
                continue;
            if (std::strcmp (event->name, sentinel) == 0)
            {
                done = true;
                continue;
            }
            ++seen.created;
            const int fd = ::openat (folderFd, event->name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
            {
                ++seen.opened;
                ::close (fd);
            }
        }
    }
    sent = ::write (resultFd, &seen, sizeof (seen));
    ::_exit (0);
}
} // namespace

// As root, the other user is `nobody`, in a child of this test that watches
// the folder as the other user would, and opens what appears; nothing it is
// told of may open. What it sees does not depend on how fast it is: a file
// private from its first byte is never opened, however soon it looks.
TEST (PrivateReplacements, AFileReplacedWhileAnotherUserWatchesTheFolderIsNeverOpenedByThem)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's watcher is made by dropping root's rights; the temporaries' first mode is checked by the test below";

    qvtest::TempFolder folder;
    const ScopedUmask umask (022);
    ASSERT_EQ (::chmod (folder.get().getFullPathName().toRawUTF8(), 0755), 0);
    const auto target = folder / "score.xml";
    ASSERT_TRUE (replaceFileAtomically (target, juce::String ("first")));
    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0600), 0);

    const int folderFd = ::open (folder.get().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE (folderFd, 0);
    int ready[2], result[2];
    ASSERT_EQ (::pipe2 (ready, O_CLOEXEC), 0);
    ASSERT_EQ (::pipe2 (result, O_CLOEXEC), 0);
    const auto folderPath = folder.get().getFullPathName().toStdString();
    const pid_t watcher = ::fork();
    ASSERT_GE (watcher, 0);
    if (watcher == 0)
        watchAsNobody (folderPath.c_str(), folderFd, ready[1], result[1]);
    ::close (ready[1]);
    ::close (result[1]);

    bool watching = false;
    ASSERT_EQ (::read (ready[0], &watching, 1), 1);
    ASSERT_TRUE (watching) << "the other user could not watch the folder";

    constexpr int replacements = 200;
    for (int i = 0; i < replacements; ++i)
        ASSERT_TRUE (replaceFileAtomically (target, "the user's secret, version " + juce::String (i)));
    const int done = ::openat (folderFd, sentinel, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE (done, 0);
    ::close (done);

    Watched seen;
    pollfd answer { result[0], POLLIN, 0 };
    ASSERT_EQ (::poll (&answer, 1, qvtest::generousWaitMilliseconds), 1);
    ASSERT_EQ (::read (result[0], &seen, sizeof (seen)), (ssize_t) sizeof (seen));
    int status = 0;
    ASSERT_EQ (::waitpid (watcher, &status, 0), watcher);
    ::close (ready[0]);
    ::close (result[0]);
    ::close (folderFd);

    EXPECT_EQ (seen.created, replacements) << "one temporary file a replacement";
    EXPECT_EQ (seen.opened, 0) << "the other user opened the temporary of a 0600 file";
    EXPECT_EQ (target.loadFileAsString(), "the user's secret, version " + juce::String (replacements - 1));
    EXPECT_EQ (modeOf (target), 0600);
}

// The mode the temporary has while it is written, whoever looks: never
// wider than 0600, and the final mode only once it is whole.
TEST (PrivateReplacements, ATemporaryIsPrivateFromItsFirstByteAndTakesItsFinalModeWhole)
{
    qvtest::TempFolder folder;
    struct Case
    {
        const char* what;
        std::optional<mode_t> before; // none: a new file
        mode_t umask;
        mode_t whileWritten, after;
    };
    const Case cases[] = {
        { "a 0644 file", 0644, 022, 0600, 0644 },
        { "a 0600 file", 0600, 022, 0600, 0600 },
        { "a 0666 file", 0666, 077, 0600, 0666 },
        { "a 0400 file, narrower than 0600", 0400, 022, 0400, 0400 },
        { "a 0640 file", 0640, 002, 0600, 0640 },
        { "a new file under umask 022", std::nullopt, 022, 0600, 0644 },
        { "a new file under umask 077", std::nullopt, 077, 0600, 0600 },
        { "a new file under umask 0", std::nullopt, 0, 0600, 0666 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const ScopedUmask umask (c.umask);
        const auto target = folder / "file.txt";
        target.deleteFile();
        if (c.before)
        {
            ASSERT_TRUE (target.replaceWithText ("old"));
            ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), *c.before), 0);
        }

        const auto opened = FileReplacement::open (target);
        ASSERT_TRUE (opened.ok()) << opened.errorText();
        auto& replacement = *opened.get();
        EXPECT_EQ (modeOf (replacement.getTemporaryFile()), c.whileWritten);
        if (auto stream = replacement.createStream())
            stream->writeText ("new", false, false, nullptr);
        EXPECT_EQ (modeOf (replacement.getTemporaryFile()), c.whileWritten);
        const auto committed = replacement.commit();
        ASSERT_TRUE (committed.ok()) << committed.errorText();
        EXPECT_EQ (modeOf (target), c.after);
    }
}

// The next write into a folder removes the leftovers of writers that have
// gone, and nothing else: not one under way, not another user's, not one
// named as earlier versions named them, not a folder.
TEST (PrivateReplacements, TheNextWriteIntoAFolderRemovesWhatAWriterThatHasGoneLeftThere)
{
    qvtest::TempFolder folder;
    const auto put = [] (const juce::File& file) { ASSERT_TRUE (file.replaceWithText ("half a write")); };

    const auto gone = temporaryOf (folder.get(), "Stem.wav", pidOfAnEndedProcess());
    const auto goneToo = temporaryOf (folder.get(), "Score - Rounded.pdf", pidOfAnEndedProcess());
    const auto writing = FileReplacement::open (folder / "Other.wav"); // a write under way, which holds its lock
    ASSERT_TRUE (writing.ok()) << writing.errorText();
    const auto underWay = writing.get()->getTemporaryFile();
    const auto unnumbered = folder / ".Stem.aiff.qvtmp-Xy12Ab";
    const auto notOurs = folder / "Stem.wav.qvtmp-1-a1B2c3";
    for (const auto& f : { gone, goneToo, unnumbered, notOurs })
        put (f);
    const auto folderNamedLikeOne = temporaryOf (folder.get(), "dir", pidOfAnEndedProcess());
    ASSERT_TRUE (folderNamedLikeOne.createDirectory());
    juce::File anotherUsers;
    if (::geteuid() == 0)
    {
        anotherUsers = temporaryOf (folder.get(), "Theirs.wav", pidOfAnEndedProcess());
        put (anotherUsers);
        ASSERT_EQ (::chown (anotherUsers.getFullPathName().toRawUTF8(), nobody, nobody), 0);
    }

    ASSERT_TRUE (replaceFileAtomically (folder / "Next.wav", juce::String ("the next write")));
    EXPECT_FALSE (gone.exists());
    EXPECT_FALSE (goneToo.exists());
    for (const auto& f : { underWay, unnumbered, notOurs, anotherUsers })
    {
        if (f != juce::File())
        {
            EXPECT_TRUE (f.existsAsFile()) << f.getFileName();
        }
    }
    EXPECT_TRUE (folderNamedLikeOne.isDirectory());
    EXPECT_EQ ((folder / "Next.wav").loadFileAsString(), "the next write");
}
