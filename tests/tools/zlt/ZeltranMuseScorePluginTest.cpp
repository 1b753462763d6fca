#include "tests/tools/zlt/ZeltranQmlFixture.h"

#include <cstdint>
#include <string>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

using qvhosts::MuseScoreStandIn;
using zlt::MuseScoreFileBridge;
using zlttest::json;
using zlttest::line;
using zlttest::ZeltranQml;

namespace
{
// What happens to the files of a folder, as the system reports it: reads
// (IN_ACCESS), writes in place (IN_MODIFY) and files moved in whole
// (IN_MOVED_TO), each with the file's name, in order.
class FolderWatch
{
public:
    struct Event
    {
        std::uint32_t mask;
        juce::String name;
    };

    explicit FolderWatch (const juce::File& folder)
        : fd (::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE (::inotify_add_watch (fd, folder.getFullPathName().toRawUTF8(), IN_ACCESS | IN_MODIFY | IN_MOVED_TO), 0);
    }

    ~FolderWatch() { ::close (fd); }

    FolderWatch (const FolderWatch&) = delete;
    FolderWatch& operator= (const FolderWatch&) = delete;

    // The events since the last call.
    std::vector<Event> take()
    {
        std::vector<Event> events;
        alignas (inotify_event) char buffer[8192];
        for (ssize_t n; (n = ::read (fd, buffer, sizeof (buffer))) > 0;)
            for (const char* p = buffer; p < buffer + n;)
            {
                const auto* e = reinterpret_cast<const inotify_event*> (p);
                events.push_back ({ e->mask, e->len > 0 ? juce::String::fromUTF8 (e->name) : juce::String() });
                p += sizeof (inotify_event) + e->len;
            }
        return events;
    }

private:
    int fd;
};
} // namespace

TEST_F (ZeltranQml, LintsClean)
{
    const auto lint = MuseScoreStandIn::lint (qml);
    EXPECT_TRUE (lint.ok) << lint.output;
}

// The mailbox for real: the kit's bridge writes a fetch and a paste and reads
// the plug-in's replies.
TEST_F (ZeltranQml, FetchesAndPastesThroughTheMailbox)
{
    auto copy = start();

    // The small score's selection is bar 2 of the first staff.
    const auto fetchId = MuseScoreFileBridge::writeFetchSelection (comm, false);
    const auto fetched = awaitReply (fetchId);
    ASSERT_FALSE (fetched.pending);
    EXPECT_TRUE (fetched.result.ok()) << fetched.result.errorText();
    const auto payload = zlt::museScoreSnapshotToExportPayload (zlt::MuseScoreFileBridge::snapshotOf (fetched));
    EXPECT_EQ (line (payload["barList"]), R"([{"barNumber": 2, "externalBarNumber": "2", "meter": "4/4", "length": 1024}])");
    EXPECT_EQ (line (payload["staffList"][0]["header"]["fullInstrumentName"]), R"("Flute 1")");
    EXPECT_EQ (line (payload["staffList"][0]["staffBarList"]),
               R"([{"barNumber": 2, "potList": [{"position": 0, "duration": 1024, "voice": 1, "noteList": [{"pitch": 65, "tied": false}], "potNum": 1}], "commandList": []}])");

    // A note of a bar and a half in a clip of division 240 (the score has
    // 480): a whole bar tied to half a bar, counted twice. Written at once
    // after the fetch, within the same second of the file's clock.
    const auto pasteId = MuseScoreFileBridge::writePasteSelection (comm, json (R"({"division": 240, "totalTicks": 1440,
        "staffList": [{"relativeStaffIndex": 0, "noteList": [{"tick": 0, "durationTicks": 1440, "pitch": 72, "voice": 0}]}]})"));
    const auto pasted = awaitReply (pasteId);
    ASSERT_FALSE (pasted.pending);
    EXPECT_TRUE (pasted.result.ok()) << pasted.result.errorText();
    EXPECT_EQ ((int) replyFile()["notesWritten"], 2);

    copy->stop();
    const auto record = copy->wait();
    EXPECT_EQ (record["errors"].size(), 0) << line (record);
    EXPECT_EQ (chords (record, 0).substr (chords (record, 0).find ("1920:")), "1920:1920:72~ 3840:960:72");

    // The launch carries the kit's arguments; nothing is written outside
    // the plug-in's folder.
    ASSERT_EQ (record["processes"].size(), 1);
    EXPECT_EQ (line (record["processes"][0]["arguments"]),
               line (qvhosts::textList ({ "--open-product", "ZLT", "--host", "musescore", "--comm-dir", comm.getFullPathName() })));
    for (const auto& written : *record["filesWritten"].getArray())
        EXPECT_TRUE (written.toString().startsWith (folder.getFullPathName() + "/")) << written.toString();
}

// A note split over a bar line is tied with a new tie element where the host
// makes one, else by the "tie" command on the note selected alone: the same
// score either way.
TEST_F (ZeltranQml, APastedNoteIsTiedOverTheBarLineEitherWay)
{
    for (const bool newElements : { true, false })
    {
        SCOPED_TRACE (newElements ? "tie element" : "tie command");
        auto copy = start (qvhosts::smallScore(), newElements);
        const auto pasteId = MuseScoreFileBridge::writePasteSelection (comm, json (R"({"division": 480, "totalTicks": 2880,
            "staffList": [{"relativeStaffIndex": 0, "noteList": [{"tick": 0, "durationTicks": 2880, "pitch": 72, "voice": 0}]}]})"));
        const auto pasted = awaitReply (pasteId);
        ASSERT_FALSE (pasted.pending);
        EXPECT_TRUE (pasted.result.ok()) << pasted.result.errorText();
        copy->stop();
        const auto record = copy->wait();
        EXPECT_EQ (record["errors"].size(), 0) << line (record);
        const auto staff = chords (record, 0);
        EXPECT_EQ (staff.substr (staff.find ("1920:")), "1920:1920:72~ 3840:960:72");
        comm.getChildFile ("plugin-lock.json").deleteFile();
    }
}

TEST_F (ZeltranQml, APasteStopsAtTheEndOfTheScore)
{
    auto copy = start();
    // From bar 2 (of 4/4, then 3/4): 1920 + 1440 ticks fit, the rest is lost.
    const auto id = MuseScoreFileBridge::writePasteSelection (comm, json (R"({"division": 480, "totalTicks": 7680,
        "staffList": [{"relativeStaffIndex": 0, "noteList": [{"tick": 0, "durationTicks": 7680, "pitch": 60, "voice": 1}]}]})"));
    const auto reply = awaitReply (id);
    EXPECT_TRUE (reply.result.ok()) << reply.result.errorText();
    EXPECT_EQ ((int) replyFile()["notesWritten"], 2);
    copy->stop();
    const auto record = copy->wait();
    EXPECT_EQ (record["errors"].size(), 0) << line (record);
    EXPECT_EQ (chords (record, 0), "0:480:60~ 480:480:60 960:120:62 960:960:64 960:960:67 1920:1920:60~ 3840:1440:60");
}

TEST_F (ZeltranQml, TwoCopiesElectOneLeader)
{
    // A second copy that finds the leader's heartbeat fresh challenges it
    // and stays idle; the leader outlives it. A leader the machine holds up
    // past the heartbeat's age is taken over, as it should be: such a run
    // shows the hand-off (tested on its own below), not the election, and
    // the election is run again, a few times at most.
    constexpr int attempts = 3;
    for (int attempt = 1; attempt <= attempts; ++attempt)
    {
        SCOPED_TRACE ("attempt " + std::to_string (attempt));
        comm.getChildFile ("plugin-lock.json").deleteFile();
        auto first = start();
        juce::String leader;
        ASSERT_TRUE (qvtest::runUntil ([&] { leader = lock()["leader"].toString(); return leader.isNotEmpty(); }, 10000));
        // The leader's next heartbeat clears the challenge within 400 ms, too
        // briefly to be watched for in the file; the second's record tells
        // afterwards. It runs past its claim and ends.
        MuseScoreStandIn::RunOptions options;
        options.timeLimitMs = 5000;
        const auto b = host.start (qml, options)->wait (60000);
        EXPECT_EQ (b["end"].toString(), "timeLimit") << line (b);
        const int secondsWrites = countWrites (b, "plugin-lock.json");
        if (secondsWrites > 1 && attempt < attempts)
        {
            first->stop();
            first->wait();
            continue;
        }
        // The second asked once (its challenge) and then stayed idle.
        EXPECT_EQ (secondsWrites, 1) << line (b);
        const bool beating = awaitHeartbeats (3);
        EXPECT_EQ (lock()["leader"].toString(), leader);
        first->stop();
        const auto record = first->wait();
        EXPECT_TRUE (beating) << line (lock()) << "\n"
                              << line (record);
        EXPECT_GE (countWrites (record, "plugin-lock.json"), 5) << line (record);
        return;
    }
}

TEST_F (ZeltranQml, OldAndRepeatedCommandsAreNotCarriedOut)
{
    const auto oldId = MuseScoreFileBridge::writeFetchSelection (comm, false);
    auto copy = start();
    ASSERT_TRUE (awaitHeartbeats (3));
    EXPECT_TRUE (MuseScoreFileBridge::tryReadReply (comm, oldId).pending);

    const auto id = MuseScoreFileBridge::writeFetchSelection (comm, true);
    EXPECT_FALSE (awaitReply (id).pending);

    // The same command written again (a new file, the same id) is ignored.
    const auto text = juce::JSON::toString (juce::JSON::parse (comm.getChildFile ("zlt-to-musescore.json")));
    comm.getChildFile ("musescore-to-zlt.json").deleteFile();
    MuseScoreFileBridge::writeAtomically (comm.getChildFile ("zlt-to-musescore.json"), text);
    ASSERT_TRUE (awaitHeartbeats (3));
    EXPECT_FALSE (comm.getChildFile ("musescore-to-zlt.json").exists());
    copy->stop();
    copy->wait();
}

TEST_F (ZeltranQml, FailuresAnswerTheErrorTexts)
{
    {
        auto copy = start (juce::var());
        const auto id = MuseScoreFileBridge::writeFetchSelection (comm, false);
        EXPECT_EQ (awaitReply (id).result.errorText(), "No score.");
        copy->stop();
        const auto record = copy->wait();
        EXPECT_EQ (record["errors"].size(), 0) << line (record);
    }
    // A copy that finds its predecessor's lock still fresh would stay idle.
    comm.getChildFile ("plugin-lock.json").deleteFile();
    auto score = qvhosts::smallScore();
    score.getDynamicObject()->removeProperty ("selection");
    auto copy = start (score);
    // One command at a time, each awaited, as the tool sends them.
    const std::function<juce::String()> commands[] = {
        [&] { return MuseScoreFileBridge::writeFetchSelection (comm, false); },
        [&] { return MuseScoreFileBridge::writePasteSelection (comm, json (R"({"division": 480, "totalTicks": 480, "staffList": []})")); },
    };
    for (const auto& write : commands)
    {
        const auto reply = awaitReply (write());
        EXPECT_FALSE (reply.pending);
        EXPECT_FALSE (reply.result.ok());
        EXPECT_EQ (reply.result.errorText(), "Select a range of bars first.");
    }
    copy->stop();
    copy->wait();

    // A whole score without bars of any length.
    comm.getChildFile ("plugin-lock.json").deleteFile();
    auto empty = start (json (R"({"title": "Empty", "staves": [{"partName": "Flute"}], "bars": [{"tick": 0, "ticks": 0}]})"));
    const auto reply = awaitReply (MuseScoreFileBridge::writeFetchSelection (comm, true));
    EXPECT_FALSE (reply.result.ok());
    EXPECT_EQ (reply.result.errorText(), "Score is empty.");
    empty->stop();
    const auto record = empty->wait();
    EXPECT_EQ (record["errors"].size(), 0) << line (record);
}

// A leader held up past its heartbeat's age, whose lock another copy took
// meanwhile, stands down when it runs again: the new leader serves the
// mailbox, and a command is not carried out twice. The test plays the new
// leader, taking the lock back whenever the old one writes it, and follows
// the old one's reads and writes of the lock as the system reports them.
TEST_F (ZeltranQml, ALeaderWhoseLockWasTakenStandsDown)
{
    auto copy = start (qvhosts::smallScore(), true, 6000);
    const auto lockFile = comm.getChildFile ("plugin-lock.json");
    FolderWatch watch (comm);
    const auto takeLock = [&]
    { MuseScoreFileBridge::writeAtomically (lockFile, R"({"v":1,"leader":"another copy","hb":)" + juce::String (juce::Time::currentTimeMillis()) + "}"); };

    // The copy's first poll that reads the new leader's lock stands down.
    takeLock();
    bool ours = false, readOurs = false;
    EXPECT_TRUE (qvtest::runUntil ([&]
                                   {
                                       for (const auto& e : watch.take())
                                       {
                                           if (e.name != lockFile.getFileName())
                                               continue;
                                           if ((e.mask & IN_MOVED_TO) != 0)
                                               ours = true;
                                           else if ((e.mask & IN_MODIFY) != 0)
                                               ours = false; // the copy's heartbeat, over the lock it had read before
                                           else if ((e.mask & IN_ACCESS) != 0 && ours)
                                               readOurs = true;
                                       }
                                       if (! ours && ! readOurs)
                                           takeLock();
                                       return readOurs; }))
        << "the copy never read the new leader's lock";

    // A command after it is the new leader's alone. Its polls, which would
    // have served it, all fall due before the copy's time limit ends it.
    const auto id = MuseScoreFileBridge::writeFetchSelection (comm, false);
    const auto record = copy->wait (MuseScoreStandIn::RunOptions::untilStopped);
    EXPECT_EQ (record["end"].toString(), "timeLimit") << line (record);
    EXPECT_EQ (countWrites (record, "musescore-to-zlt.json"), 0) << line (record);
    EXPECT_TRUE (MuseScoreFileBridge::tryReadReply (comm, id).pending);
}
