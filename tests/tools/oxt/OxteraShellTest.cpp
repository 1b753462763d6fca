/*
 * Drives an Oxtera tool without a host: a recording sender keeps what the tool sends, and the
 * tests hand replies back through that sender or call the reply functions directly. The Shell
 * fixture gives a test its own home folder and a tool whose play-line requests are merely counted.
 * Replies are judged by what changes in the score, by that counter and by whether the tempo curve
 * still counts as pending. The file tests must put their files on disk before openInterface,
 * because the tool reads them then, and they read the results back from disk.
 */
#include "OxtTestSupport.h"
#include "tests/engine/product/TestServices.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/support/RecordingActionSender.h"
#include "tools/oxt/Oxtera.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/transport/ReplyAppliers.h"

#include <gtest/gtest.h>

using namespace oxt;

namespace
{
/** The tool, counting its play-line requests. */
class CountingOxtera : public Oxtera
{
public:
    // The base version is not called, so a request ends at the counter and adds nothing to the
    // sender's record.
    void requestPlaybackLinePositionUpdate() override { ++playLineRequests; }
    int playLineRequests = 0;
};

// A malformed literal gives a void var instead of an error, so a slip in a test's JSON shows up
// only as a failed expectation later.
juce::var json (const char* text) { return juce::JSON::parse (text); }

int hitPointCount (Score& score) { return score.getOrCreateHitPointList().getValueTree().getNumChildren(); }

int curvePointCount (Score& score) { return score.getOrCreateTempoCurve().getOrCreateCoreSt().getNumChildren(); }

/** A tool as the product manager hands it out, with a recording sender. */
struct Shell : ::testing::Test
{
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    qvtest::RecordingActionSender sender;
    // Must stay below the home, services and sender: make() uses them during initialisation, and
    // reverse destruction lets the tool write its files while its home still exists.
    std::unique_ptr<CountingOxtera> tool = make();

    std::unique_ptr<CountingOxtera> make()
    {
        auto t = std::make_unique<LiveTool<CountingOxtera>>();
        t->adopt ({ .actionSender = &sender, .services = services.services() });
        return t;
    }

    juce::File stateFile() { return services.paths().getTempDirectory().getChildFile ("Oxtera").getChildFile ("oxt-state.xml"); }
    juce::File preferencesFile() { return services.paths().getKitRoot().getChildFile ("Preferences").getChildFile ("Oxtera").getChildFile ("oxt-preferences.xml"); }
};

void expectXmlReadable (const juce::File& file)
{
    const auto xmllint = qvtest::runProgram ({ "xmllint", "--noout", file.getFullPathName() }, 10000);
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE (xmllint.started);
    EXPECT_EQ (xmllint.exitCode, 0) << file.getFullPathName();
    // Removes each CR LF pair and then looks for a leftover LF: "a\r\nb\n" becomes "ab\n" and
    // fails, since its last line end lacks the CR.
    EXPECT_FALSE (file.loadFileAsString().replace ("\r\n", "").containsChar ('\n')) << "CR LF line ends";
}
} // namespace

TEST_F (Shell, HitPointRepliesReplaceTheListAndAskForThePlayLine)
{
    auto& score = tool->getScore();
    ASSERT_TRUE (tool->loadScore (test::loadFixture ("two-staves-full-score.json"), score::io::DecodeMode::Full));
    // The fixture needs hit points of its own, or a reply that empties the list would look the
    // same as one that is ignored.
    ASSERT_GT (hitPointCount (score), 0);

    struct Case
    {
        const char* name;
        juce::var reply;
        int hitPoints; // -1: unchanged
        int requests;
    };
    // An object replaces the list even if it names none, which leaves zero hit points. A string is
    // parsed first, so the third case ends with one. Unparsable text, false and an array touch
    // neither the list nor the counter.
    const Case cases[] = {
        { "object without a list", json ("{}"), 0, 1 },
        { "empty list", json (R"({"hitPointList": []})"), 0, 1 },
        { "JSON text", juce::var (R"({"hitPointList": [{"id": 0, "bar": 2, "position": 0, "time": 10, "label": "A"}]})"), 1, 1 },
        { "text that is no JSON", juce::var ("{broken"), -1, 0 },
        { "false", juce::var (false), -1, 0 },
        { "array", json ("[1]"), -1, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Loaded afresh for each case because the earlier ones empty or replace the list. The
        // counter is cleared after loading, so that only the reply's own requests count.
        ASSERT_TRUE (tool->loadScore (test::loadFixture ("two-staves-full-score.json"), score::io::DecodeMode::Full));
        const auto before = hitPointCount (score);
        tool->playLineRequests = 0;
        actions::applyTempoActionHitPointsReply (c.reply, *tool);
        EXPECT_EQ (hitPointCount (score), c.hitPoints < 0 ? before : c.hitPoints);
        EXPECT_EQ (tool->playLineRequests, c.requests);
    }
}

TEST_F (Shell, RestoreMarkRepliesLoadPointsAndHitPoints)
{
    auto& score = tool->getScore();
    ASSERT_TRUE (tool->loadScore (test::loadFixture ("two-staves-full-score.json"), score::io::DecodeMode::Full));
    const auto points = curvePointCount (score);
    const auto hitPoints = hitPointCount (score);
    ASSERT_GT (hitPoints, 0);

    // The two lists are treated differently when empty: the curve keeps its points, while the hit
    // points are cleared.
    actions::applyRestoreMarkReply (json (R"({"markCurve": [], "hitPointList": []})"), *tool);
    EXPECT_EQ (curvePointCount (score), points);
    EXPECT_EQ (hitPointCount (score), 0);
    EXPECT_EQ (tool->playLineRequests, 1);

    // A bare array, here as JSON text, is taken as the curve points themselves. It adds to the
    // curve instead of replacing it, hence one point more than before.
    actions::applyRestoreMarkReply (juce::var (R"([{"type": "N", "barNum": 1, "pos": 256, "val": 77, "reachShape": "J"}])"), *tool);
    EXPECT_EQ (curvePointCount (score), points + 1);
    EXPECT_EQ (tool->playLineRequests, 2);

    // An object without a list still asks for the play line; nothing else does.
    actions::applyRestoreMarkReply (json (R"({"markCurve": []})"), *tool);
    EXPECT_EQ (tool->playLineRequests, 3);
    for (const auto& ignored : { juce::var (false), juce::var ("[broken"), juce::var (3) })
        actions::applyRestoreMarkReply (ignored, *tool);
    EXPECT_EQ (tool->playLineRequests, 3);
}

TEST_F (Shell, UndoAndRedoListEveryStaffAndRefreshOnlyOnAnObject)
{
    auto& score = tool->getScore();
    // Staff 0 and the audio track probe the two staff lists: undo names staves 0 and 2, the
    // metadata only staff 2, and the audio track appears in neither.
    for (const auto id : { 0, 2 })
        score.addNotationTrack (Staff (score.getOrCreateStaff (id)));
    score.addAudioTrack ("Audio");

    tool->sendUndo();
    tool->sendRedo();
    ASSERT_EQ (sender.getMethods().joinIntoString (","), "undo,redo");
    EXPECT_EQ (juce::JSON::toString (sender.getSent()[0].arg, true), R"({"refreshStaffNumList": [0, 2], "includeTempoCurve": false})");
    EXPECT_FALSE (sender.getSent()[0].withPressureLimit);
    EXPECT_EQ (sender.getSent()[1].plugin, "Oxtera");

    // Metadata skips the staff without a number, and sends an empty list all the same.
    tool->storeAllStavesMetaData();
    const auto entries = sender.getSent().back().arg["entries"];
    ASSERT_EQ (entries.size(), 1);
    EXPECT_EQ ((int) entries[0]["staffNum"], 2);
    // A tool with no staves, adopted without services. It shares the sender, so its message is
    // appended and the undo and redo calls keep indexes 0 and 1 for the replies below.
    LiveTool<Oxtera> bare;
    bare.adopt ({ .actionSender = &sender });
    bare.storeAllStavesMetaData();
    EXPECT_EQ (juce::JSON::toString (sender.getSent().back().arg, true), R"({"entries": []})");

    // A false reply is ignored entirely; an object refreshes the staves.
    tool->retrieveScoreHandleReply (juce::var (false), false, {});
    // The failed retrieval leaves the curve load pending, which gives the undo and redo replies a
    // flag to clear or leave alone.
    ASSERT_TRUE (tool->isTempoCurveLoadPending());
    tool->playLineRequests = 0;
    sender.reply (0, juce::var (false));
    EXPECT_EQ (tool->playLineRequests, 0);
    EXPECT_TRUE (tool->isTempoCurveLoadPending());

    juce::Array<juce::var> arguments;
    for (const auto& sent : sender.getSent())
        arguments.add (sent.arg);
    juce::String failure;
    EXPECT_TRUE (test::jqReadsEach (arguments, failure)) << failure;

    sender.reply (1, test::loadFixture ("undo-refresh-one-staff.json"));
    EXPECT_EQ (tool->playLineRequests, 1);
    EXPECT_FALSE (tool->isTempoCurveLoadPending());
    EXPECT_EQ (tool->getTransport().getPlayLineDelayMillis(), 1000);
}

TEST_F (Shell, TempoCurveRepliesLoadOnlyAnObjectCurve)
{
    tool->retrieveScoreHandleReply (juce::var (false), false, {});
    ASSERT_TRUE (tool->isTempoCurveLoadPending());

    tool->requestTempoCurveAfterTrayOpened();
    ASSERT_EQ (sender.getMethods().joinIntoString (","), "requestTempoCurve");
    EXPECT_TRUE (sender.getSent()[0].arg.isVoid()) << "no argument at all";
    // A curve that is a number, not an object, is dropped and the load stays pending, so a later
    // request can still complete it.
    sender.reply (0, json (R"({"tempoCurve": 5})"));
    EXPECT_TRUE (tool->isTempoCurveLoadPending());

    tool->requestTempoCurveAfterTrayOpened();
    // An object is enough to end the pending state, even with no points; its start level of 96 is
    // still taken over.
    sender.replyToLast (json (R"({"tempoCurve": {"startLevel": 96, "points": []}})"));
    EXPECT_FALSE (tool->isTempoCurveLoadPending());
    EXPECT_FLOAT_EQ (tool->getScore().getOrCreateTempoCurve().getStartLevel(), 96.0f);
}

TEST_F (Shell, FilesAreReadAtTheFirstOpeningAndWrittenWhenTheToolGoes)
{
    ASSERT_TRUE (stateFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (stateFile().replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?>
<OXT_STATE welcomeWizardFinished="1"><TEMPO_STATE show="showTempo" bpmViewRange="50,90"/></OXT_STATE>)"));
    ASSERT_TRUE (preferencesFile().getParentDirectory().createDirectory());
    // An older layout: the map sits directly under the root and the tab's fields are packed into
    // one config text with unquoted keys. Opening the tool moves the map under AUTOMATION and
    // unpacks the fields into properties.
    ASSERT_TRUE (preferencesFile().replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?>
<OXT_PREFERENCES><AUTOMATION_MAP mapName="automation"><TAB index="0" config="{controlId:11,tabLabel:&quot;EXP&quot;}"/></AUTOMATION_MAP></OXT_PREFERENCES>)"));

    // The first opening, the wizard long finished, retrieves the score, with
    // the tempo curve because the stored tray is shown.
    tool->openInterface ({});
    ASSERT_EQ (sender.getMethods().joinIntoString (","), "retrieveScore");
    EXPECT_EQ (juce::JSON::toString (sender.getSent()[0].arg, true), R"({"dataStr": "", "includeTempoCurve": true})");
    EXPECT_TRUE (tool->getOxtState().isWelcomeWizardFinished());
    EXPECT_TRUE (tool->getPreferences().getOrCreateAutomation().hasAutomationMap ("automation")) << "the map moved under AUTOMATION";

    // Destroying the tool is what writes both files, so this has to come before they are checked.
    tool.reset();
    expectXmlReadable (stateFile());
    expectXmlReadable (preferencesFile());
    const auto state = juce::ValueTree::fromXml (stateFile().loadFileAsString());
    EXPECT_EQ (state.getChildWithName (ids::TEMPO_STATE)[ids::bpmViewRange].toString(), "50,90");
    // The stored state had no such nodes, so the tool added them itself during its life.
    EXPECT_TRUE (state.getChildWithName (ids::ARRANGEMENT_STATE).getChildWithName (ids::CAMERA_STATE).isValid());
    const auto tab = juce::ValueTree::fromXml (preferencesFile().loadFileAsString())
                         .getChildWithName ("AUTOMATION")
                         .getChild (0)
                         .getChild (0);
    // Also guards the next check: a wrong path gives an invalid tree, which has no config property
    // either but fails here on the empty label.
    EXPECT_EQ (tab["tabLabel"].toString(), "EXP");
    EXPECT_FALSE (tab.hasProperty ("config"));
}

TEST_F (Shell, TheOldTabFileIsMigratedAndWrittenAtOnceWithoutAPreferencesFile)
{
    // The old file lies directly in Preferences, not in the Oxtera folder below it where the new
    // one is written.
    const auto legacy = services.paths().getKitRoot().getChildFile ("Preferences").getChildFile ("automation.txt");
    ASSERT_TRUE (legacy.getParentDirectory().createDirectory());
    ASSERT_TRUE (legacy.replaceWithText ("[tabs]\ntab3={controlId:1,tabLabel:\"MOD\"}\n", false, false, "\n"));

    // The wizard long finished, so that the first opening shows no window.
    ASSERT_TRUE (stateFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (stateFile().replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?>
<OXT_STATE welcomeWizardFinished="1"/>)"));
    tool->openInterface ({});
    // Checked while the tool is still alive, so the migrated tabs do not depend on its destruction
    // to reach the disk.
    ASSERT_TRUE (preferencesFile().existsAsFile());
    const auto written = juce::ValueTree::fromXml (preferencesFile().loadFileAsString());
    // The only entry, tab3, becomes the first child of the map, so it is found at index 0 and not
    // at 3.
    EXPECT_EQ (written.getChildWithName ("AUTOMATION").getChild (0).getChild (0)["tabLabel"].toString(), "MOD");

    // A tool that was never opened knows no folder and writes nothing.
    const auto before = stateFile().existsAsFile();
    make().reset();
    EXPECT_EQ (stateFile().existsAsFile(), before);
}

TEST_F (Shell, TransportCommandsAndAudioTracks)
{
    tool->sendWsTransport (actions::Transport::Rewind);
    tool->sendWsTransport (actions::Transport::Play);
    tool->sendWsPlayFrom (Poser (2, 256));
    ASSERT_EQ (sender.getMethods().joinIntoString (","), "transport,transport,transport");
    EXPECT_EQ (sender.getSent()[0].arg["transportAction"].toString(), "Rewind");
    EXPECT_EQ (sender.getSent()[1].arg["transportAction"].toString(), "Play");
    EXPECT_EQ (juce::JSON::toString (sender.getSent()[2].arg, true), R"({"transportAction": "PlayFrom", "barId": 2, "pos": 256})");
    // Transport commands carry no reply handler; nothing in the tool waits for the host's answer.
    EXPECT_FALSE (static_cast<bool> (sender.getSent()[0].onResponse));

    // Drops the transport calls, so that index 0 below is the metadata message that adding a track
    // sends by itself.
    sender.clear();
    const auto track = tool->addAudioTrack ("Drums");
    EXPECT_TRUE (track.isAudio());
    ASSERT_EQ (sender.getMethods().joinIntoString (","), "storeScoreMetadata");
    EXPECT_EQ (sender.getSent()[0].arg["section"].toString(), "Oxtera");
    EXPECT_TRUE (sender.getSent()[0].arg["payload"].toString().contains ("Drums"));
}
