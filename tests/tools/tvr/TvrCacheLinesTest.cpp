// The engine's cache line forms, keys and the write primitive.

#include "tests/engine/install/InstallTestSupport.h"
#include "tests/tools/tvr/TvrTestSupport.h"
#include "tools/tvr/cache/AuCacheSvc.h"
#include "tools/tvr/cache/CacheText.h"
#include "tools/tvr/cache/VstCacheSvc.h"

using tvr::AuCacheSvc;
using tvr::PloguePathsSvc;
using tvr::VstCacheSvc;

// A colon line is cut from its right end, so a path may hold colons itself, as "A:B.vst" or a
// drive letter does. A bar line is cut from the left, and fields after the third are dropped. Both
// come out in one canonical colon form.
TEST (TvrCacheLines, TripleLineForms)
{
    struct Case
    {
        const char* line;
        bool parses;
        const char* path;
        juce::int64 size, time;
        const char* canonical;
        const char* key;
    };
    // Number fields are read leniently: in "  /p.vst: -7x:abc  " the outer blanks go, " -7x" gives
    // -7 and "abc" gives 0, so the canonical line is "/p.vst:-7:0". The key differs from the path
    // only for backslashes, which become "/". A line with an empty path or fewer than three fields
    // is no row.
    const Case cases[] = {
        { "/Library/Audio/Plug-Ins/VST/A:B.vst:12:34", true, "/Library/Audio/Plug-Ins/VST/A:B.vst", 12, 34, "/Library/Audio/Plug-Ins/VST/A:B.vst:12:34", "/Library/Audio/Plug-Ins/VST/A:B.vst" },
        { "/x/y.vst|10|20", true, "/x/y.vst", 10, 20, "/x/y.vst:10:20", "/x/y.vst" },
        { "/x/y.vst|10|20|extra", true, "/x/y.vst", 10, 20, "/x/y.vst:10:20", "/x/y.vst" },
        { "C:\\Plug-Ins\\Z.dll:5:6", true, "C:\\Plug-Ins\\Z.dll", 5, 6, "C:\\Plug-Ins\\Z.dll:5:6", "C:/Plug-Ins/Z.dll" },
        { "  /p.vst: -7x:abc  ", true, "/p.vst", -7, 0, "/p.vst:-7:0", "/p.vst" },
        { "/x/y.vst:10", false, "", 0, 0, "", "" },
        { ":10:20", false, "", 0, 0, "", "" },
        { "a|b", false, "", 0, 0, "", "" },
        { "|1|2", false, "", 0, 0, "", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.line);
        juce::StringArray rejected;
        const auto rows = VstCacheSvc::parseTripleLines (c.line, &rejected);
        ASSERT_EQ (rows.size(), c.parses ? 1u : 0u);
        if (! c.parses)
        {
            // A line that gives no row is handed back trimmed, so the caller can tell a rejected
            // line from a blank one.
            EXPECT_EQ (rejected, juce::StringArray (juce::String (c.line).trim()));
            continue;
        }
        EXPECT_EQ (rows[0].path, c.path);
        EXPECT_EQ (rows[0].size, c.size);
        EXPECT_EQ (rows[0].modifiedSeconds, c.time);
        EXPECT_EQ (rows[0].line, c.canonical);
        EXPECT_EQ (rows[0].key, c.key);
    }
}

// CR LF, LF and a lone CR each end a line, and the last line needs no end at all. The empty line
// and the one of two blanks give no rows, which leaves /a, /b, /c and /a again.
TEST (TvrCacheLines, LinesSplitAtEveryLineEndAndBlanksAreSkipped)
{
    const auto rows = VstCacheSvc::parseTripleLines ("/a:1:2\r\n\r\n  \n/b:3:4\r/c:5:6\n/a:1:2");
    ASSERT_EQ (rows.size(), 4u);
    EXPECT_EQ (rows[1].path, "/b");
    EXPECT_EQ (rows[2].path, "/c");
    EXPECT_EQ (rows[3].path, "/a"); // duplicates stay: matching is the planners' business
}

TEST (TvrCacheLines, KnownRows)
{
    struct Case
    {
        const char* line;
        bool parses;
        const char* name;
        const char* vendor;
        bool loaded;
    };
    // The name is the third field, or else the second, or else the file name from the path; the
    // vendor is the fourth. Four fields are enough for a row, three are not. Loaded needs a
    // closing field of exactly "1", wherever it falls: ";V;x;1" counts and ";V;11" does not.
    const Case cases[] = {
        { "/p/A.vst;;;Vendor;0", true, "A.vst", "Vendor", false },
        { "/p/A.vst;;;Vendor;1", true, "A.vst", "Vendor", true },
        { "/p/A.vst;Short;;V", true, "Short", "V", false },
        { "/p/A.vst;Short;Long;V;x;1", true, "Long", "V", true },
        { "/p/A.vst;;;V;11", true, "A.vst", "V", false },
        { "/p/A.vst;a;b", false, "", "", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.line);
        const auto rows = VstCacheSvc::parseKnownRawLines (c.line);
        ASSERT_EQ (rows.size(), c.parses ? 1u : 0u);
        if (! c.parses)
            continue;
        EXPECT_EQ (rows[0].name, c.name);
        EXPECT_EQ (rows[0].vendor, c.vendor);
        EXPECT_EQ (rows[0].loaded, c.loaded);
        // The raw line must stay as it was read, because a later restore writes that text back
        // into the cache.
        EXPECT_EQ (rows[0].rawLine, c.line);
    }
}

// A filter row needs five fields, with the first two filled. The first three form the key, the
// fourth is the flags, and everything after that stays together as the rest, semicolons included.
TEST (TvrCacheLines, AuRows)
{
    EXPECT_TRUE (AuCacheSvc::parseAuFilterLines ("1;2;3;1").empty());
    EXPECT_TRUE (AuCacheSvc::parseAuFilterLines (";2;3;1;Acme").empty());
    EXPECT_TRUE (AuCacheSvc::parseAuFilterLines ("1;;3;1;Acme").empty());
    const auto f = AuCacheSvc::parseAuFilterLines ("1;2;3;1;Acme;extra");
    ASSERT_EQ (f.size(), 1u);
    EXPECT_EQ (f[0].flags, "1");
    EXPECT_EQ (f[0].rest, "Acme;extra");
    EXPECT_EQ (f[0].key, "1;2;3");

    // Ten fields are one too few for a known row. The key takes the third, fourth and first fields
    // in that order, so "33;1;11;22" gives "11;22;33", the same form a filter row's key has. That
    // shared form lets the two files be matched.
    EXPECT_TRUE (AuCacheSvc::parseAuKnownRawLines ("33;1;11;22;4;5;6;7;Acme;Synth").empty());
    const auto k = AuCacheSvc::parseAuKnownRawLines ("33;1;11;22;4;5;6;7;Acme;Synth;x");
    ASSERT_EQ (k.size(), 1u);
    EXPECT_EQ (k[0].key, "11;22;33");
    EXPECT_EQ (k[0].vendor, "Acme");
    EXPECT_EQ (k[0].name, "Synth");
    EXPECT_EQ (k[0].flags, "1");
}

TEST (TvrCacheLines, RewritesKeepTheFilesLineEnds)
{
    tvrtest::EngineFolder e;
    struct Case
    {
        const char* name;
        const char* before; // nullptr: no file
        const char* expected;
    };
    // The file's present content decides the line end: LF stays LF, while a missing or empty file
    // gets CR LF. The text passed in has no say, as the second write with its mixed ends shows.
    const Case cases[] = {
        { "new.cache", nullptr, "a\r\nb\r\n" },
        { "crlf.cache", "x\r\n", "a\r\nb\r\n" },
        { "lf.cache", "x\ny\n", "a\nb\n" },
        { "empty.cache", "", "a\r\nb\r\n" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto f = e.file (c.name);
        if (c.before != nullptr)
            e.put (f, c.before);
        ASSERT_TRUE (VstCacheSvc::writeTextFile (f, "a\nb\n"));
        EXPECT_EQ (e.bytes (f), c.expected);
        // A second rewrite does not double the CR.
        ASSERT_TRUE (VstCacheSvc::writeTextFile (f, "a\r\nb\n"));
        EXPECT_EQ (e.bytes (f), c.expected);
    }
    // No temporary file stays behind.
    EXPECT_EQ (e.dir.getNumberOfChildFiles (juce::File::findFiles, "*"), 4);
}

TEST (TvrCacheLines, AFailedWriteLeavesTheTargetAlone)
{
    tvrtest::EngineFolder e;
    const auto f = e.file ("vst_x64.cache");
    f.createDirectory(); // a folder where the file should be: the rename fails
    EXPECT_FALSE (VstCacheSvc::writeTextFile (f, "a\n"));
    EXPECT_TRUE (f.isDirectory());
    // Only files are counted, so the blocking folder does not show and zero means the temporary
    // file was removed after the failure.
    EXPECT_EQ (e.dir.getNumberOfChildFiles (juce::File::findFiles, "*"), 0);
}

// The lookup prefers the first candidate that has an engine folder, and falls back to the first
// candidate when neither has one. A new service is built after each folder is made, so each answer
// reflects the disk at that moment.
TEST (TvrCacheLines, EngineFolderLookup)
{
    qvtest::TempHome home;
    const auto places = home.places();
    const auto candidates = PloguePathsSvc::sibeliusUserDataCandidates (places);
    ASSERT_EQ (candidates.size(), 2);
    EXPECT_EQ (candidates[1], candidates[0].getSiblingFile ("Sibelius 7.5"));

    {
        const PloguePathsSvc none (places);
        EXPECT_FALSE (none.exists());
        // Paths are still given when no engine folder exists, so callers must ask exists() rather
        // than look for an empty path.
        EXPECT_EQ (none.getVstCaches().known, candidates[0].getChildFile ("PlogueEngine/vst_x64.cache"));
    }
    candidates[1].getChildFile ("PlogueEngine").createDirectory();
    EXPECT_EQ (PloguePathsSvc (places).engineFolder(), candidates[1].getChildFile ("PlogueEngine"));
    // The first candidate's folder is made last and still wins: the order of the candidates
    // counts, not the age of the folders.
    candidates[0].getChildFile ("PlogueEngine").createDirectory();
    const PloguePathsSvc both (places);
    EXPECT_TRUE (both.exists());
    EXPECT_EQ (both.engineFolder(), candidates[0].getChildFile ("PlogueEngine"));
    EXPECT_EQ (both.getRestorableStoreFile(), both.engineFolder().getChildFile ("TovrinBackups/restorable-known.json"));
    EXPECT_EQ (both.getPreviousRestorableStoreFile(),
               both.engineFolder().getChildFile ("PellwinBackups/restorable-known.json"));
}
