/*
 * Exercises the tool's apply exchange without a window. A signature payload goes into the tool's
 * state, apply() sends preApply, and applyWith answers with a made-up staff list so that the
 * second message, or its absence, can be inspected. The tests share a fixture whose sender records
 * what was sent and whose services collect what was shown to the user. Tests about layouts load
 * the payload first, because apply works from the signature held in the state.
 */
#include "tools/syv/Sayvel.h"

#include "tests/engine/product/TestServices.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/support/RecordingActionSender.h"

#include <gtest/gtest.h>

namespace
{
juce::String tag() { return juce::File (QV_SYV_FIXTURES).getChildFile ("rast-like.json").loadFileAsString(); }

// Builds one entry of the staff list that answers preApply. The var made on return takes a counted
// reference to the new object, so nothing here needs deleting.
juce::var staffEntry (int staffNum, int diatonic, int chromatic, const char* clef, int centre, bool takesSignature = true)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("staffNum", staffNum);
    o->setProperty ("diatonicTransposition", diatonic);
    o->setProperty ("chromaticTransposition", chromatic);
    o->setProperty ("clefStyleId", clef);
    o->setProperty ("centralDiatonicPitch", centre);
    o->setProperty ("hasKeySignatureOrTuning", takesSignature);
    return o;
}

// Member order matters: services is built from home, and tool, declared last, is destroyed first,
// while the sender and services it was given still exist.
struct SayvelApply : ::testing::Test
{
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    qvtest::RecordingActionSender sender;
    LiveTool<syv::Sayvel> tool;

    SayvelApply()
    {
        tool.adopt ({ .actionSender = &sender, .services = services.services() });
    }

    // Runs one whole exchange and returns the argument of the second message, or a void var if
    // none was sent. Clearing the sender first makes index 0 the preApply of this run, so a test
    // can call it twice.
    juce::var applyWith (const juce::var& reply)
    {
        sender.clear();
        tool.apply();
        EXPECT_EQ (sender.getMethods().joinIntoString (","), "preApply");
        sender.reply (0, reply);
        return sender.getSent().size() > 1 ? sender.getSent()[1].arg : juce::var();
    }

    int slotCount() { return tool.getState().getOrCreateSignatureLayout().getOrCreateSignature().getSlotList().getNumChildren(); }
};
} // namespace

TEST_F (SayvelApply, PayloadsReplaceTheEditorsSignatureOrLeaveIt)
{
    tool.loadSignatureFromPayload (tag());
    EXPECT_EQ (slotCount(), 2);
    EXPECT_TRUE (tool.getState().getOrCreateSignatureLayout().hasDys());

    for (const auto* kept : { "", "{not json", "[1, 2]" })
    {
        SCOPED_TRACE (kept);
        tool.loadSignatureFromPayload (kept);
        EXPECT_EQ (slotCount(), 2);
    }

    // An object naming an empty signature counts as a real replacement, unlike the malformed text
    // and the array above: the slots go from 2 to 0 and the heights go with them.
    tool.loadSignatureFromPayload (R"({"signature": []})");
    EXPECT_EQ (slotCount(), 0);
    EXPECT_FALSE (tool.getState().getOrCreateSignatureLayout().hasDys());
}

TEST_F (SayvelApply, EachStaffTakesItsOwnLayoutAndAllCarryOneTag)
{
    tool.loadSignatureFromPayload (tag());
    auto* reply = new juce::DynamicObject();
    reply->setProperty ("sigStartBarNumber", 3);
    // One concert staff, one sounding a step and two semitones lower, and one that takes no
    // signature: three entries should give two layouts.
    reply->setProperty ("staffList", juce::Array<juce::var> { staffEntry (1, 0, 0, "clef.treble", 41), staffEntry (2, -1, -2, "clef.treble", 41), staffEntry (3, 0, 0, "clef.percussion", 41, false) });
    const auto arg = applyWith (juce::var (reply));
    ASSERT_EQ (sender.getMethods().joinIntoString (","), "preApply,apply");
    EXPECT_EQ (sender.getSent()[0].arg["applyTarget"].toString(), "AllStaves");
    EXPECT_FALSE (sender.getSent()[1].withPressureLimit);

    // JSON::toString writes properties in the order they were set, so this prefix fixes the key
    // order as well as the values.
    EXPECT_TRUE (juce::JSON::toString (arg, true).startsWith (R"({"applyTarget": "AllStaves", "applyPitchShift": true, "sigStartBarNumber": 3, "staffSigLayouts": )"));
    const auto& layouts = *arg["staffSigLayouts"].getArray();
    ASSERT_EQ (layouts.size(), 2); // the unpitched staff takes none
    EXPECT_EQ ((int) layouts[0]["staffNum"], 1);
    EXPECT_EQ ((int) layouts[1]["staffNum"], 2);

    // The concert staff shows the editor's accidentals at the editor's heights.
    const auto& concert = layouts[0];
    ASSERT_EQ (concert["signature"]["slots"].size(), 2);
    EXPECT_EQ (concert["signature"]["slots"][0]["accidentalType"].toString(), "QuarterFlat");
    EXPECT_EQ (juce::JSON::toString (concert["dys"], true), "[48, 0]");

    // The B-flat staff shows the written signature, numbered afresh.
    const auto& written = layouts[1]["signature"]["slots"];
    ASSERT_GT (written.size(), 0);
    EXPECT_EQ ((int) written[0]["sortOrder"], 0);
    EXPECT_NE (juce::JSON::toString (written, true), juce::JSON::toString (concert["signature"]["slots"], true));

    // The tag is the same text on both staves although their slots differ, so it does not follow
    // the staff's transposition. Its lines are joined below with nothing between them, so the
    // separating commas must be inside the lines.
    EXPECT_EQ (juce::JSON::toString (layouts[0]["signature"]["tagLines"], true), juce::JSON::toString (layouts[1]["signature"]["tagLines"], true));
    juce::StringArray lines;
    for (const auto& l : *layouts[0]["signature"]["tagLines"].getArray())
        lines.add (l.toString());
    juce::var parsedBack;
    EXPECT_TRUE (juce::JSON::parse (lines.joinIntoString (""), parsedBack).wasOk()) << lines.joinIntoString ("\n");
}

TEST_F (SayvelApply, RepliesThatNameNoStavesSendLittleOrNothing)
{
    struct Case
    {
        const char* reply;
        bool sendsApply;
        int start;
    };
    // Anything but an object with an array under staffList ends the exchange after preApply. An
    // empty array still sends apply, with no layouts, and a missing start bar goes out as 0.
    const Case cases[] = {
        { "false", false, 0 },
        { "[1, 2]", false, 0 }, // JUCE calls an array an object too
        { R"({"sigStartBarNumber": 2})", false, 0 },
        { R"({"sigStartBarNumber": 2, "staffList": {}})", false, 0 },
        { R"({"staffList": []})", true, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.reply);
        const auto arg = applyWith (juce::JSON::parse (c.reply));
        EXPECT_EQ (sender.getSent().size(), c.sendsApply ? 2u : 1u);
        if (c.sendsApply)
        {
            EXPECT_EQ ((int) arg["sigStartBarNumber"], c.start);
            EXPECT_EQ (arg["staffSigLayouts"].size(), 0);
        }
    }
}

TEST_F (SayvelApply, TheTargetAndPitchShiftComeFromTheState)
{
    tool.getState().getTree().setProperty ("applyTarget", "SelectedStaves", nullptr);
    tool.getState().getTree().setProperty ("applyPitchShift", false, nullptr);
    const auto arg = applyWith (juce::JSON::parse (R"({"sigStartBarNumber": 1, "staffList": []})"));
    EXPECT_EQ (sender.getSent()[0].arg["applyTarget"].toString(), "SelectedStaves");
    EXPECT_EQ (arg["applyTarget"].toString(), "SelectedStaves");
    EXPECT_FALSE ((bool) arg["applyPitchShift"]);
}

// A reply listing hundreds of thousands of staves once took gigabytes in
// layouts. Past the bound it is refused by name before any layout is made,
// nothing is sent and the editor's signature stays; at the bound it is read.
TEST_F (SayvelApply, AStaffListPastItsBoundIsRefusedByName)
{
    tool.loadSignatureFromPayload (tag());
    // Only the first staff takes a signature, so even a list at the bound yields a single layout.
    // The added staves are numbered from 2, as size() is read before the entry goes in.
    const auto replyOf = [] (int staves)
    {
        juce::Array<juce::var> list;
        list.add (staffEntry (1, 0, 0, "clef.treble", 41));
        while (list.size() < staves)
            list.add (staffEntry (list.size() + 1, 0, 0, "clef.percussion", 41, false));
        auto* reply = new juce::DynamicObject();
        reply->setProperty ("staffList", list);
        return juce::var (reply);
    };

    auto& presenter = *services.presenter;
    const auto atBound = applyWith (replyOf (syv::Sayvel::maxStaves.value));
    EXPECT_EQ (sender.getMethods().joinIntoString (","), "preApply,apply");
    EXPECT_EQ (atBound["staffSigLayouts"].size(), 1);
    EXPECT_TRUE (presenter.shown.empty());

    // One past the bound. applyWith has cleared the sender, so the lone preApply belongs to this
    // run and shows that no apply followed.
    applyWith (replyOf (syv::Sayvel::maxStaves.value + 1));
    EXPECT_EQ (sender.getMethods().joinIntoString (","), "preApply");
    ASSERT_EQ (presenter.shown.size(), 1u);
    EXPECT_TRUE (presenter.shown[0].message.contains ("more than 4096 staves (limit maxSignatureStaves)")) << presenter.shown[0].message;
    EXPECT_EQ (slotCount(), 2);
    EXPECT_TRUE (tool.getState().getOrCreateSignatureLayout().hasDys());
}
