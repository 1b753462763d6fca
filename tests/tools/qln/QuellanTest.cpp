/*
 * Drives a Quellan tool that has no window, with the test standing in for the music program. A
 * test applies a host session, makes a request, then answers it along one of two routes. On the
 * Sibelius route a recording sender keeps the requests and plays back replies. On the MuseScore
 * route the two sides exchange JSON files in a temporary folder, and a reply counts only when a
 * poll reads it. The route depends on the session, the folder and the host last seen in front.
 * Note naming and bundle ids are tested without the fixture.
 */
#include "engine/comm/MuseScoreMailbox.h"
#include "tests/engine/product/TestServices.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/support/RecordingActionSender.h"
#include "tools/qln/Quellan.h"
#include "tools/qln/host/MuseScoreFileBridge.h"

#include <gtest/gtest.h>

namespace
{
juce::String oneLine (const juce::var& v) { return juce::JSON::toString (v, true); }

// Quellan with a recording sender and no window: the test plays the host.
struct QuellanFixture : ::testing::Test
{
    qvtest::RecordingActionSender sender;
    qvtest::TempHome home;
    // Built from home, so home has to be declared first.
    qvtest::TestServices services { home };
    qvtest::TempFolder comm;
    // Declared after sender, services and comm and so destroyed before them: adopt hands the tool
    // a raw pointer to sender.
    std::unique_ptr<qln::Quellan> tool = std::make_unique<LiveTool<qln::Quellan>>();
    qln::HostKind front = qln::HostKind::None;
    bool sibeliusAlive = true;

    QuellanFixture()
    {
        // Reads front anew at each call, so a test can change the host in front after the tool has
        // adopted the services. HostKind::None gives an empty id.
        services.hosts.frontmostBundleId = [this]
        { return front == qln::HostKind::Sibelius ? "com.avid.sibelius" : front == qln::HostKind::MuseScore ? "org.musescore.MuseScore" : ""; };
        services.hosts.sibeliusRuns = [this] { return sibeliusAlive; };
        tool->adopt ({ .actionSender = &sender, .services = services.services() });
    }

    // Lists the messages in the order shown. They pile up over a test unless it clears
    // presenter->shown.
    juce::StringArray alerts() const
    {
        juce::StringArray texts;
        for (const auto& box : services.presenter->shown)
            texts.add (box.message);
        return texts;
    }

    void museScoreSession() { tool->applyHostSession (*Summons::fromLauncher ("MuseScore", comm.get().getFullPathName())); }

    // Reads the file again at each call, so after a second request it gives the newer command.
    juce::var readCommand() const { return juce::JSON::parse ((comm / "qln-to-musescore.json").loadFileAsString()); }

    // Plays the plugin's half of the exchange. The JSON must carry the id from
    // getPendingCommandId, read after the request, or the poll passes it over.
    void writeReply (const juce::String& json) const { (comm / "musescore-to-qln.json").replaceWithText (json); }
};
} // namespace

TEST_F (QuellanFixture, AnEmptyStateSendsTheDefaultsInMemberOrder)
{
    tool->applyHostSession ({});
    tool->insertDiagram();
    tool->transpose();
    ASSERT_EQ (sender.getMethods(), juce::StringArray ({ "insertDiagram", "transpose" }));
    // A DynamicObject keeps its members in the order they were set, so comparing the whole text
    // checks the order as well as the values.
    EXPECT_EQ (oneLine (sender.getSent()[0].arg), R"({"fingering": "000000", "fluteType": "SixHole"})");
    EXPECT_EQ (oneLine (sender.getSent()[1].arg),
               R"({"fluteKey": "F#", "intoNewPart": false, "newPartPlace": "Below", "newPartSize": "Small", "direction": "NakaiTab", )"
               R"("playableNotesInfo": {"lowestPitch": 66, "highestPitch": 82, "uncomfortablePitches": [67]}, )"
               R"("transposeInterval": {"degree": 0, "type": "5", "upward": true}, "concertOctaves": 0})");
    EXPECT_FALSE (sender.getSent()[0].withPressureLimit);
}

TEST_F (QuellanFixture, AStoredStateShapesTheArguments)
{
    auto state = tool->getState();
    // Comes back as 1H1000: the first three places are kept, and the x and the two places left out
    // become 0, which makes six.
    state.getTree().setProperty (qln::ids::fingering, "1H1x", nullptr);
    state.getTree().setProperty (qln::ids::fluteType, "FiveHole", nullptr);
    state.getTree().setProperty (qln::ids::transposeFluteKey, "G4", nullptr);
    state.getTree().setProperty (qln::ids::transposeIntoNewPart, true, nullptr);
    state.getTree().setProperty (qln::ids::transposeNewPartPlace, "Above", nullptr);
    state.getTree().setProperty (qln::ids::transposeDirection, "Concert", nullptr);
    tool->applyHostSession ({});
    tool->insertDiagram();
    tool->transpose();
    EXPECT_EQ (oneLine (sender.getSent()[0].arg), R"({"fingering": "1H1000", "fluteType": "FiveHole"})");
    const auto transpose = sender.getSent()[1].arg;
    EXPECT_EQ (transpose["fluteKey"].toString(), "G4");
    EXPECT_TRUE ((bool) transpose["intoNewPart"]);
    EXPECT_EQ (transpose["newPartPlace"].toString(), "Above");
    EXPECT_EQ (transpose["direction"].toString(), "Concert");
    EXPECT_EQ (oneLine (transpose["transposeInterval"]), R"({"degree": 1, "type": "4", "upward": true})");
    EXPECT_EQ ((int) transpose["concertOctaves"], 0);
}

TEST_F (QuellanFixture, AutoChartsTheNotesThePresetSpellsWithTheTypeCurrentAtTheReply)
{
    tool->applyHostSession ({});
    tool->autoInsert();
    ASSERT_EQ (sender.getMethods(), juce::StringArray ({ "autoInsert" }));
    // Changed between request and reply on purpose. This route reads the type when the reply
    // arrives, so the apply says FiveHole; the MuseScore route keeps the type of the request.
    tool->getState().setFluteType ({ qln::QlnFluteType::FiveHole });
    sender.replyToLast (juce::JSON::parse (R"([{"staff": 1, "bar": 1, "position": 0, "nameOct": "F#4"},
        {"staff": 1, "bar": 1, "position": 256, "nameOct": "Bb4"}, {"staff": 1, "bar": 1, "position": 512, "nameOct": "A4"}])"));
    ASSERT_EQ (sender.getMethods(), juce::StringArray ({ "autoInsert", "autoInsertApply" }));
    const auto arg = sender.getSent()[1].arg;
    EXPECT_EQ (arg["fluteType"].toString(), "FiveHole");
    // Refers into the array that arg holds, so arg has to stay alive as long as notes is used.
    const auto& notes = *arg["fingerings"].getArray();
    ASSERT_EQ (notes.size(), 3);
    EXPECT_TRUE (notes[0].hasProperty ("fingering"));
    EXPECT_TRUE (notes[1].hasProperty ("fingering")); // Bb4 finds the preset's A#4
    EXPECT_TRUE (notes[2].hasProperty ("fingering"));
    EXPECT_EQ ((int) notes[1]["position"], 256); // every member goes back

    // No notes: an empty array goes back; a reply that is no array goes back unchanged.
    sender.clear();
    tool->autoInsert();
    sender.replyToLast (juce::var (juce::Array<juce::var>()));
    EXPECT_EQ (oneLine (sender.getSent()[1].arg["fingerings"]), "[]");
    tool->autoInsert();
    sender.replyToLast ("nothing");
    // Counted from the clear above: 0 and 2 are the two autoInsert requests, 1 and 3 the applies
    // that answer them.
    EXPECT_EQ (sender.getSent()[3].arg["fingerings"].toString(), "nothing");
}

TEST (QuellanNoteNames, APitchAloneIsNamedWithSharps)
{
    // The octave is the pitch divided by 12, less one: 66 is 5 times 12 plus 6, so F# in octave 4,
    // and 0 is C-1. Pitches outside 0 to 127 get no name, and a name already there is kept, so Gb4
    // does not turn into F#4.
    const struct
    {
        const char* note;
        const char* nameOct; // "" for none
    } cases[] = {
        { R"({"pitch": 66})", "F#4" },   { R"({"pitch": 60})", "C4" },  { R"({"pitch": 70})", "A#4" },
        { R"({"pitch": 128})", "" },     { R"({"pitch": -1})", "" },    { R"({"pitch": 66, "nameOct": "Gb4"})", "Gb4" },
        { R"({"pitch": 0})", "C-1" },
    };
    for (const auto& c : cases)
    {
        auto note = juce::JSON::parse (c.note);
        qln::Quellan::ensureNoteNameOct (*note.getDynamicObject());
        // A missing member reads as a void var, whose text is empty, so the "" cases pass when no
        // name was set.
        EXPECT_EQ (note["nameOct"].toString(), c.nameOct) << c.note;
    }
}

TEST (QuellanHostChoice, BundleIdsAreClassifiedWhateverTheirCase)
{
    // Starting like a Sibelius id is not enough: the one ending in 75 counts and the one ending in
    // 2024 does not. For MuseScore the bare word will do.
    const std::pair<const char*, qln::HostKind> cases[] = {
        { "com.avid.sibelius", qln::HostKind::Sibelius },   { "COM.Avid.Sibelius75", qln::HostKind::Sibelius },
        { "org.musescore.MuseScore4", qln::HostKind::MuseScore }, { "MUSESCORE", qln::HostKind::MuseScore },
        { "com.avid.sibelius2024", qln::HostKind::None },   { "com.avid", qln::HostKind::None },
        { "", qln::HostKind::None },
    };
    for (const auto& [id, kind] : cases)
        EXPECT_EQ (qln::classifyBundleId (id), kind) << id;
}

TEST_F (QuellanFixture, TheSessionPayloadAndTheFrontHostChooseTheRoute)
{
    // No session, nothing in front: MuseScore only with a comm folder and no Sibelius.
    EXPECT_FALSE (tool->shouldUseMuseScore());

    // The session alone turns the choice round here, as front is still None.
    museScoreSession();
    EXPECT_EQ (tool->getSessionHost(), qln::HostKind::MuseScore);
    EXPECT_EQ (tool->getCommFolder(), comm.get());
    EXPECT_TRUE (tool->shouldUseMuseScore());

    // A MuseScore summons without a folder keeps the folder; blanks and case do not matter.
    tool->applyHostSession (*Summons::fromLauncher ("  museSCORE ", ""));
    EXPECT_EQ (tool->getCommFolder(), comm.get());
    EXPECT_TRUE (tool->shouldUseMuseScore());

    // The tracker follows the last supported host in front; others leave it.
    front = qln::HostKind::Sibelius;
    // The tracker's timer is fired by hand, so the test need not wait for it.
    tool->getTracker().timerCallback();
    EXPECT_FALSE (tool->shouldUseMuseScore());
    front = qln::HostKind::None;
    // With nothing supported in front the tracker still holds Sibelius, so the route stays as it
    // was.
    tool->getTracker().timerCallback();
    EXPECT_FALSE (tool->shouldUseMuseScore());

    // Each of these ends as a Sibelius session: a blank host, Sibelius by name, and a summons from
    // the Sibelius plug-in even though its payload names MuseScore.
    for (const auto& summons : { *Summons::fromLauncher ("", ""), *Summons::fromLauncher ("Sibelius", ""), Summons::fromSibeliusPlugIn ("{\"host\": \"MuseScore\"}") })
    {
        // A new tool for each summons, so the host of the one before cannot decide the result.
        LiveTool<qln::Quellan> fresh;
        fresh.applyHostSession (summons);
        EXPECT_EQ (fresh.getSessionHost(), qln::HostKind::Sibelius) << summons.hostPayload;
    }

    // The fixture's tracker has been led to Sibelius by now; this new tool shows the session
    // choosing MuseScore without that history.
    LiveTool<qln::Quellan> unsessioned;
    unsessioned.applyHostSession (*Summons::fromLauncher ("MuseScore", comm.get().getFullPathName()));
    EXPECT_TRUE (unsessioned.shouldUseMuseScore());
}

TEST_F (QuellanFixture, WithoutACommFolderEveryMuseScoreRequestAlertsAndWritesNothing)
{
    tool->applyHostSession (*Summons::fromLauncher ("MuseScore", ""));
    tool->insertDiagram();
    tool->autoInsert();
    tool->selectDiagrams();
    tool->transpose();
    // Transpose has a sentence of its own, which it shows although the folder is missing here too.
    EXPECT_EQ (alerts(), juce::StringArray ({ "Run the Quellan plugin in MuseScore.", "Run the Quellan plugin in MuseScore.",
                                              "Run the Quellan plugin in MuseScore.", "Transpose is not available in the MuseScore edition yet." }));
    // A request that fails on the MuseScore route must not fall back to the Sibelius sender.
    EXPECT_TRUE (sender.getSent().empty());
    EXPECT_EQ (tool->getPendingCommand(), qln::Quellan::PendingCommand::none);
}

TEST_F (QuellanFixture, CommandFilesCarryTheEnvelopeWithCrLfAndReplaceTheOldOneWhole)
{
    museScoreSession();
    tool->getState().getTree().setProperty (qln::ids::fingering, "11", nullptr);
    tool->insertDiagram();
    const auto file = comm / "qln-to-musescore.json";
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("\r\n"));
    // With the CR LF pairs taken out, a line feed still left would be one without its carriage
    // return.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    const auto command = juce::JSON::parse (text);
    const auto& members = command.getDynamicObject()->getProperties();
    // The four envelope members come first, then the arguments in the order the Sibelius route
    // sends them.
    const juce::StringArray expected { "v", "cmd", "id", "ts", "fingering", "fluteType" };
    ASSERT_EQ (members.size(), expected.size());
    for (int i = 0; i < members.size(); ++i)
        EXPECT_EQ (members.getName (i).toString(), expected[i]);
    EXPECT_EQ ((int) command["v"], 1);
    EXPECT_EQ (command["cmd"].toString(), "insertDiagram");
    EXPECT_EQ (command["fingering"].toString(), "110000");
    // Parsing the id and printing it dashed must give the same text: 32 hex digits and 4 dashes,
    // 36 characters.
    EXPECT_TRUE (juce::Uuid (command["id"].toString()).toDashedString() == command["id"].toString()
                 && command["id"].toString().length() == 36);
    EXPECT_EQ (tool->getPendingCommandId(), command["id"].toString());
    EXPECT_TRUE (tool->isPolling());

    // A second request replaces the command and waits only for its id.
    const auto firstId = command["id"].toString();
    // Sent while the first command is still unanswered; from here a reply with firstId would no
    // longer match.
    tool->selectDiagrams();
    EXPECT_EQ (readCommand()["cmd"].toString(), "selectDiagrams");
    EXPECT_NE (tool->getPendingCommandId(), firstId);
    EXPECT_EQ (comm.get().getNumberOfChildFiles (juce::File::findFiles), 1); // nothing half-written is left
}

TEST_F (QuellanFixture, ACommandThatCannotBeMovedIntoPlaceAlerts)
{
    museScoreSession();
    (comm / "qln-to-musescore.json").createDirectory(); // a rename cannot replace a folder
    tool->insertDiagram();
    EXPECT_EQ (alerts(), juce::StringArray ({ "Could not write the MuseScore command file." }));
    // A failed write leaves nothing pending, so the tool does not wait for a reply to a command
    // the host never got.
    EXPECT_EQ (tool->getPendingCommand(), qln::Quellan::PendingCommand::none);
}

TEST_F (QuellanFixture, PollingIgnoresOtherRepliesAndGivesUpAfterTwentyPolls)
{
    museScoreSession();
    tool->selectDiagrams();
    const auto id = tool->getPendingCommandId();
    writeReply (R"({"id": "another", "v": 1, "ok": true, "error": ""})");
    tool->pollMuseScoreCommand();
    // The right id this time but version 2: both have to match before a reply is taken.
    writeReply (R"({"id": ")" + id + R"(", "v": 2, "ok": true, "error": ""})");
    tool->pollMuseScoreCommand();
    writeReply ("{not json");
    // Polls 3 to 19. With the two above that makes 19 without an alert, as polls that find a
    // foreign or broken reply count too; the call after the loop is the twentieth and gives up.
    for (int poll = 3; poll < 20; ++poll)
    {
        tool->pollMuseScoreCommand();
        ASSERT_TRUE (alerts().isEmpty()) << poll;
    }
    tool->pollMuseScoreCommand();
    EXPECT_EQ (alerts(), juce::StringArray ({ "Run the Quellan plugin in MuseScore." }));
    EXPECT_FALSE (tool->isPolling());
    EXPECT_TRUE (tool->getPendingCommandId().isEmpty());
    EXPECT_TRUE ((comm / "musescore-to-qln.json").existsAsFile()); // the kit never removes a reply
}

TEST_F (QuellanFixture, AFailedReplyShowsItsErrorOrAFixedSentence)
{
    museScoreSession();
    for (const auto& [error, shown] : { std::pair<juce::String, juce::String> { "No score open", "No score open" }, { "", "MuseScore command failed." } })
    {
        // Empties the presenter so that alerts() holds just this round's message.
        services.presenter->shown.clear();
        tool->selectDiagrams();
        // The id is read after the request, as each request has its own. The first round's reply
        // is still in the folder then, but its id no longer matches.
        writeReply (R"({"id": ")" + tool->getPendingCommandId() + R"(", "v": 1, "ok": false, "error": ")" + error + "\"}");
        tool->pollMuseScoreCommand();
        EXPECT_EQ (alerts(), juce::StringArray ({ shown }));
        EXPECT_EQ (tool->getPendingCommand(), qln::Quellan::PendingCommand::none);
    }
}

TEST_F (QuellanFixture, MuseScoreAutoIsTwoCommandsOnARealMessageLoop)
{
    museScoreSession();
    tool->autoInsert();
    ASSERT_EQ (readCommand()["cmd"].toString(), "autoInsert");
    tool->getState().setFluteType ({ qln::QlnFluteType::FiveHole }); // the type at the request counts
    // Pitch 130 lies outside the MIDI range: the note gets no name, yet it must still go back with
    // the others.
    writeReply (R"({"id": ")" + tool->getPendingCommandId() + R"(", "v": 1, "ok": true, "error": "",
                   "notes": [{"pitch": 66, "tick": 0}, {"pitch": 69, "tick": 480}, {"pitch": 130}]})");
    // Nothing polls by hand here: the tool's own polling has to find the reply while the loop
    // runs, within 2000 ms, and send the second command.
    ASSERT_TRUE (qvtest::runUntil ([this] { return tool->getPendingCommand() == qln::Quellan::PendingCommand::autoInsertApply; }, 2000));
    // Read only after the wait, because the apply replaces the autoInsert command in the same
    // file.
    const auto apply = readCommand();
    EXPECT_EQ (apply["fluteType"].toString(), "SixHole");
    const auto& notes = *apply["fingerings"].getArray();
    ASSERT_EQ (notes.size(), 3);
    EXPECT_EQ (notes[0]["nameOct"].toString(), "F#4");
    EXPECT_TRUE (notes[0].hasProperty ("fingering"));
    EXPECT_EQ ((int) notes[1]["tick"], 480);
    EXPECT_FALSE (notes[2].hasProperty ("nameOct"));
    EXPECT_TRUE (sender.getSent().empty());
}

TEST_F (QuellanFixture, ANewSessionForgetsThePendingCommand)
{
    museScoreSession();
    tool->selectDiagrams();
    // Even the same host and folder count as a new session, so a reply to the old request would
    // find nobody waiting.
    museScoreSession();
    EXPECT_TRUE (tool->getPendingCommandId().isEmpty());
    EXPECT_FALSE (tool->isPolling());
}

// An answer of a million notes once took gigabytes, charted note by note.
// Past the bound it is refused by name before any note is charted: nothing
// goes back to the host and the notes stay as they came; at the bound it is
// charted.
TEST_F (QuellanFixture, AnAnswerOfMoreNotesThanItsBoundIsRefusedByName)
{
    // Builds an answer of the given length with one real note in front, so a test can tell from
    // entry 0 whether charting took place.
    const auto answerOf = [] (int entries)
    {
        juce::Array<juce::var> notes;
        notes.add (juce::JSON::parse (R"({"staff": 1, "bar": 1, "position": 0, "nameOct": "A4"})"));
        notes.resize (entries); // the others are no notes, passed over as they came
        return juce::var (notes);
    };
    tool->applyHostSession ({});

    tool->autoInsert();
    sender.replyToLast (answerOf (qln::Quellan::maxNotes.value));
    ASSERT_EQ (sender.getMethods(), juce::StringArray ({ "autoInsert", "autoInsertApply" }));
    EXPECT_TRUE (sender.getSent()[1].arg["fingerings"][0].hasProperty ("fingering"));
    EXPECT_TRUE (alerts().isEmpty());

    sender.clear();
    tool->autoInsert();
    // Kept in a variable because copies of a var share one array: a fingering written into the
    // tool's copy would show up here.
    const auto pastBound = answerOf (qln::Quellan::maxNotes.value + 1);
    sender.replyToLast (pastBound);
    EXPECT_EQ (sender.getMethods(), juce::StringArray ({ "autoInsert" }));
    EXPECT_EQ (alerts(), juce::StringArray ({ "The fingerings cannot be inserted: more than 100000 notes (limit maxFingeringNotes)" }));
    EXPECT_FALSE (pastBound[0].hasProperty ("fingering"));
}
