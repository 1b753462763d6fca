// A file the kit replaces keeps who may read it, and the leftovers of
// replacements cut short are cleared in one listing without touching a
// replacement under way.

#include "platform/SafeFiles.h"
#include "tests/support/FileModes.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform::files;
using qvtest::modeOf;
using qvtest::ScopedUmask;
using qvtest::temporaryOf;

// Every replaced file became 0644: a user's 0600 score, a 0600 Tovrin cache
// and the kit's own state files were left readable by every user.
TEST (ReplacedFiles, AReplacedFileKeepsItsModeAndANewFileTakesTheUmask)
{
    qvtest::TempFolder folder;
    const ScopedUmask umask (022);

    struct Case
    {
        mode_t before, after;
    };
    const Case cases[] = {
        { 0600, 0600 },
        { 0640, 0640 },
        { 0666, 0666 }, // wider than the umask would make a new file: kept as the user set it
        { 0750, 0750 },
        { 04755, 0755 }, // set-id bits go, as any write by another program clears them
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::formatted ("%o", (unsigned) c.before).toStdString());
        const auto file = folder / "score.txt";
        ASSERT_TRUE (file.replaceWithText ("old"));
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), c.before), 0);

        ASSERT_TRUE (replaceFileAtomically (file, "new text"));
        EXPECT_EQ (file.loadFileAsString(), "new text");
        EXPECT_EQ (modeOf (file), c.after);
        EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1); // no temporary left
    }

    // A new file, and one in place of a link (whose target is neither
    // followed nor asked), take the umask as any new file of the user's.
    const auto target = folder / "target.txt";
    ASSERT_TRUE (target.replaceWithText ("the user's"));
    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0600), 0);
    const auto link = folder / "linked.txt";
    ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    for (const mode_t mask : { 022, 077, 002 })
    {
        const ScopedUmask inner (mask);
        const auto fresh = folder / ("new-" + juce::String ((int) mask) + ".txt");
        ASSERT_TRUE (replaceFileAtomically (fresh, "fresh"));
        EXPECT_EQ (modeOf (fresh), 0666 & ~mask) << mask;
    }
    const ScopedUmask inner (077);
    ASSERT_TRUE (replaceFileAtomically (link, "in the link's place"));
    EXPECT_FALSE (link.isSymbolicLink());
    EXPECT_EQ (modeOf (link), 0600);
    EXPECT_EQ (target.loadFileAsString(), "the user's");
    EXPECT_EQ (modeOf (target), 0600);
}

TEST (ReplacedFiles, StaleTemporariesGoInOneListingAndOneUnderWayStays)
{
    qvtest::TempFolder root;
    qvtest::TempFolder elsewhere;
    const auto inner = root / "tool";
    ASSERT_TRUE (inner.createDirectory());
    const auto put = [] (const juce::File& file) { ASSERT_TRUE (file.replaceWithText ("half a write")); };

    // Made first: its own sweep of the folder would find the others.
    const auto writing = FileReplacement::open (root / "Comm"); // this process is writing it
    ASSERT_TRUE (writing.ok()) << writing.errorText();
    const auto self = (int) ::getpid();
    const juce::File stale[] = {
        temporaryOf (root.get(), "AppState.xml", self),
        temporaryOf (root.get(), "guestCommState.txt", self + 1),
        temporaryOf (inner, "state.xml", 1),
    };
    const juce::File kept[] = {
        root.get().getChildFile (".AppState.xml.qvtmp-Xy12Ab"), // named as earlier versions named them: in doubt
        root.get().getChildFile ("keep.qvtmp-notours"),
        temporaryOf (elsewhere.get(), "x", 1), // behind a link to a folder
        temporaryOf (inner.getChildFile ("deeper"), "x", 1), // two folders down
    };
    for (const auto& f : stale)
        put (f);
    for (const auto& f : kept)
    {
        ASSERT_TRUE (f.getParentDirectory().createDirectory());
        put (f);
    }
    ASSERT_TRUE (elsewhere.get().createSymbolicLink (root / "linked", true));
    const auto folderNamedLikeOne = temporaryOf (root.get(), "dir", 1);
    ASSERT_TRUE (folderNamedLikeOne.createDirectory());
    // Told to stop at once, it removes nothing.
    EXPECT_EQ (removeStaleTemporaries (root.get(), true, [] { return true; }), 0);
    EXPECT_TRUE (stale[0].existsAsFile());

    // Without the folders inside, only the folder's own.
    EXPECT_EQ (removeStaleTemporaries (root.get()), 2);
    EXPECT_TRUE (stale[2].existsAsFile());

    EXPECT_EQ (removeStaleTemporaries (root.get(), true), 1);
    for (const auto& f : stale)
        EXPECT_FALSE (f.exists()) << f.getFullPathName();
    for (const auto& f : kept)
        EXPECT_TRUE (f.existsAsFile()) << f.getFullPathName();
    EXPECT_TRUE (writing.get()->getTemporaryFile().existsAsFile());
    EXPECT_TRUE (folderNamedLikeOne.isDirectory());
    EXPECT_EQ (removeStaleTemporaries (root / "missing", true), 0);
}
