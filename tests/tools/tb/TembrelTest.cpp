/*
 * Runs the tool through its fetch and write cycle with a recording sender in place of the host. A
 * test asks the tool to start, answers the recorded fetch with a reply of its choosing, and then
 * inspects what the tool sent next, so the whole exchange happens in order inside the test. A
 * usable reply leads to a write whose argument is checked down to its key order; an unusable one
 * leads to an alert. The last test needs no exchange and checks the tool's identity.
 */
#include "tools/tb/Tembrel.h"

#include "tests/engine/product/TestServices.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/support/RecordingActionSender.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

namespace
{
// A file that is missing or is not JSON yields a void var here, so the failure shows up later, in
// the assertions on what the tool sent.
juce::var fixture (const char* name)
{
    const auto file = juce::File (QV_TB_FIXTURES).getChildFile (name);
    return juce::JSON::parse (file.loadFileAsString());
}

// A tool as the product manager hands it out: services and a sender, no window.
struct TembrelCycle : ::testing::Test
{
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    qvtest::RecordingActionSender sender;
    // Held by pointer so that a test can destroy the tool in mid-cycle. It is declared after the
    // sender and services, so it is destroyed before them.
    std::unique_ptr<tb::Tembrel> tool = std::make_unique<LiveTool<tb::Tembrel>>();

    TembrelCycle()
    {
        tool->adopt ({ .actionSender = &sender, .services = services.services() });
    }

    // Answers the argument of the call that followed the reply, or a void var when nothing
    // followed. Clearing the sender first makes index 0 this cycle's fetch, even when a test runs
    // several cycles.
    juce::var cycle (const juce::var& reply)
    {
        sender.clear();
        tool->fetchAndWrite();
        EXPECT_EQ (sender.getMethods().joinIntoString (","), "fetch");
        // The expectation above does not stop the function, so an empty record has to be caught
        // before it is indexed.
        if (sender.getSent().empty())
            return {};
        EXPECT_TRUE (sender.getSent()[0].arg.isVoid());
        sender.reply (0, reply);
        return sender.getSent().size() > 1 ? sender.getSent()[1].arg : juce::var();
    }
};
} // namespace

TEST_F (TembrelCycle, WritesOnlyTheTopStaffWithEveryBarAndKeysInOrder)
{
    const auto arg = cycle (fixture ("two-staves.json"));
    ASSERT_EQ (sender.getMethods().joinIntoString (","), "fetch,write");
    EXPECT_FALSE (sender.getSent()[1].withPressureLimit);
    EXPECT_EQ (sender.getSent()[1].plugin, "Tembrel");

    const auto& staves = *arg["score"]["staffList"].getArray();
    ASSERT_EQ (staves.size(), 1);
    EXPECT_EQ ((int) staves[0]["staffNum"], 2);
    const auto& bars = *staves[0]["staffBarList"].getArray();
    ASSERT_EQ (bars.size(), 3);
    EXPECT_EQ ((int) bars[0]["barNumber"], 5);
    EXPECT_EQ (bars[0]["noteList"].size(), 4);
    EXPECT_EQ (bars[1]["noteList"].size(), 4);
    // A bar the line does not reach is still listed, so the host empties it.
    EXPECT_EQ ((int) bars[2]["barNumber"], 7);
    // An absent list would also report size 0, so the type is checked to tell an empty list from a
    // missing one.
    ASSERT_TRUE (bars[2]["noteList"].isArray());

    const auto& first = bars[0]["noteList"][0];
    EXPECT_EQ ((int) first["position"], 0);
    EXPECT_EQ ((int) first["duration"], 256);
    // The two pitches agree with the C3 below: 48 is 4 x 12 semitones and 28 is 4 x 7 scale steps,
    // so both land on a C.
    EXPECT_EQ ((int) first["pitch"], 48);
    EXPECT_EQ ((int) first["diatonicPitch"], 28);
    EXPECT_EQ (first["info"].toString(), "StaffPitch:C3");

    // Lookups by name cannot see the order of keys, so the text itself is compared, up to the
    // value of "info".
    const auto text = juce::JSON::toString (arg, true);
    EXPECT_TRUE (text.startsWith ("{\"score\": {\"staffList\": [{\"staffNum\": 2, \"staffBarList\": [{\"barNumber\": 5, \"noteList\": "
                                  "[{\"position\": 0, \"duration\": 256, \"pitch\": 48, \"diatonicPitch\": 28, \"info\": "))
        << text;
}

TEST_F (TembrelCycle, NoStaffToWriteAlertsAndSendsNothing)
{
    struct Case
    {
        const char* what;
        juce::var reply;
    };
    const Case cases[] = {
        { "not a passage", false },
        { "no staff", juce::JSON::parse (R"({"barList": [{"barNumber": 1, "length": 1024}], "staffList": []})") },
        { "garbage", "text" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The presenter is shared by the cases; without this, the alerts of earlier ones would be
        // joined to this one's.
        services.presenter->shown.clear();
        cycle (c.reply);
        EXPECT_EQ (sender.getMethods().joinIntoString (","), "fetch");
        EXPECT_EQ (services.presenter->messages().joinIntoString ("|"), "Please select at least one staff");
    }
}

TEST_F (TembrelCycle, AFirstStaffWithoutChordSymbolsEmptiesEveryBar)
{
    auto reply = fixture ("two-staves.json");
    // A var refers to its array and objects rather than copying them, so this edits the reply
    // itself, although the loop variable is const.
    for (const auto& bar : *reply["staffList"][0]["staffBarList"].getArray())
        bar.getDynamicObject()->setProperty ("chordList", juce::Array<juce::var>());
    const auto arg = cycle (reply);
    const auto& bars = *arg["score"]["staffList"][0]["staffBarList"].getArray();
    ASSERT_EQ (bars.size(), 3);
    for (const auto& bar : bars)
        EXPECT_EQ (bar["noteList"].size(), 0);
    EXPECT_EQ ((int) arg["score"]["staffList"][0]["staffNum"], 2);
}

TEST_F (TembrelCycle, AReplyAfterTheToolIsGoneIsDropped)
{
    // Called directly rather than through cycle(), which would answer the fetch while the tool is
    // still alive.
    tool->fetchAndWrite();
    // Kept as a copy, so the reply can be delivered after the tool is destroyed. A count of one
    // afterwards means that no write followed the fetch.
    auto callback = sender.getSent()[0].onResponse;
    tool.reset();
    callback (fixture ("two-staves.json")); // must not touch the gone tool
    EXPECT_EQ (sender.getSent().size(), 1u);
}

TEST (TembrelIdentity, NamesRangeAndItsHost)
{
    LiveTool<tb::Tembrel> tool;
    EXPECT_EQ (tool.getCode(), "TB");
    EXPECT_EQ (tool.getInternalName(), "Tembrel");
    EXPECT_TRUE (tool.supportsSibelius());
    EXPECT_FALSE (tool.supportsMuseScore());
    EXPECT_FALSE (tool.supportsStandAlone());
    EXPECT_TRUE (tool.getPlgFileContents().contains ("AddToPluginsMenu('Tembrel 2026.04.20', 'Run');"));
    const auto cover = tool.getCoverImageData();
    EXPECT_TRUE (juce::ImageFileFormat::loadFrom (cover.data, cover.size).isValid());
}
