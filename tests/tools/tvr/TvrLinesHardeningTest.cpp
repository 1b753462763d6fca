// Cache lines far longer than any the engine writes: one pass per line.

#include "tests/tools/tvr/TvrTestSupport.h"
#include "tools/tvr/cache/AuCacheSvc.h"
#include "tools/tvr/cache/CacheText.h"
#include "tools/tvr/cache/VstCacheSvc.h"

namespace cacheText = tvr::cacheText;

namespace
{
constexpr int longLine = 200000;
} // namespace

// A line of 200,000 "/" took 70 s to list (trailing slashes were dropped one
// copy at a time), 200,000 ";" took 15 s (each field was found from the
// line's start).
TEST (TvrLongLines, AreListedInOnePassAndTheOtherLinesStay)
{
    tvrtest::EngineFolder engine;
    const auto vst = engine.paths.getVstCaches();
    const auto slashes = juce::String::repeatedString ("/", longLine);
    const auto semicolons = juce::String::repeatedString (";", longLine);
    engine.put (vst.fileList, slashes + "|1|2\n/v/A.vst:3:4\n");
    engine.put (vst.known, slashes + ";;;Acme;1\n" + semicolons + "\n/v/B.vst;;Beta;Bee;0\n");

    const auto list = tvr::VstCacheSvc::listPlugins (vst).plugins;
    juce::StringArray names;
    for (const auto& plugin : list)
        names.add (plugin.name);
    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ("", "", "A.vst", "Beta")) << names.joinIntoString ("|");

    const auto au = engine.paths.getAuCaches();
    engine.put (au.filter, semicolons + "\n11;22;33;1;Acme\n");
    juce::StringArray rejected;
    EXPECT_EQ (tvr::AuCacheSvc::parseAuFilterLines (cacheText::readFile (au.filter), &rejected).size(), 1u);
    EXPECT_EQ (rejected, juce::StringArray (semicolons)); // no identity: kept as it is, never taken
}

TEST (TvrLongLines, FieldsAreSplitAsBefore)
{
    const std::pair<const char*, juce::StringArray> cases[] = {
        { "a;;b;", { "a", "", "b", "" } },
        { "", { "" } },
        { ";", { "", "" } },
        { "\xc3\xa9;x", { juce::String::fromUTF8 ("\xc3\xa9"), "x" } },
    };
    for (const auto& [line, fields] : cases)
        EXPECT_EQ (cacheText::splitFields (juce::String::fromUTF8 (line), ';'), fields) << line;
    EXPECT_EQ (cacheText::splitFields (juce::String::repeatedString (";", longLine), ';').size(), longLine + 1);
}

// The count a listing sizes its tables by: every LF and every CR, and one,
// whatever the bytes beside them and wherever a word of eight ends.
TEST (TvrLongLines, LineEndsAreCountedAtEveryPlaceInAWord)
{
    const auto plainCount = [] (std::string_view text)
    {
        size_t ends = 1;
        for (const auto c : text)
            ends += (c == '\n' || c == '\r') ? 1 : 0;
        return ends;
    };
    std::vector<std::string> texts { "", "\n", "\r\n", "a\rb", "\n\n\n\n\n\n\n\n", "\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\n",
                                     "abcdefg\nhijklmn\r\nopq", "\x8a\x8d\x0a\x0d\xff\x0b\x0c\x09\x0a" };
    texts.emplace_back (1000, '\n');
    texts.back() += 'x';
    for (const auto& text : texts)
        for (size_t from = 0; from < 8 && from <= text.size(); ++from)
        {
            const auto piece = std::string_view (text).substr (from);
            EXPECT_EQ (cacheText::mostLinesOf (piece), plainCount (piece)) << testing::PrintToString (std::string (piece));
        }
}
