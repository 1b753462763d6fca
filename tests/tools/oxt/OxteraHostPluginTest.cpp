/*
 * Calls the host plug-in's methods directly and checks their replies together with the changes
 * they make to the fake score. Retrieving a passage does more than describe it: it also sets the
 * working score, which the stores and the tempo curve request depend on, so most tests retrieve
 * first. One test passes the description on to the loader, which ties the plug-in's output to the
 * tool's model. Refused calls answer false, or the unchanged list for hit points.
 */
#include "OxtHostPlugin.h"
#include "tools/oxt/io/ScoreLoader.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/Note.h"
#include "tools/oxt/model/Staff.h"

#include <gtest/gtest.h>

using namespace oxt;

namespace
{
struct HostPlugin : test::HostPluginFixture
{
    // Also the setup step for other calls, since a successful retrieval sets the working score.
    juce::var retrieve (bool includeTempoCurve = true)
    {
        return call ("retrieveScore", juce::JSON::parse (juce::String ("{\"dataStr\": \"\", \"includeTempoCurve\": ") + (includeTempoCurve ? "true" : "false") + "}"));
    }

    // Reads the score itself as label@milliseconds, to compare with what a reply claims.
    juce::StringArray hitPointLabels()
    {
        juce::StringArray labels;
        for (const auto& hp : score->hitPoints)
            labels.add (hp->label + "@" + juce::String (hp->time));
        return labels;
    }
};
} // namespace

TEST_F (HostPlugin, RetrieveScoreDescribesThePassageAndTheLoaderBuildsItsTree)
{
    // Even with the tempo curve left out, the description carries a tempoCurve object with a start
    // level and no points.
    const auto description = retrieve (false);
    ASSERT_TRUE (description.isObject());
    EXPECT_EQ (score->playback.bar, 1) << "the playback line moves to the passage start";
    // The description escapes the apostrophe with a backslash, and the tests expect that backslash
    // to be there.
    EXPECT_EQ (description["title"].toString(), "Bob\\'s Song.sib");
    EXPECT_EQ (juce::JSON::toString (description["tempoCurve"], true), R"({"startLevel": 120.0, "points": []})");
    EXPECT_EQ (description["barList"][1]["meter"].toString(), "3/4");
    EXPECT_EQ (description["barList"][2]["externalBarNumber"].toString(), "10");

    const auto& flute = description["staffList"][0];
    EXPECT_EQ (flute["header"]["muteMode"].toString(), "H");
    EXPECT_EQ (flute["header"]["staffMetadata"].toString(), R"({"sv": 3, "shl": "Velocity"})") << "plain text, codes stripped";
    const auto& bar1 = flute["staffBarList"][0];
    // potNum counts from 1 and includes rests, so the first entry with notes after one rest is
    // number 2.
    EXPECT_EQ ((int) bar1["potList"][0]["potNum"], 2) << "the rest counts";
    EXPECT_EQ (juce::JSON::toString (bar1["potList"][1]["noteList"][0], true),
               R"({"pitch": 67, "originalVelocity": null, "originalDuration": null, "originalDeltaSr": null, "hasTuplet": true, "tupletLeftNumber": 15, "tupletRightNumber": 8})");
    // The expected types differ by command: 1 for the controller text, 2 for the "~N" text.
    EXPECT_EQ (juce::JSON::toString (bar1["commandList"], true),
               R"([{"position": 0, "text": "~C7,100", "cmdType": 1}, {"position": 256, "text": "~N72,100", "cmdType": 2}])");
    EXPECT_EQ (description["staffList"].size(), 2) << "the selected staves only";

    // From here the same description goes through the loader, so a field renamed on one side only
    // would show up below.
    juce::ValueTree tree (ids::SCORE);
    Score loaded (tree);
    ASSERT_TRUE (score::io::ScoreLoader (loaded).load (description, score::io::DecodeMode::Full));
    Staff staff (loaded.getStaff (1));
    ASSERT_TRUE (staff.isValid());
    EXPECT_EQ (staff.getName(), "Flute");
    // The muteMode "H" of the header arrives as HalfMuted.
    EXPECT_EQ (staff.getMute(), Staff::HalfMuted);
    EXPECT_EQ (loaded.getOrCreateHitPointList().getValueTree().getNumChildren(), 2);
    EXPECT_EQ (loaded.getOrCreateSoundSet().getPlayLineDelayMillis(), 1000);
    EXPECT_EQ (loaded.getOrCreateScoreMetaData().getOrCreateKeyEditorState().getActiveTool(), KeyEditorActiveTool::Phantom);
    int written = 0, tuplets = 0;
    // Counts over the flute's whole note list, so the single tuplet note seen above must be the
    // only one.
    for (const auto& n : staff.getNoteListSt())
    {
        const Note note (n);
        written += note.isWritten() ? 1 : 0;
        tuplets += static_cast<bool> (n[ids::hasTuplet]) ? 1 : 0;
    }
    EXPECT_EQ (written, 3);
    EXPECT_EQ (tuplets, 1);
}

TEST_F (HostPlugin, TheTempoCurveNeedsAWorkingScore)
{
    // Nothing has been retrieved yet, so there is no working score and the answer is false; the
    // same call succeeds after the retrieval.
    EXPECT_EQ (call ("requestTempoCurve", juce::var()), juce::var (false));
    ASSERT_TRUE (retrieve().isObject());
    EXPECT_EQ (juce::JSON::toString (call ("requestTempoCurve", juce::var()), true), R"({"tempoCurve": {"startLevel": 120.0, "points": []}})");
}

TEST_F (HostPlugin, NoPassageWritesNothingAnywhere)
{
    score->selection->clear();
    EXPECT_EQ (retrieve(), juce::var (false));
    // The size is asserted before the element is read, and the second failure below must add
    // exactly one more message.
    ASSERT_EQ (session.getRecord().messageBoxes.size(), 1u);
    EXPECT_EQ (session.getRecord().messageBoxes[0], "To launch Oxtera, select a passage (one or more bars) first.");

    // No working score was set: the closing stores reach no score.
    const auto before = score->otherInformation;
    EXPECT_EQ (call ("storeScoreMetadata", juce::JSON::parse (R"({"section": "Oxtera", "payload": "{}"})")), juce::var (false));
    EXPECT_EQ (call ("storeAllStavesMetaData", juce::JSON::parse (R"({"entries": [{"staffNum": 1, "payload": "{}"}]})")), juce::var (false));
    EXPECT_EQ (score->otherInformation, before);

    // No score open at all: the same message, no fault.
    session.setScore (nullptr);
    // A missing score takes the same path as an empty selection: false and a message box.
    EXPECT_EQ (retrieve(), juce::var (false));
    EXPECT_EQ (session.getRecord().messageBoxes.size(), 2u);
}

TEST_F (HostPlugin, SingleNoteRestsBecomeThePassageSpanningThem)
{
    // The notes are given out of order, staff 2 bar 2 before staff 1 bar 1. The passage still runs
    // from bar 1 to 2, and the play line goes to the earlier note, at 256.
    score->selection->selectNoteRests ({ score->staves[1]->bars[1]->noteRests[0], score->staves[0]->bars[0]->noteRests[1] });
    const auto description = retrieve();
    ASSERT_TRUE (description.isObject());
    EXPECT_EQ (juce::JSON::toString (description["activeRegion"], true), R"({"barFrom": 1, "barTo": 2})");
    EXPECT_EQ (description["staffList"].size(), 2);
    EXPECT_EQ (score->playback.bar, 1);
    EXPECT_EQ (score->playback.position, 256);
}

TEST_F (HostPlugin, StoresReachTheWorkingScoreOnlyWhileItIsActive)
{
    // Makes this score the working one; the later part of the test puts another in front of it.
    ASSERT_TRUE (retrieve().isObject());
    call ("storeScoreMetadata", juce::JSON::parse (R"({"section": "Oxtera", "payload": "{\"schemaVersion\": 3}"})"));
    // The payload sits between the BEGIN and END lines, and a new store replaces the block instead
    // of adding a second.
    EXPECT_TRUE (score->otherInformation.contains ("[Oxtera:BEGIN]\n{\"schemaVersion\": 3}\n[Oxtera:END]"));
    EXPECT_FALSE (score->otherInformation.contains ("Phantom")) << "the old block is replaced";

    // Three cases in one call: an empty payload deletes the tag, a filled one writes it, and staff
    // 9 does not exist. The unknown staff is passed over and the answer is still true.
    EXPECT_EQ (call ("storeAllStavesMetaData", juce::JSON::parse (R"({"entries": [{"staffNum": 1, "payload": ""}, {"staffNum": 2, "payload": "{\"sv\": 3}"}, {"staffNum": 9, "payload": "x"}]})")),
               juce::var (true));
    const auto tagsOf = [] (const manuscript::FakeBar& bar)
    {
        juce::StringArray tags;
        for (const auto& t : bar.texts)
            if (t->getPlainText().startsWith ("~[OXT]"))
                tags.add (t->getPlainText());
        return tags;
    };
    EXPECT_TRUE (tagsOf (*score->staves[0]->bars[0]).isEmpty()) << "an empty payload removes the text";
    EXPECT_EQ (tagsOf (*score->staves[1]->bars[0]).joinIntoString ("|"), R"(~[OXT]{"sv": 3})");
    EXPECT_EQ (score->staves[1]->bars[0]->texts[0]->styleId, "text.staff.plain");
    EXPECT_TRUE (score->redraw);

    // Another score in front: nothing changes, and undo does not walk its history.
    auto other = std::make_shared<manuscript::FakeScore>();
    // The other score gets a staff so that a store sent to the wrong score would have somewhere to
    // leave a text.
    other->addStaff();
    session.setScore (other);
    EXPECT_EQ (call ("storeScoreMetadata", juce::JSON::parse (R"({"section": "Oxtera", "payload": "{}"})")), juce::var (false));
    EXPECT_EQ (call ("storeAllStavesMetaData", juce::JSON::parse (R"({"entries": [{"staffNum": 1, "payload": "{}"}]})")), juce::var (false));
    EXPECT_EQ (call ("undo", juce::JSON::parse (R"({"refreshStaffNumList": [1]})")), juce::var (false));
    EXPECT_EQ (call ("redo", juce::JSON::parse (R"({"refreshStaffNumList": [1]})")), juce::var (false));
    EXPECT_TRUE (other->otherInformation.isEmpty());
    EXPECT_TRUE (other->staves[0]->bars[0]->texts.empty());
    // Undo and redo are refused before the host's command runs, unlike the case with no working
    // score at all, where it does run.
    EXPECT_TRUE (session.getRecord().executed.empty());
}

TEST_F (HostPlugin, UndoRunsTheHostsCommandThenDescribesTheListedStaves)
{
    // Without a working score the command still runs, and the answer is false.
    EXPECT_EQ (call ("undo", juce::JSON::parse (R"({"refreshStaffNumList": [1]})")), juce::var (false));
    ASSERT_EQ (session.getRecord().executed.size(), 1u);

    ASSERT_TRUE (retrieve().isObject());
    // Staff 3 is outside the retrieved passage, so its new note can only come back through the
    // list of staves to refresh.
    session.getHost().onExecute = [this] (const juce::String&)
    { score->staves[2]->bars[0]->addNoteRest (0, 256, { 72 }); };
    // The staves come back in the order of the list, 3 before 1, not in score order.
    const auto description = call ("redo", juce::JSON::parse (R"({"refreshStaffNumList": [3, 1], "includeTempoCurve": false})"));
    EXPECT_EQ (juce::JSON::toString (juce::var (juce::Array<juce::var> (session.getRecord().executed.data(), 2)), true), R"(["undo", "redo"])");
    ASSERT_TRUE (description.isObject());
    // The region is that of the retrieved passage, not just the bar that changed.
    EXPECT_EQ (juce::JSON::toString (description["activeRegion"], true), R"({"barFrom": 1, "barTo": 3})");
    EXPECT_EQ ((int) description["staffList"][0]["header"]["staffNum"], 3);
    EXPECT_EQ ((int) description["staffList"][0]["staffBarList"][0]["potList"][0]["noteList"][0]["pitch"], 72);
}

TEST_F (HostPlugin, StaffAndTrackRecords)
{
    ASSERT_TRUE (retrieve().isObject());
    // Gives staff 2 a solo beforehand, so that its loss can be seen.
    score->staves[1]->solo = 1;
    // The record names the staff, T to switch its solo on, and the staves the tool shows. Staff 2
    // is not among 1 and 3, so its solo is cleared.
    call ("staffSolo", dataStr ("3;T;1,3"));
    EXPECT_EQ (score->staves[2]->solo, 1);
    EXPECT_EQ (score->staves[1]->solo, 0) << "a staff the tool does not show loses its solo";
    EXPECT_EQ (score->staves[0]->solo, 1);

    call ("staffMute", dataStr ("2,H"));
    EXPECT_EQ (score->staves[1]->muteMode, 1);
    // An unknown mute letter is ignored: the mode stays at 1 from the call before.
    call ("staffMute", dataStr ("2,X"));
    EXPECT_EQ (score->staves[1]->muteMode, 1);

    // Fields are split at the bars and then at colons, so the name ends before its second colon.
    // The empty shortName clears the old one.
    call ("setTrackProps", dataStr ("staffIndex:1|name:Alto Flute: in G|shortName:"));
    EXPECT_EQ (score->staves[0]->fullName, "Alto Flute");
    EXPECT_EQ (score->staves[0]->shortName, "");
}

TEST_F (HostPlugin, HitPointHandlers)
{
    ASSERT_TRUE (retrieve().isObject());
    // Lists a reply as id:label pairs. It dereferences the array, so it suits only replies that
    // carry a hitPointList.
    const auto labels = [] (const juce::var& reply)
    {
        juce::StringArray found;
        for (const auto& hp : *reply["hitPointList"].getArray())
            found.add (juce::String ((int) hp["id"]) + ":" + hp["label"].toString());
        return found.joinIntoString (",");
    };

    // An empty position changes the label only.
    EXPECT_EQ (labels (call ("editHitPoint", dataStr ("1;Cut 2;"))), "0:Door\\'s slam,1:Cut 2");
    // The reply escapes the apostrophe, while the score keeps the plain label; the time stays at
    // 2000.
    EXPECT_EQ (hitPointLabels().joinIntoString (","), "Door's slam@500,Cut 2@2000");
    call ("editHitPoint", dataStr ("0;Door;2,0"));
    // Bar 2 starts at 2000 ms, four beats of 500 ms after the start.
    EXPECT_EQ (score->hitPoints[0]->time, 2000);

    const auto added = call ("addHitPoint", dataStr ("Start;1,0"));
    // Ids are places in the list: the new point at the start becomes 0 and pushes Door to 1 and
    // Cut 2 to 2.
    EXPECT_EQ ((int) added["addedId"], 0);
    EXPECT_EQ (added["hitPointList"].size(), 3);

    // Removes Door, which is now id 1, and Cut 2 moves down from 2 to 1.
    EXPECT_EQ (labels (call ("deleteHitPoint", dataStr ("1"))), "0:Start,1:Cut 2");

    // Malformed records and places Sibelius cannot find leave the list and answer it unchanged.
    for (const auto* record : { "1;only two", "no position", "Far;99,0" })
    {
        SCOPED_TRACE (record);
        // Only the record containing "two" goes to the edit method, where it lacks its third
        // field. The others test adding: one has no position and one names a bar that does not
        // exist.
        const auto* method = juce::String (record).contains ("two") ? "editHitPoint" : "addHitPoint";
        EXPECT_EQ (labels (call (method, dataStr (record))), "0:Start,1:Cut 2");
    }
    EXPECT_EQ (labels (call ("deleteHitPoint", dataStr (""))), "0:Start,1:Cut 2");
    // Checks the score as well as the replies, so a hit point added silently would be noticed.
    EXPECT_EQ (hitPointLabels().size(), 2);
}
