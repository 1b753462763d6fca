/*
 * Drives the tool with both notation programs played by the test. Sibelius calls end in a
 * recording sender and are answered with replyToLast; MuseScore commands and replies are files in
 * a shared folder, read when the tool polls. A MuseScore exchange goes in a fixed order: apply the
 * session that names the folder, give the command, write the reply under the id now pending, then
 * poll. Results are read from the tool's state, where the clip is kept, and from the alerts the
 * presenter collects. Polls are either called directly or fall due as the manual clock is moved.
 */
#include "tests/engine/product/TestServices.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/support/RecordingActionSender.h"
#include "tests/tools/zlt/ZltTestSupport.h"
#include "tools/zlt/Zeltran.h"

using zlt::HostKind;
using zlttest::json;
using zlttest::line;

namespace
{
// One quarter note, pitch 60, at the start of a 4/4 bar, in units of 256 to a quarter. This is the
// form a Sibelius fetch replies with and the form the clip is kept in after a fetch.
const char* exportClip = R"({"success": true, "barList": [{"barNumber": 1, "externalBarNumber": "1", "meter": "4/4", "length": 1024}],
    "staffList": [{"header": {"staffNum": 1, "fullInstrumentName": "Flute"}, "staffBarList": [{"barNumber": 1, "potList": [
        {"position": 0, "duration": 256, "voice": 1, "noteList": [{"pitch": 60, "tied": false}]}], "commandList": []}]}]})";

// The form MuseScore replies in: ticks from the start of the score at 480 to a quarter. Its note
// is on the second beat, so a conversion that forgot to rescale would show as 480 instead of 256.
const char* snapshot = R"({"title": "Song", "fileName": "song", "division": 480,
    "barList": [{"barNumber": 1, "tick": 0, "meter": "4/4", "lengthTicks": 1920}],
    "staffList": [{"staffIdx": 0, "name": "Piano", "noteList": [{"tick": 480, "durationTicks": 480, "pitch": 64, "voice": 0, "tied": false}]}]})";

// Zeltran with a recording sender, a temporary home and a comm folder, and
// no window: the test plays the host and holds the clock.
struct ZeltranFixture : ::testing::Test
{
    qvtest::RecordingActionSender sender;
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    qvtest::TempFolder comm;
    qvtest::TempFolder files;
    // Declared after the sender and the services it is given, so it is destroyed before them.
    std::unique_ptr<zlt::Zeltran> tool = std::make_unique<LiveTool<zlt::Zeltran>>();
    // What the tool is told when it asks which program is in front. Changing it alone does nothing
    // until the tracker looks, which bringToFront makes it do.
    HostKind front = HostKind::None;
    std::shared_ptr<qvtest::ManualClock> clock = std::make_shared<qvtest::ManualClock>();

    ZeltranFixture()
    {
        // Has to come before services() is called below, so that the tool is handed this clock and
        // its polls fall due only when a test advances it.
        services.timers = clock;
        tool->adopt ({ .actionSender = &sender, .services = services.services() });
        // Reads the member at the time of asking, so a later change to front is seen without
        // setting the function again.
        tool->queryForegroundHost = [this] { return front; };
    }

    // Messages pile up until clearAlerts, and tests compare the whole list; a loop that checks one
    // alert per case must clear first.
    juce::StringArray alerts() const { return services.presenter->messages(); }
    void clearAlerts() { services.presenter->shown.clear(); }
    zlt::State state() const { return tool->getState(); }
    juce::String property (const juce::Identifier& id) const { return state().getTree()[id].toString(); }

    // Also works as a second summons in the middle of a test, where it drops a pending command.
    // The optional is dereferenced unchecked, as "musescore" is a name the launcher form accepts.
    void museScoreSession() { tool->applyHostSession (*Summons::fromLauncher ("musescore", comm.get().getFullPathName())); }
    void bringToFront (HostKind kind)
    {
        front = kind;
        // The tracker's timer callback is run by hand, so the change of program is taken up before
        // this returns.
        tool->getTracker().timerCallback();
    }

    juce::var readCommand() const { return json ((comm / "zlt-to-musescore.json").loadFileAsString()); }
    // Puts the pending command's id in the reply, so it must be called while a command is pending.
    // The body is the remaining members without braces, such as "ok": false.
    void writeReply (const juce::String& body) const
    {
        (comm / "musescore-to-zlt.json").replaceWithText (R"({"v": 1, "id": ")" + tool->getPendingCommandId() + "\", " + body + "}");
    }
    // Plays the plug-in's sign of life with a fixed leader name. The heartbeat is a wall-clock
    // time in milliseconds, and its relation to the moment of the command decides whether the
    // leader counts as live.
    void writeLock (juce::int64 heartbeat) const
    {
        (comm / "plugin-lock.json").replaceWithText (R"({"v":1,"leader":"k3x","hb":)" + juce::String (heartbeat) + "}");
    }

    // The tool reads files off the message thread: these wait for the answer.
    void drop (const juce::Array<juce::File>& dropped)
    {
        tool->handleMidiFilesDropped (dropped);
        // A fatal assertion in a helper ends only the helper, so after a timeout the test goes on
        // and its own expectations fail too.
        ASSERT_TRUE (qvtest::runUntil ([this] { return ! tool->isReadingMidiFiles(); }, 60000));
    }
    void reload()
    {
        tool->reloadWatchedImportFile();
        ASSERT_TRUE (qvtest::runUntil ([this] { return ! tool->isReadingMidiFiles(); }, 60000));
    }

    juce::File midiFile (const juce::String& fixture, const juce::String& name) const
    {
        // A copy in a temporary folder, so tests can overwrite or delete it and leave the fixture
        // as it is.
        const auto file = files / name;
        juce::File (QV_ZLT_FIXTURES).getChildFile (fixture).copyFileTo (file);
        return file;
    }
};
} // namespace

TEST_F (ZeltranFixture, TheSummonsHostChoosesTheSummoner)
{
    // A summons that names no host counts as Sibelius. Each case takes a fresh tool, so no earlier
    // summons can decide the result, and the summoner, the tracker and the route must all agree at
    // the start.
    const struct
    {
        HostKind host, kind;
    } cases[] = {
        { HostKind::None, HostKind::Sibelius },
        { HostKind::MuseScore, HostKind::MuseScore },
        { HostKind::Sibelius, HostKind::Sibelius },
    };
    for (const auto& c : cases)
    {
        LiveTool<zlt::Zeltran> fresh;
        fresh.applyHostSession (Summons::fromLauncher (c.host, {}));
        EXPECT_EQ (fresh.getSummonerHostKind(), c.kind) << (int) c.host;
        EXPECT_EQ (fresh.getTracker().getCurrent(), c.kind) << (int) c.host;
        EXPECT_EQ (fresh.getRoute(), c.kind) << (int) c.host;
    }
    LiveTool<zlt::Zeltran> fromPlugIn;
    fromPlugIn.applyHostSession (Summons::fromSibeliusPlugIn ("{\"host\": \"musescore\"}")); // the payload is not the kit's
    EXPECT_EQ (fromPlugIn.getSummonerHostKind(), HostKind::Sibelius);

    // The folder stays known through a summons without one; only an absolute path names it.
    museScoreSession();
    // Neither an empty folder nor a relative one replaces the absolute path from the session
    // before.
    tool->applyHostSession (*Summons::fromLauncher ("musescore", ""));
    tool->applyHostSession (*Summons::fromLauncher ("musescore", "relative/temp"));
    EXPECT_EQ (tool->getMuseScoreCommDir(), comm.get());
}

TEST_F (ZeltranFixture, TheRouteFollowsTheNotationProgramLastInFront)
{
    // An empty summons makes Sibelius the summoner, so the MuseScore route below can come only
    // from the program brought to front.
    tool->applyHostSession ({});
    bringToFront (HostKind::MuseScore);
    tool->fetchMidi(); // no folder known yet
    EXPECT_EQ (alerts(), juce::StringArray { "Run the Zeltran plugin in MuseScore." });
    EXPECT_TRUE (sender.getSent().empty());
    // The host is noted even though the fetch was never sent.
    EXPECT_EQ (tool->getLastFetchHost(), HostKind::MuseScore);

    // Summoned from MuseScore, the user clicks into Sibelius and back.
    museScoreSession();
    bringToFront (HostKind::Sibelius);
    // No notation program in front leaves the route where it was. Without this, clicking the
    // tool's own button would lose the program the user came from.
    bringToFront (HostKind::None); // the kit's own window
    tool->fetchMidi();
    EXPECT_EQ (sender.getMethods(), juce::StringArray { "fetchMidi" });
    // The folder is known by now, so the missing file shows that the route and not a lack of a
    // folder kept the command from MuseScore.
    EXPECT_FALSE ((comm / "zlt-to-musescore.json").exists());
    bringToFront (HostKind::MuseScore);
    tool->fetchFullScoreMidi();
    EXPECT_EQ ((bool) readCommand()["fullScore"], true);
    // Still the one call from before: the MuseScore fetch did not go to Sibelius as well.
    EXPECT_EQ (sender.getSent().size(), 1u);
}

TEST_F (ZeltranFixture, SibeliusFetchesCarryTheAutomationOptionAndTheirRepliesBecomeTheClip)
{
    tool->applyHostSession ({});
    tool->fetchMidi();
    // The option starts on, as the first call's argument shows, and is read anew for each fetch.
    state().getTree().setProperty (zlt::State::includeAutomation, false, nullptr);
    tool->fetchFullScoreMidi();
    ASSERT_EQ (sender.getMethods(), juce::StringArray ({ "fetchMidi", "fetchFullScoreMidi" }));
    EXPECT_EQ (line (sender.getSent()[0].arg), R"({"includeAutomation": true})");
    EXPECT_EQ (line (sender.getSent()[1].arg), R"({"includeAutomation": false})");
    EXPECT_FALSE (sender.getSent()[0].withPressureLimit);
    EXPECT_EQ (sender.getSent()[0].plugin, "Zeltran");

    // Puts the tool in the state an import leaves. The fetch must go back to Export and forget the
    // watched file when it is sent: both are checked before the reply comes.
    state().getTree().setProperty (zlt::State::transferMode, "Import", nullptr);
    state().getTree().setProperty (zlt::State::importFileToWatch, "/somewhere.mid", nullptr);
    tool->fetchMidi();
    EXPECT_EQ (property (zlt::State::transferMode), "Export");
    EXPECT_EQ (property (zlt::State::importFileToWatch), "");
    auto reply = json (exportClip);
    reply.getDynamicObject()->removeProperty ("success"); // a reply without "success" is a clip too
    sender.replyToLast (reply);
    EXPECT_TRUE (alerts().isEmpty());
    EXPECT_EQ (line (state().getChipContentVar()), line (reply));
}

TEST_F (ZeltranFixture, FailedFetchRepliesShowTheirTextOrNameTheHost)
{
    // The order of choice is a filled "error", then a filled "message", then the fixed sentence.
    // An empty "error" is passed over, so the fifth case shows "Select bars."; a numeric 0 counts
    // as a failure just as false does.
    const struct
    {
        juce::var reply;
        const char* shown;
    } cases[] = {
        { juce::var ("text"), "Could not fetch MIDI from Sibelius." },
        { juce::var(), "Could not fetch MIDI from Sibelius." },
        { json (R"({"success": false})"), "Could not fetch MIDI from Sibelius." },
        { json (R"({"success": false, "message": "No selection."})"), "No selection." },
        { json (R"({"success": false, "error": "", "message": "Select bars."})"), "Select bars." },
        { json (R"({"success": false, "error": "Too big.", "message": "m"})"), "Too big." },
        { json (R"({"success": 0, "error": "Zero is false."})"), "Zero is false." },
    };
    tool->applyHostSession ({});
    for (const auto& c : cases)
    {
        clearAlerts();
        tool->fetchMidi();
        sender.replyToLast (c.reply);
        EXPECT_EQ (alerts(), juce::StringArray { c.shown }) << line (c.reply);
        // A failed fetch must not store its reply as a clip. None was set before, so the state
        // stays void.
        EXPECT_TRUE (state().getChipContentVar().isVoid());
    }
}

TEST_F (ZeltranFixture, PastingToSibeliusSendsTheClipAndShowsOnlyAFailureWithText)
{
    tool->applyHostSession ({});
    tool->pasteMidi();
    EXPECT_EQ (alerts(), juce::StringArray { "No clip to paste." });

    // Valid JSON that is no usable clip gets a different alert from having no clip, and nothing is
    // sent in either case.
    state().getTree().setProperty (zlt::State::chipContent, R"({"barList": ["not a bar"]})", nullptr);
    clearAlerts();
    tool->pasteMidi();
    EXPECT_EQ (alerts(), juce::StringArray { "Could not convert clip for paste." });
    EXPECT_TRUE (sender.getSent().empty());

    // An export clip is pasted as an import clip.
    state().setChipContentVar (json (exportClip));
    clearAlerts();
    tool->pasteMidi();
    ASSERT_EQ (sender.getMethods(), juce::StringArray { "pasteMidi" });
    const auto content = sender.getSent()[0].arg["midiContent"];
    EXPECT_TRUE (content.isObject()) << line (sender.getSent()[0].arg);
    EXPECT_NE (line (content).find ("60"), std::string::npos) << line (content);

    for (const auto& [reply, shown] : { std::pair<juce::String, juce::StringArray> { R"({"success": false, "error": "Select a bar or passage first."})", { "Select a bar or passage first." } },
                                        { R"({"success": false, "error": ""})", {} },
                                        { R"({"success": true})", {} },
                                        { "[]", {} } })
    {
        clearAlerts();
        tool->pasteMidi();
        sender.replyToLast (json (reply));
        EXPECT_EQ (alerts(), shown) << reply;
    }
    EXPECT_EQ (tool->getLastFetchHost(), HostKind::Sibelius);
    EXPECT_EQ (line (state().getChipContentVar()), line (json (exportClip))); // unchanged
}

TEST_F (ZeltranFixture, AMuseScoreFetchWritesACommandAndTakesTheSnapshotAsAnExportClip)
{
    museScoreSession();
    tool->fetchMidi();
    const auto command = readCommand();
    EXPECT_EQ (command["cmd"].toString(), "fetchSelection");
    EXPECT_FALSE ((bool) command["fullScore"]);
    // The id ties a reply to its command. The tool keeps the one it wrote and takes a reply only
    // under that id.
    EXPECT_EQ (command["id"].toString(), tool->getPendingCommandId());
    EXPECT_EQ (tool->getPendingCommand(), zlt::Zeltran::PendingCommand::fetch);
    EXPECT_TRUE (tool->isPolling());

    writeReply (juce::String (R"("ok": true, "snapshot": )") + snapshot);
    tool->pollMuseScoreCommand();
    EXPECT_FALSE (tool->isPolling());
    EXPECT_EQ (tool->getPendingCommand(), zlt::Zeltran::PendingCommand::none);
    const auto clip = state().getChipContentVar();
    // Tick 480 at 480 to a quarter is one quarter into the bar, which is 480 * 256 / 480 = 256 in
    // the clip's units.
    EXPECT_EQ ((int) clip["staffList"][0]["staffBarList"][0]["potList"][0]["position"], 256) << line (clip);
    EXPECT_EQ (property (zlt::State::transferMode), "Export");
    EXPECT_TRUE (alerts().isEmpty());

    // Failures: the plug-in's text, a fixed sentence, or a snapshot without bars.
    for (const auto& [body, shown] : { std::pair<juce::String, juce::String> { R"("ok": false, "error": "Select a range of bars first.")", "Select a range of bars first." },
                                       { R"("ok": false)", "Could not fetch MIDI from MuseScore." },
                                       { R"("ok": true, "snapshot": {"barList": []})", "MuseScore snapshot has no bars." } })
    {
        clearAlerts();
        tool->fetchMidi();
        writeReply (body);
        tool->pollMuseScoreCommand();
        EXPECT_EQ (alerts(), juce::StringArray { shown }) << body;
    }
}

TEST_F (ZeltranFixture, AMuseScorePasteSendsTheBodyAtDivision480AndShowsAFailure)
{
    museScoreSession();
    tool->pasteMidi();
    EXPECT_EQ (alerts(), juce::StringArray { "No clip to paste." });

    state().setChipContentVar (json (exportClip));
    clearAlerts();
    tool->pasteMidi();
    const auto command = readCommand();
    EXPECT_EQ (command["cmd"].toString(), "pasteSelection");
    EXPECT_EQ ((int) command["division"], 480);
    // The clip's single bar of 1024 becomes 1024 * 480 / 256 = 1920 ticks.
    EXPECT_EQ ((int) command["totalTicks"], 1920);
    EXPECT_EQ ((int) command["staffList"][0]["noteList"][0]["pitch"], 60) << line (command);
    EXPECT_EQ (tool->getPendingCommand(), zlt::Zeltran::PendingCommand::paste);
    writeReply (R"("ok": true, "notesWritten": 1)");
    tool->pollMuseScoreCommand();
    EXPECT_TRUE (alerts().isEmpty());

    // Here an empty error does bring a fixed sentence, unlike a failed paste to Sibelius.
    for (const auto& [body, shown] : { std::pair<juce::String, juce::String> { R"("ok": false, "error": "No score.")", "No score." },
                                       { R"("ok": false, "error": "")", "Could not paste into MuseScore." } })
    {
        clearAlerts();
        tool->pasteMidi();
        writeReply (body);
        tool->pollMuseScoreCommand();
        EXPECT_EQ (alerts(), juce::StringArray { shown });
    }
    EXPECT_TRUE (state().getChipContentVar().isObject()); // the clip stays
}

TEST_F (ZeltranFixture, ACommandThatCannotBeWrittenAlerts)
{
    museScoreSession();
    (comm / "zlt-to-musescore.json").createDirectory(); // a rename cannot replace a folder
    // The paste needs a clip to get as far as writing; without one it would stop at "No clip to
    // paste."
    state().setChipContentVar (json (exportClip));
    tool->fetchMidi();
    tool->pasteMidi();
    EXPECT_EQ (alerts(), juce::StringArray ({ "Could not write the MuseScore command file.", "Could not write the MuseScore command file." }));
    // A command that was not written must leave nothing pending, or the tool would poll for a
    // reply that cannot come.
    EXPECT_EQ (tool->getPendingCommand(), zlt::Zeltran::PendingCommand::none);
    EXPECT_FALSE (tool->isPolling());
}

TEST_F (ZeltranFixture, ASilentPluginIsGivenUpAtTheTwentiethPoll)
{
    museScoreSession();
    tool->fetchMidi();
    (comm / "musescore-to-zlt.json").replaceWithText (R"({"v": 1, "id": "an earlier command", "ok": true})");
    // One millisecond before the command is already too old: the leader may have ended since, so
    // this heartbeat earns no longer wait. The reply file written above carries another id and
    // must be ignored as well.
    writeLock (clock->wallClockMs() - 1); // a heartbeat from before the command: no live leader
    // Nineteen polls stay silent and the twentieth gives up. The polls are called by hand with the
    // clock standing still, so it is their count and not the time that ends the wait.
    for (int poll = 1; poll < 20; ++poll)
    {
        tool->pollMuseScoreCommand();
        ASSERT_TRUE (alerts().isEmpty()) << poll;
    }
    EXPECT_EQ (tool->getPollCount(), 19);
    tool->pollMuseScoreCommand();
    EXPECT_EQ (alerts(), juce::StringArray { "Run the Zeltran plugin in MuseScore." });
    EXPECT_FALSE (tool->isPolling());
    EXPECT_EQ (tool->getPendingCommand(), zlt::Zeltran::PendingCommand::none);
    // The count goes back to 0, so the next command gets its full twenty polls.
    EXPECT_EQ (tool->getPollCount(), 0);
}

TEST_F (ZeltranFixture, AServingPluginIsWaitedForUpToAMinute)
{
    // A whole-score fetch that takes longer than twenty polls while the
    // plug-in keeps its heartbeat is neither reported as missing nor dropped.
    museScoreSession();
    tool->fetchFullScoreMidi();
    // Forty polls, twice the limit for a silent plug-in, at 200 ms each: eight seconds in all. The
    // heartbeat is written ahead of the clock step, so it bears the very time at which the poll
    // runs.
    for (int poll = 1; poll <= 40; ++poll)
    {
        writeLock (clock->wallClockMs() + 200);
        clock->advance (200); // the poll falls due
    }
    EXPECT_TRUE (alerts().isEmpty());
    EXPECT_TRUE (tool->isPolling());
    writeReply (juce::String (R"("ok": true, "snapshot": )") + snapshot);
    tool->pollMuseScoreCommand();
    EXPECT_TRUE (alerts().isEmpty());
    EXPECT_TRUE (state().getChipContentVar().isObject());

    // A lock that names no leader, or a heartbeat that stops, does not hold
    // the wait; neither does a live one past the minute.
    for (const auto& lock : { juce::String (R"({"v": 1, "leader": "", "hb": 9999999999999})"), juce::String (R"({"v": 2, "leader": "a", "hb": 9999999999999})"), juce::String ("{broken") })
    {
        clearAlerts();
        tool->fetchMidi();
        (comm / "plugin-lock.json").replaceWithText (lock);
        // With no live leader each of these falls back to the limit of twenty polls.
        for (int poll = 1; poll <= 20; ++poll)
            tool->pollMuseScoreCommand();
        EXPECT_EQ (alerts(), juce::StringArray { "Run the Zeltran plugin in MuseScore." }) << lock;
    }
    clearAlerts();
    tool->fetchMidi();
    const auto written = clock->wallClockMs();
    const auto longest = zlt::Zeltran::longestWaitForServingPluginMs.value;
    // The bound lets the loop run one step past the longest wait, so a tool that gives up a poll
    // too late fails the comparison below and one that never gives up cannot hang the test.
    for (juce::int64 waited = 0; waited <= longest && tool->isPolling(); waited += 200)
    {
        writeLock (clock->wallClockMs() + 200);
        clock->advance (200);
    }
    EXPECT_EQ (alerts(), juce::StringArray { "Run the Zeltran plugin in MuseScore." });
    // Time moves in steps of 200 ms, so this equality also needs the longest wait to be a multiple
    // of 200.
    EXPECT_EQ (clock->wallClockMs() - written, longest) << "given up at the poll the longest wait after the command";
}

TEST_F (ZeltranFixture, ANewSummonsOrCommandDropsThePendingOne)
{
    museScoreSession();
    tool->fetchMidi();
    const auto first = tool->getPendingCommandId();
    state().setChipContentVar (json (exportClip));
    tool->pasteMidi();
    // The paste takes the place of the waiting fetch under a new id, so a late reply to the fetch
    // no longer matches.
    EXPECT_NE (tool->getPendingCommandId(), first);
    EXPECT_EQ (tool->getPendingCommand(), zlt::Zeltran::PendingCommand::paste);
    museScoreSession();
    EXPECT_TRUE (tool->getPendingCommandId().isEmpty());
    EXPECT_FALSE (tool->isPolling());
    tool->pollMuseScoreCommand(); // nothing pending: stops quietly
    EXPECT_TRUE (alerts().isEmpty());
}

TEST_F (ZeltranFixture, DroppedFilesBecomeTheImportClipAndOneFileIsWatched)
{
    tool->applyHostSession ({});
    const auto waltz = midiFile ("waltz.mid", "waltz.mid");
    drop ({ waltz });
    EXPECT_TRUE (alerts().isEmpty());
    EXPECT_EQ (property (zlt::State::transferMode), "Import");
    EXPECT_EQ (property (zlt::State::importFileToWatch), waltz.getFullPathName());
    const auto clip = state().getChipContentVar();
    EXPECT_TRUE (clip["staffList"].isArray()) << line (clip);

    // Two files, one unreadable: the alert lists it, the other is the clip, nothing is watched.
    const auto damaged = midiFile ("damaged.mid", "damaged.mid");
    const auto two = midiFile ("two-staves.midi", "two.midi");
    // The damaged file comes first, so the import must go on after a failure to reach the good
    // one. With two files dropped nothing is watched, even though only one could be read.
    drop ({ damaged, two });
    ASSERT_EQ (alerts().size(), 1);
    EXPECT_TRUE (alerts()[0].startsWith ("Some files could not be imported:\ndamaged.mid: ")) << alerts()[0];
    EXPECT_EQ (alerts()[0].indexOf ("two.midi"), -1);
    EXPECT_EQ (property (zlt::State::importFileToWatch), "");
    EXPECT_EQ (state().getChipContentVar()["staffList"].size(), 2);

    // Nothing usable: the reader's message, and the clip stays.
    clearAlerts();
    // The stored text is compared, so even a rewritten but equal clip in another form would show.
    const auto before = property (zlt::State::chipContent);
    drop ({ damaged });
    ASSERT_EQ (alerts().size(), 1);
    // When no file could be used there is no list of partial failures, only the reader's own
    // message.
    EXPECT_FALSE (alerts()[0].startsWith ("Some files"));
    EXPECT_EQ (property (zlt::State::chipContent), before);
}

TEST_F (ZeltranFixture, TheWatchedFileIsReadAgainAndAnUnreadableOneIsIgnored)
{
    const auto watched = midiFile ("waltz.mid", "watched.mid");
    drop ({ watched });
    const auto waltz = property (zlt::State::chipContent);

    // The same path with other content, as when another program saves the file again; the reload
    // must take up the new content.
    juce::File (QV_ZLT_FIXTURES).getChildFile ("two-staves.midi").copyFileTo (watched);
    reload();
    EXPECT_NE (property (zlt::State::chipContent), waltz);
    EXPECT_EQ (state().getChipContentVar()["staffList"].size(), 2);
    const auto twoStaves = property (zlt::State::chipContent);

    juce::File (QV_ZLT_FIXTURES).getChildFile ("damaged.mid").copyFileTo (watched);
    reload();
    // Both a damaged file and a missing one leave the last good clip and bring no alert. A dropped
    // file that cannot be read does alert, because there the user has just asked for it.
    watched.deleteFile();
    reload();
    EXPECT_EQ (property (zlt::State::chipContent), twoStaves);
    EXPECT_TRUE (alerts().isEmpty());
}

TEST_F (ZeltranFixture, ItsIdentityAndAssetsAreThoseOfZeltran)
{
    EXPECT_EQ (tool->getCode(), "ZLT");
    EXPECT_TRUE (tool->supportsSibelius());
    EXPECT_TRUE (tool->supportsMuseScore());
    EXPECT_FALSE (tool->supportsStandAlone());
    EXPECT_FALSE (tool->isInterfaceOpen());
    const auto assets = tool->getMuseScorePluginAssets();
    ASSERT_EQ (assets.size(), 1u);
    EXPECT_EQ (assets[0].first, "thumbnail.png");
    EXPECT_TRUE (assets[0].second.toString().startsWith ("\x89PNG")) << "a PNG";
    EXPECT_FALSE (tool->getCoverImageData().isEmpty());
    EXPECT_TRUE (tool->getPlgFileContents().isNotEmpty());
    EXPECT_EQ (property (zlt::State::snapSettings), "Sixteenth");
}

// The window wrote the drag file itself; the tool writes it now, into the
// per-user runtime folder, and a link at its name is replaced, never written
// through.
TEST_F (ZeltranFixture, TheToolWritesTheDragFileInTheRuntimeFolderNeverThroughALink)
{
    // The folder must exist already, because the link is made in it before the tool writes
    // anything.
    const auto folder = tool->getDragFolder();
    ASSERT_TRUE (folder.isDirectory());
    const auto precious = files / "precious.mid";
    ASSERT_TRUE (precious.replaceWithText ("the user's"));
    const auto target = folder.getChildFile (zlt::ChipContainerWidget::dragFileName);
    // A link stands at the exact name the tool will use. Writing through it would change
    // precious.mid, so the checks below look at both ends: the target is now a file of its own,
    // and the linked file still has its text.
    ASSERT_TRUE (precious.createSymbolicLink (target, true));

    const auto made = tool->makeDragFile (json (exportClip));
    ASSERT_TRUE (made.ok()) << made.errorText();
    EXPECT_EQ (made.get(), target);
    EXPECT_FALSE (target.isSymbolicLink());
    // A Standard MIDI File begins with the chunk name "MThd", so this tells that real MIDI data
    // was written and not the clip's JSON.
    EXPECT_TRUE (target.loadFileAsString().startsWith ("MThd"));
    EXPECT_EQ (precious.loadFileAsString(), "the user's");

    // Content that is no clip gives a failed result for the caller to handle.
    EXPECT_FALSE (tool->makeDragFile (json (R"({"success": false})")).ok());
}
