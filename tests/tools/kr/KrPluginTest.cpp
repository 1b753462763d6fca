/*
 * Loads Kelvra's ManuScript plug-in and calls its methods directly, without the tool or its
 * window. JSON arguments become host values on the way in and results become JSON on the way out.
 * Layout scripts go through LayoutScript::read first, so the layout test covers the reader's
 * argument and the plug-in's use of it together. Effects are read from the session: break types,
 * the redraw flag, message boxes and menu entries.
 */
#include "platform/TextDecoding.h"
#include "resources/EmbeddedResources.h"
#include "tests/hosts/manuscript/JsonBridge.h"
#include "tests/hosts/manuscript/Session.h"
#include "tools/kr/script/LayoutScript.h"

#include <gtest/gtest.h>

namespace
{
// Kelvra's plug-in in the ManuScript runner, beside the engine plug-in, on a
// score of three pages: 3 systems of 4 bars, 2 of 5, and 4 of 2.
struct KelvraPlugin : ::testing::Test
{
    manuscript::Session session;

    KelvraPlugin()
    {
        for (const auto* name : { "KWE", "QV_Kelvra" })
        {
            const auto bytes = resources::load ((juce::String ("sibelius/") + name + ".plg").toStdString());
            const auto errors = session.load (name, platform::decodeText (bytes.data(), bytes.size()));
            EXPECT_TRUE (errors.empty()) << name;
        }
        session.getScore()->setPages ({ { 4, 4, 4 }, { 5, 5 }, { 2, 2, 2, 2 } });
    }

    // For calls that should return: a stopped call is recorded as a failure but does not end the
    // test. A call meant to stop goes to session.call directly.
    juce::var call (const juce::String& method, const juce::var& arg)
    {
        const auto result = session.call ("QV_Kelvra", method, { manuscript::JsonBridge::fromJson (session.getHost(), arg) });
        EXPECT_TRUE (result.returned()) << result.error.toString();
        return manuscript::JsonBridge::toJson (result.value);
    }

    juce::String breakTypes()
    {
        juce::StringArray types;
        for (const auto& bar : session.getScore()->systemStaff->bars)
            types.add (juce::String (bar->breakType));
        return types.joinIntoString ("");
    }
};
} // namespace

TEST_F (KelvraPlugin, DescribesThePagesOfTheScore)
{
    // A page's firstBar is the one before plus that page's barCount: 1 + 12 = 13, then 13 + 10 =
    // 23.
    EXPECT_EQ (juce::JSON::toString (call ("init", {}), true),
               R"({"pageCount": 3, "pageList": [{"index": 0, "firstBar": 1, "barCount": 12, "systemCount": 3}, )"
               R"({"index": 1, "firstBar": 13, "barCount": 10, "systemCount": 2}, )"
               R"({"index": 2, "firstBar": 23, "barCount": 8, "systemCount": 4}]})");
}

TEST_F (KelvraPlugin, LaysTheScoreOutFromTheArgument)
{
    struct Case
    {
        const char* script;
        const char* breaks; // bar 1 first
    };
    // In a system of several bars the last gets 2, or 4 if it also ends the page, and the others
    // get 1. After bar 12, 22a2 is bars 13-17 and 18-22, giving 11112 and 11114. Bar 40 is not in
    // the score, so the last row's second page has no 4.
    const Case cases[] = {
        { "", "000000000000000000000000000000" },
        // One system over bars 1 to 12: the last bar ends the page.
        { "12a1", "111111111114000000000000000000" },
        // One-bar systems only: just the end of the page.
        { "3a3", "004000000000000000000000000000" },
        { "12a3 - 22a2 - 30a4", "111211121114"
                                "1111211114"
                                "12121214" },
        // Bars past the end of the score are left alone.
        { "12a2 - 40a1", "111112111114"
                         "111111111111111111" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.script);
        // Bars outside the script's pages keep their value, so without this reset a row could see
        // the breaks of the row before.
        for (auto& bar : session.getScore()->systemStaff->bars)
            bar->breakType = 0;
        call ("applyLayoutScript", kr::LayoutScript::read (c.script));
        EXPECT_EQ (breakTypes(), c.breaks);
        EXPECT_TRUE (session.getScore()->redraw);
    }
}

TEST_F (KelvraPlugin, AMissingPageListStopsBeforeDrawingGoesOff)
{
    const auto result = session.call ("QV_Kelvra", "applyLayoutScript", { manuscript::JsonBridge::fromJson (session.getHost(), juce::JSON::parse ("{}")) });
    EXPECT_EQ (result.outcome, manuscript::CallResult::Outcome::stopped);
    EXPECT_TRUE (session.getScore()->redraw);
    ASSERT_EQ (session.getRecord().messageBoxes.size(), 1u);
    EXPECT_EQ (breakTypes(), "000000000000000000000000000000");
}

TEST_F (KelvraPlugin, RunSummonsTheKitWithThePageCount)
{
    const auto result = session.call ("QV_Kelvra", "EncodePageCount");
    ASSERT_TRUE (result.returned());
    // The method returns JSON as text, so the converted value is parsed once more.
    EXPECT_EQ (juce::JSON::parse (manuscript::JsonBridge::toJson (result.value).toString())["pageCount"].toString(), "3");
    EXPECT_EQ (session.call ("QV_Kelvra", "Initialize").outcome, manuscript::CallResult::Outcome::returned);
    EXPECT_EQ (session.getRecord().menuEntries.back().text, "Kelvra 2025.8");
}
