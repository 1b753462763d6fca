/*
 * Checks that writes replace a symbolic link instead of following it, that bounded reads refuse
 * what their options rule out, and that the sweep removes only temporaries of the right naming.
 * The fixture puts a link in front of a file that stands for the user's own. The two write tests
 * write to the link's name and then read both files, so a write that went through the link would
 * show up as changed user text.
 */
#include "platform/SafeFiles.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform::files;

namespace
{
struct SafeFilesTest : ::testing::Test
{
    qvtest::TempFolder folder;
    juce::File usersFile = folder / "users-own.txt";
    juce::File kitFile = folder / "guestOutbox.txt";

    void SetUp() override
    {
        ASSERT_TRUE (usersFile.replaceWithText ("the user's text"));
        // A fatal failure in SetUp keeps the test body from running, so no test can pass merely
        // because the link was never made.
        ASSERT_EQ (::symlink (usersFile.getFullPathName().toRawUTF8(), kitFile.getFullPathName().toRawUTF8()), 0);
    }
};
} // namespace

TEST_F (SafeFilesTest, AnAppendNeverGoesThroughALink)
{
    bool replacedLink = false;
    const auto appended = appendNoFollow (kitFile, "G1:X\r\n", 6, replacedLink);
    ASSERT_TRUE (appended.ok()) << appended.errorText();
    EXPECT_TRUE (replacedLink);
    EXPECT_EQ (usersFile.loadFileAsString(), "the user's text");
    EXPECT_FALSE (kitFile.isSymbolicLink());
    EXPECT_EQ (kitFile.loadFileAsString(), "G1:X\r\n");

    // A regular file is appended to, and no link is reported.
    ASSERT_TRUE (appendNoFollow (kitFile, "G2:Y\r\n", 6, replacedLink).ok());
    // The flag is still true from the first call, so false here shows that the call clears it as
    // well as sets it.
    EXPECT_FALSE (replacedLink);
    EXPECT_EQ (kitFile.loadFileAsString(), "G1:X\r\nG2:Y\r\n");
}

TEST_F (SafeFilesTest, AReplacementReplacesTheLinkAndLeavesNoTemporaryFile)
{
    const auto replaced = replaceFileAtomically (kitFile, "new", 3);
    ASSERT_TRUE (replaced.ok()) << replaced.errorText();
    EXPECT_EQ (usersFile.loadFileAsString(), "the user's text");
    EXPECT_FALSE (kitFile.isSymbolicLink());
    EXPECT_EQ (kitFile.loadFileAsString(), "new");
    // The two are the user's file and the replaced one. A temporary left behind, even a hidden
    // one, would make three.
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

TEST_F (SafeFilesTest, BoundedReadsRefuseLinksFifosFoldersAndLargeFiles)
{
    const auto fifo = folder / "fifo";
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    struct Case
    {
        juce::File file;
        ReadOptions options;
        std::optional<ReadStatus> expected; // none: read
    };
    // The user's text is 15 bytes long: a limit of 14 refuses it, while a limit of 15, met
    // exactly, still reads it.
    const Case cases[] = {
        { kitFile, { { "maxTestBytes", 100 }, true, true }, ReadStatus::link },
        { kitFile, { { "maxTestBytes", 100 }, false, false }, std::nullopt }, // a reader that allows links follows them
        { fifo, { { "maxTestBytes", 100 }, true, true }, ReadStatus::notRegular }, // at once, never waiting for a writer
        { folder.get(), { { "maxTestBytes", 100 }, true, true }, ReadStatus::notRegular },
        { usersFile, { { "maxTestBytes", 14 }, true, true }, ReadStatus::tooBig },
        { usersFile, { { "maxTestBytes", 15 }, true, true }, std::nullopt },
        { folder / "missing", { { "maxTestBytes", 100 }, true, true }, ReadStatus::missing },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName().toStdString());
        const auto read = readRegularFile (c.file, c.options);
        EXPECT_EQ (read.kind(), c.expected);
        EXPECT_EQ (read.ok(), ! c.expected.has_value());
        if (read.ok())
            EXPECT_EQ (read->bytes.toString(), "the user's text");
    }
}

TEST_F (SafeFilesTest, StaleTemporariesOfTheKitsNamingAreRemoved)
{
    const auto stale = folder / temporaryNameFor ("AppState.xml", 1, "a1B2c3");
    const auto other = folder / ".hidden-but-not-ours";
    ASSERT_TRUE (stale.replaceWithText ("half"));
    ASSERT_TRUE (other.replaceWithText ("keep"));

    EXPECT_EQ (removeStaleTemporaries (folder.get()), 1);
    EXPECT_FALSE (stale.exists());
    EXPECT_TRUE (other.existsAsFile());
    EXPECT_TRUE (usersFile.existsAsFile());
    EXPECT_TRUE (isKitTemporaryName (temporaryNameFor ("x", 12, "000000")));
    // The match covers the whole name: the same name short of its first character is refused.
    EXPECT_FALSE (isKitTemporaryName (temporaryNameFor ("x", 12, "000000").substring (1)));
    EXPECT_FALSE (isKitTemporaryName (".x.qvtmp-000000"));
}
