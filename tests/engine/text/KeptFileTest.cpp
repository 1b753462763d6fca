#include "engine/text/KeptFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
juce::String bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block.toString();
}

text::KeptFile kept (const juce::File& folder, const juce::String& name, juce::int64 rotateAbove = 0)
{
    auto made = text::KeptFile::in (folder, name, { .rotateAbove = rotateAbove });
    EXPECT_TRUE (made.ok()) << made.errorText();
    return made.valueOr ({});
}
} // namespace

TEST (KeptFile, OnlyAPlainFileNameIsKeptAndItLiesInItsFolder)
{
    qvtest::TempFolder folder;
    struct Case
    {
        const char* name;
        bool plain;
    };
    for (const auto& c : { Case { "../x", false }, { "a/b", false }, { ".", false }, { "..", false }, { "", false }, { "a\\b", false },
                           { "/etc/passwd", false }, { "cvt-usage-log.jsonl", true }, { ".hidden", true }, { "..x", true } })
    {
        SCOPED_TRACE (c.name);
        const auto made = text::KeptFile::in (folder.get(), c.name);
        ASSERT_EQ (made.ok(), c.plain);
        const auto inFolder = kept (folder.get(), "Presets").child (c.name);
        ASSERT_EQ (inFolder.ok(), c.plain);
        if (c.plain)
        {
            EXPECT_EQ (made->path().getParentDirectory(), folder.get());
            EXPECT_EQ (inFolder->path().getParentDirectory(), folder / "Presets");
        }
    }

    // A handle that names nothing, or whose folder is not known yet, writes nothing.
    EXPECT_FALSE (text::KeptFile().replaceText ("x").ok());
    auto nowhere = text::KeptFile::make ([] { return juce::File(); }, "log.jsonl");
    ASSERT_TRUE (nowhere.ok());
    EXPECT_FALSE (nowhere->appendLine ("x").ok());
    EXPECT_EQ (nowhere->path(), juce::File());

    // Read within its limit: missing is empty, too big names the limit.
    auto small = text::KeptFile::in (folder.get(), "counts.json", { .readLimit = { "maxCountsBytes", 4 } });
    ASSERT_TRUE (small.ok());
    EXPECT_EQ (small->readText().valueOr ("?"), "");
    ASSERT_TRUE ((folder / "counts.json").replaceWithText ("12345"));
    EXPECT_TRUE (small->readText().errorText().contains ("maxCountsBytes"));
}

// The kept file's writer wrote what its reader then refused: the largest
// text it reads is written and read back, one byte more is refused by the
// limit's name and leaves the old file, and a line that would take a file
// that only grows past its limit is refused the same way.
TEST (KeptFile, NothingIsWrittenThatItsReaderWouldRefuse)
{
    qvtest::TempFolder folder;
    auto counts = text::KeptFile::in (folder.get(), "counts.json", { .readLimit = { "maxCountsBytes", 8 } });
    ASSERT_TRUE (counts.ok());
    ASSERT_TRUE (counts->replaceText ("12345678").ok());
    EXPECT_EQ (counts->readText().valueOr ("?"), "12345678");

    const auto past = counts->replaceText ("123456789");
    EXPECT_EQ (past.errorText(), "counts.json: would be 9 bytes, larger than 8 bytes (limit maxCountsBytes)");
    EXPECT_EQ (counts->readText().valueOr ("?"), "12345678");

    auto record = text::KeptFile::in (folder.get(), "record.txt", { .readLimit = { "maxRecordBytes", 8 } });
    ASSERT_TRUE (record->appendLine ("1234").ok());
    ASSERT_TRUE (record->appendLine ("56").ok()); // 8 bytes with the line feeds
    EXPECT_EQ (record->appendLine ("7").errorText(), "record.txt: would be 10 bytes, larger than 8 bytes (limit maxRecordBytes)");
    EXPECT_EQ (record->readText().valueOr ("?"), "1234\n56\n");
}

TEST (KeptFile, ALogPastItsLimitMovesToItsOlderGenerationBeforeTheNextLine)
{
    qvtest::TempFolder folder;
    const auto log = kept (folder.get(), "usage.jsonl", 10);
    const auto older = folder / "usage.jsonl.1";
    ASSERT_TRUE (older.replaceWithText ("the generation before"));

    ASSERT_TRUE (log.appendLine ("12345678").ok()); // 9 bytes
    ASSERT_TRUE (log.appendLine ("a").ok()); // 11 bytes: not moved before this line was added
    EXPECT_EQ (bytesOf (log.path()), "12345678\na\n");
    EXPECT_EQ (bytesOf (older), "the generation before");

    ASSERT_TRUE (log.appendLine ("next").ok());
    EXPECT_EQ (bytesOf (older), "12345678\na\n") << "the older generation is replaced";
    EXPECT_EQ (bytesOf (log.path()), "next\n") << "the next line starts a fresh file";

    // Exactly at the limit, the file stays.
    const auto exact = kept (folder.get(), "exact.jsonl", 5);
    ASSERT_TRUE (exact.appendLine ("abcd").ok());
    ASSERT_TRUE (exact.appendLine ("e").ok());
    EXPECT_EQ (bytesOf (exact.path()), "abcd\ne\n");
    EXPECT_FALSE ((folder / "exact.jsonl.1").exists());
}

TEST (KeptFile, ALinkAtThePathIsReplacedNeverFollowed)
{
    qvtest::TempFolder folder, elsewhere;
    const auto target = elsewhere / "precious.txt";
    ASSERT_TRUE (target.replaceWithText ("precious"));

    using Write = std::function<bool (const text::KeptFile&)>;
    const std::vector<std::pair<const char*, Write>> writes {
        { "replaceText", [] (const text::KeptFile& f) { return f.replaceText ("mine").ok(); } },
        { "replaceBytes", [] (const text::KeptFile& f) { return f.replaceBytes ("mine", 4).ok(); } },
        { "appendLine", [] (const text::KeptFile& f) { return f.appendLine ("mine").ok(); } },
    };
    for (const auto& [name, write] : writes)
    {
        SCOPED_TRACE (name);
        const auto file = kept (folder.get(), juce::String (name) + ".txt");
        ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), file.path().getFullPathName().toRawUTF8()), 0);
        ASSERT_TRUE (write (file));
        EXPECT_FALSE (file.path().isSymbolicLink());
        EXPECT_TRUE (bytesOf (file.path()).startsWith ("mine"));
        EXPECT_EQ (bytesOf (target), "precious");
    }

    // A link, even a dangling one, takes the name from a new file.
    const auto taken = kept (folder.get(), "taken.txt");
    ASSERT_EQ (::symlink ((elsewhere / "none").getFullPathName().toRawUTF8(), taken.path().getFullPathName().toRawUTF8()), 0);
    EXPECT_FALSE (taken.createText ("x").ok());
    EXPECT_FALSE ((elsewhere / "none").exists());
}

TEST (KeptFile, AFailedWriteLeavesTheOldFile)
{
    qvtest::TempFolder folder;
    // A name so long that no temporary file can be made beside it: the
    // write fails whoever runs the test.
    const auto file = kept (folder.get(), juce::String::repeatedString ("n", 240));
    ASSERT_TRUE (file.path().replaceWithText ("old\r\n"));
    const auto result = file.replaceText ("new");
    EXPECT_FALSE (result.ok());
    EXPECT_TRUE (result.errorText().isNotEmpty());
    EXPECT_EQ (bytesOf (file.path()), "old\r\n");

    // A preset made once is never made again over the user's edits.
    const auto preset = kept (folder.get(), "p.txt");
    ASSERT_TRUE (preset.createText ("a\nb").ok());
    EXPECT_EQ (bytesOf (preset.path()), "a\r\nb");
    EXPECT_FALSE (preset.createText ("c").ok());
    EXPECT_EQ (bytesOf (preset.path()), "a\r\nb");
}
