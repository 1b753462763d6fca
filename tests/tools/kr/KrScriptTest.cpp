/*
 * Checks the layout script in both directions and the state it is written from, with no host or
 * window. Reading turns text into pages, and each page's bars are divided into systems; writing
 * turns the pages of a KrState, filled by KrStateLoader, back into text. The two helpers flatten
 * the nested argument into short strings, so a table row can be compared at a glance.
 */
#include "tools/kr/script/LayoutScript.h"

#include <gtest/gtest.h>

using namespace kr;

namespace
{
// "1-3 4-6" for a system list, so a table row reads like the systems it holds.
juce::String systemsText (const juce::var& list)
{
    juce::StringArray out;
    for (const auto& s : *list.getArray())
        out.add (s["firstBar"].toString() + "-" + s["lastBar"].toString());
    return out.joinIntoString (" ");
}

// "1-12/3 13-22/4" for the pages of a layout argument.
juce::String pagesText (const juce::var& arg)
{
    juce::StringArray out;
    int i = 0;
    for (const auto& p : *arg["pageList"].getArray())
    {
        // Indexes have to run from 0 without gaps; the returned text does not show them, so they
        // are checked here.
        EXPECT_EQ ((int) p["index"], i++);
        out.add (p["firstBar"].toString() + "-" + p["lastBar"].toString() + "/" + p["systemCount"].toString());
    }
    return out.joinIntoString (" ");
}
} // namespace

TEST (KrSystemList, SinglePrecisionDivisionOfThePage)
{
    struct Case
    {
        int first, last, count;
        const char* systems;
    };
    // The step is the number of bars divided by the count, and system starts are rounded. For bars
    // 1 to 10 in 4 the step is 2.5: starts 1, 3.5, 6 and 8.5 become 1, 4, 6 and 9, and a system
    // ends one bar before the next start. More systems than bars gives reversed entries such as
    // 2-1. A count of 0 or less gives one system, a reversed range none.
    const Case cases[] = {
        { 1, 12, 4, "1-3 4-6 7-9 10-12" },
        { 1, 10, 4, "1-3 4-5 6-8 9-10" },
        { 1, 100, 7, "1-14 15-29 30-43 44-57 58-71 72-86 87-100" },
        { 13, 22, 4, "13-15 16-17 18-20 21-22" },
        // x falls just short of 11 after three steps: a fourth, reversed entry.
        { 1, 10, 3, "1-3 4-7 8-10 11-10" },
        { 1, 2, 4, "1-1 2-1 2-2 3-2" },
        { 5, 5, 1, "5-5" },
        { 10, 5, 2, "" },
        { 1, 12, 0, "1-12" },
        { 1, 12, -3, "1-12" },
        { 1, 0, 3, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (systemsText (LayoutScript::createSystemList (c.first, c.last, c.count)), c.systems)
            << c.first << ", " << c.last << ", " << c.count;
}

TEST (KrSystemList, ATinyStepEnds)
{
    // A step too small to move x once it is large used to loop for ever.
    const auto list = LayoutScript::createSystemList (1, LayoutScript::maxBarNumber, LayoutScript::maxSystemCount);
    // One more than the count is allowed, because a rounded step can leave an extra entry, like
    // 11-10 in the table above.
    EXPECT_LE (list.size(), LayoutScript::maxSystemCount + 1);
    EXPECT_GE (list.size(), LayoutScript::maxSystemCount);
}

TEST (KrLayoutScript, ReadingScripts)
{
    struct Case
    {
        const char* script;
        const char* pages;
        const char* error;
    };
    // A page starts one bar after the last bar of the page before, so a3 reads as last bar 0 and
    // the next page starts at 1 again. Empty entries are skipped without using up an index, and
    // digits after a stray letter are dropped: 12x3a2 ends at bar 12. Oversized numbers are held
    // at a limit. A bad entry ends the reading but keeps the pages before it.
    const Case cases[] = {
        { "", "", nullptr },
        { " - \n -- \t\r\n", "", nullptr },
        { "12a3 - 22a4", "1-12/3 13-22/4", nullptr },
        { "12a3\n22a4", "1-12/3 13-22/4", nullptr },
        { "12a3\r\n22a4\r\n", "1-12/3 13-22/4", nullptr },
        { "12a3--22a4", "1-12/3 13-22/4", nullptr },
        { "12 a 3 - \n\n22a4", "1-12/3 13-22/4", nullptr },
        { "12", "", "Could not recognize syntax of page 1: '12'. Remember to use [Last bar]a[SystemCount]" },
        { "12a3 - 20b2 - 30a2", "1-12/3", "Could not recognize syntax of page 2: '20b2'. Remember to use [Last bar]a[SystemCount]" },
        { "12A3", "", "Could not recognize syntax of page 1: '12A3'. Remember to use [Last bar]a[SystemCount]" },
        { "12a3a", "", "Could not recognize syntax of page 1: '12a3a'. Remember to use [Last bar]a[SystemCount]" },
        { "12a", "1-12/0", nullptr },
        { "a3 - 5a1", "1-0/3 1-5/1", nullptr },
        { "12x3a2", "1-12/2", nullptr },
        { "99999999999999a3", "1-1000000/3", nullptr },
        { "12a99999999999", "1-12/10000", nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.script);
        const auto arg = LayoutScript::read (c.script);
        EXPECT_EQ (pagesText (arg), c.pages);
        if (c.error == nullptr)
            EXPECT_FALSE (arg.hasProperty ("error"));
        else
            EXPECT_EQ (arg["error"].toString(), c.error);
    }
}

TEST (KrLayoutScript, ArgumentInWireOrder)
{
    // The text is compared whole, so property order counts: error comes first, although it is
    // found after page 1 has been read.
    const auto json = juce::JSON::toString (LayoutScript::read ("12a3 - x"), true);
    EXPECT_EQ (json, "{\"error\": \"Could not recognize syntax of page 2: 'x'. Remember to use [Last bar]a[SystemCount]\", "
                     "\"pageList\": [{\"index\": 0, \"firstBar\": 1, \"lastBar\": 12, \"systemCount\": 3, "
                     "\"systemList\": [{\"firstBar\": 1, \"lastBar\": 4}, {\"firstBar\": 5, \"lastBar\": 8}, "
                     "{\"firstBar\": 9, \"lastBar\": 12}]}]}");
    // A system list with one page: "a3" has no systems.
    EXPECT_EQ (juce::JSON::toString (LayoutScript::read ("a3"), true),
               "{\"pageList\": [{\"index\": 0, \"firstBar\": 1, \"lastBar\": 0, \"systemCount\": 3, \"systemList\": []}]}");
}

TEST (KrLayoutScript, WrittenFromPagesAndReadBack)
{
    KrState state;
    EXPECT_EQ (LayoutScript::write (state.getPageList()), "");

    KrStateLoader::load (state, juce::JSON::parse (R"({"pageCount": 3, "pageList": [
        {"index": 0, "firstBar": 1, "barCount": 12, "systemCount": 3},
        {"index": 1, "firstBar": 13, "barCount": 10, "systemCount": 4},
        {"index": 2, "firstBar": 23, "barCount": 8, "systemCount": 2}]})"));
    const auto script = LayoutScript::write (state.getPageList());
    EXPECT_EQ (script, "12a3 - 22a4 - 30a2");
    // The script holds only last bars, so first bars survive the round trip because these pages
    // follow each other without a gap.
    EXPECT_EQ (pagesText (LayoutScript::read (script)), "1-12/3 13-22/4 23-30/2");
}

TEST (KrStateLoader, PageDescriptions)
{
    KrState state;
    const auto first = juce::JSON::parse (
        R"({"pageCount": 2, "pageList": [{"index": 0, "firstBar": 1, "barCount": 12, "systemCount": 3}, 7, "x",
            {"index": 1, "firstBar": 13}]})");
    ASSERT_TRUE (KrStateLoader::isLoadable (first));
    KrStateLoader::load (state, first);
    EXPECT_EQ (state.getPageCount(), 2);
    // The 7 and the "x" are no page descriptions and are skipped. The last page has no barCount,
    // which counts as 0, so its last bar is 13 + 0 - 1 = 12.
    EXPECT_EQ (LayoutScript::write (state.getPageList()), "12a3 - 12a0");

    struct Case
    {
        const char* reply;
        bool loadable;
    };
    // Loading needs an object with a pageCount other than 0; the page list may be absent.
    const Case cases[] = {
        { "", false },
        { "[1, 2]", false },
        { "\"text\"", false },
        { "{\"pageList\": []}", false },
        { "{\"pageCount\": 0, \"pageList\": []}", false },
        { "{\"pageCount\": 1}", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (KrStateLoader::isLoadable (juce::JSON::parse (c.reply)), c.loadable) << c.reply;

    // A description without a page list loads no pages.
    KrStateLoader::load (state, juce::JSON::parse ("{\"pageCount\": 1}"));
    // The count comes from pageCount, not from the list, and the pages loaded earlier are gone.
    EXPECT_EQ (state.getPageCount(), 1);
    EXPECT_EQ (state.getPageList().size(), 0);
}
