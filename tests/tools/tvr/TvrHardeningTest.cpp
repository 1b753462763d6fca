// Tovrin's caches as someone else may have left them: a FIFO, a link to a
// device, a file far past any real cache, bytes that are not UTF-8.

#include "tests/engine/install/InstallTestSupport.h"
#include "tests/tools/tvr/TvrTestSupport.h"
#include "tools/tvr/cache/CacheText.h"
#include "tools/tvr/cache/PloguePluginCatalogMgr.h"

#include <sys/stat.h>
#include <unistd.h>

using tvr::PloguePluginCatalogMgr;
namespace cacheText = tvr::cacheText;

namespace
{
struct Catalogue : tvrtest::EngineFolder
{
    qvtest::FakeProcessTable processes; // Sibelius does not run
    tvrtest::FixedClock clock;
    PloguePluginCatalogMgr catalogue { paths, [this]
                                       { return clock(); } };

    Catalogue()
    {
        put (file ("vstfilelist_x64.cache"), "/v/A.vst:3:4\r\n/v/B.vst:5:6\r\n");
        put (file ("vst_x64.cache"), "/v/A.vst;;Alpha;Acme;1\r\n/v/B.vst;;Beta;Bee;0\r\n");
    }

    static void putBytes (const juce::File& f, const std::string& bytes) { ASSERT_TRUE (f.replaceWithData (bytes.data(), bytes.size())); }

    static std::string rawBytes (const juce::File& f)
    {
        juce::MemoryBlock b;
        f.loadFileAsData (b);
        return std::string (static_cast<const char*> (b.getData()), b.getSize());
    }
};
} // namespace

// A FIFO at a cache path froze the kit for good (the read waited for a
// writer); a link to /dev/zero grew memory without end; a 107 MB cache took
// 2.6 GB. Each is refused at once, by what it is, and never rewritten.
TEST (TvrHardening, ACacheThatIsNoRegularFileWithinItsLimitIsRefusedAndKept)
{
    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> make;
        const char* named;
    };
    const Case cases[] = {
        { "a FIFO", [] (const juce::File& f)
          { ASSERT_EQ (::mkfifo (f.getFullPathName().toRawUTF8(), 0600), 0); },
          "not a regular file" },
        { "a link to /dev/zero", [] (const juce::File& f)
          { ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (f, true)); },
          "symbolic link" },
        { "a link to a cache", [] (const juce::File& f)
          {
              Catalogue::putBytes (f.getSiblingFile ("elsewhere.cache"), "/v/A.vst;;Alpha;Acme;1\n");
              ASSERT_TRUE (f.getSiblingFile ("elsewhere.cache").createSymbolicLink (f, true));
          },
          "symbolic link" },
        { "too big", [] (const juce::File& f)
          { Catalogue::putBytes (f, std::string ((size_t) cacheText::maxCacheFileBytes.value + 1, '\n')); },
          "maxCacheFileBytes" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Catalogue e;
        const auto known = e.file ("vst_x64.cache");
        known.deleteFile();
        c.make (known);

        const auto read = cacheText::readCacheFile (known);
        ASSERT_FALSE (read.ok());
        ASSERT_EQ (read.getDiagnostics().size(), 1u);
        EXPECT_EQ (read.getDiagnostics()[0].file, known.getFullPathName());
        EXPECT_TRUE (read.errorText().contains (c.named)) << read.errorText();

        // The listing goes on without it; a change that would rewrite it fails
        // and says why, leaving it as it was.
        e.catalogue.refresh();
        EXPECT_EQ (e.catalogue.plugins().size(), 2);
        EXPECT_FALSE (e.catalogue.applyBlacklist ({ "/v/B.vst" }));
        EXPECT_TRUE (e.catalogue.getLastMessage().contains (c.named)) << e.catalogue.getLastMessage();
        EXPECT_FALSE (e.file ("vst_filter_x64.cache").exists());
        EXPECT_TRUE (known.exists() || known.isSymbolicLink());
        known.deleteFile();
    }
}

// A line holding a byte that is not UTF-8 made JUCE's reader swallow the
// bytes after it: the rewrite came out with "\n\r\n" line ends, and the entry
// that followed lost its leading "/". Every byte of a line the change does
// not touch (its blanks too) is now written back, with the file's own line
// end once.
TEST (TvrHardening, ARewriteKeepsEveryByteOfTheLinesItDoesNotChange)
{
    struct Case
    {
        const char* what;
        std::string before, after;
    };
    const Case cases[] = {
        { "a cut sequence before CR LF", "junk\xE0\r\n/v/A.vst:3:4\r\n", "junk\xE0\r\n/v/A.vst:3:4\r\n/v/B.vst:5:6\r\n" },
        { "a four-byte lead before LF", "/v/A.vst:3:4\njunk\xF0\n", "/v/A.vst:3:4\njunk\xF0\n/v/B.vst:5:6\n" },
        { "a stray continuation byte", "\x80\x80junk\r\n", "\x80\x80junk\r\n/v/B.vst:5:6\r\n" },
        { "a NUL", std::string ("ju\0nk\n/v/A.vst:3:4\n", 19), std::string ("ju\0nk\n/v/A.vst:3:4\n/v/B.vst:5:6\n", 32) },
        { "well-formed UTF-8", "/v/\xC3\xA9.vst:1:2\r\n", "/v/\xC3\xA9.vst:1:2\r\n/v/B.vst:5:6\r\n" },
        { "blanks around a line", "  junk\t \r\n/v/A.vst:3:4\r\n", "  junk\t \r\n/v/A.vst:3:4\r\n/v/B.vst:5:6\r\n" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Catalogue e;
        Catalogue::putBytes (e.file ("vst_filter_x64.cache"), c.before);
        e.catalogue.refresh();
        ASSERT_TRUE (e.catalogue.applyBlacklist ({ "/v/B.vst" })) << e.catalogue.getLastMessage();
        EXPECT_EQ (Catalogue::rawBytes (e.file ("vst_filter_x64.cache")), c.after);
    }

    // The decoding itself gives back every byte.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char> (b);
    all += "\xE2\x82\xAC \xED\xA0\x80 \xF4\x90\x80\x80 \xC0\xAF";
    const auto back = cacheText::encodeText (cacheText::decodeBytes (all.data(), all.size()));
    EXPECT_EQ (std::string (static_cast<const char*> (back.getData()), back.getSize()), all);
}
