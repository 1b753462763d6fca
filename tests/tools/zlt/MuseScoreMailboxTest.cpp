/*
 * Checks both halves of a mailbox made of two JSON files in one folder: zlt writes a command, and
 * the answer is accepted only when it carries that command's id. The fixture gives each test its
 * own folder, plays MuseScore by writing raw reply bytes, and reads commands back through the
 * external jq program, so a parser other than JUCE's judges them. The last tests need no folder:
 * they turn a snapshot into an export payload and compare it as one line of text.
 */
#include "tests/support/TestSupport.h"
#include "tests/support/RunProgram.h"
#include "tests/tools/zlt/ZltTestSupport.h"
#include "tools/zlt/musescore/MuseScoreFileBridge.h"
#include "tools/zlt/musescore/MuseScoreSnapshot.h"

using zlt::MuseScoreFileBridge;
using zlttest::json;
using zlttest::line;

namespace
{
struct MuseScoreMailbox : ::testing::Test
{
    qvtest::TempFolder scratch; // a name of its own: test programs run side by side
    // Must stay below scratch: members are initialised in the order they are declared, and this
    // one reads scratch.
    juce::File dir = scratch.get();

    juce::File commandFile() const { return dir.getChildFile ("zlt-to-musescore.json"); }
    void reply (const char* bytes) const { ASSERT_TRUE (dir.getChildFile ("musescore-to-zlt.json").replaceWithData (bytes, strlen (bytes))); }

    // jq's answer to the filter over the command file, trimmed.
    static juce::String jq (const juce::String& filter, const juce::File& file)
    {
        // With -r, jq prints strings without their quotes, so an answer compares directly with
        // bare text such as an id.
        const auto jq = qvtest::runProgram ({ "/usr/bin/jq", "-r", filter, file.getFullPathName() }, 10000);
        // A text that no expectation holds, so that a jq which cannot start shows up in the
        // failure message instead of looking like empty output.
        if (! jq.started)
            return "(jq did not start)";
        return jq.out.trim();
    }
};
} // namespace

TEST_F (MuseScoreMailbox, WritesCommandsInTheirFormAndNothingElse)
{
    struct Case
    {
        const char* name;
        std::function<juce::String (const juce::File&)> write;
        const char* keys;  // the members, in order
        const char* extra; // the command's own members, as jq prints them
    };
    // The paste's input puts staffList first and carries a member named extra. The expected keys
    // have division and totalTicks before staffList and no extra, so the command is built from
    // chosen members, not copied from the payload.
    const Case cases[] = {
        { "fetch of the selection", [] (const juce::File& d) { return MuseScoreFileBridge::writeFetchSelection (d, false); },
          "v,cmd,id,ts,fullScore", "fetchSelection false" },
        { "fetch of the whole score", [] (const juce::File& d) { return MuseScoreFileBridge::writeFetchSelection (d, true); },
          "v,cmd,id,ts,fullScore", "fetchSelection true" },
        { "paste", [] (const juce::File& d)
          { return MuseScoreFileBridge::writePasteSelection (d, json (R"({"staffList": [{"relativeStaffIndex": 0, "noteList": []}], "totalTicks": 1920, "division": 480, "extra": 1})")); },
          "v,cmd,id,ts,division,totalTicks,staffList", "pasteSelection 480 1920 0" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto id = c.write (dir); // the folder is made as needed
        ASSERT_TRUE (commandFile().existsAsFile());

        juce::MemoryBlock bytes;
        ASSERT_TRUE (commandFile().loadFileAsData (bytes));
        const auto text = bytes.toString();
        EXPECT_FALSE (text.startsWith ("\xef\xbb\xbf"));
        EXPECT_TRUE (text.contains ("\r\n"));
        // Once the CRLF pairs are taken out no line feed may remain, which rules out a file that
        // mixes both line endings.
        EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

        // keys_unsorted gives the members in file order; jq's plain keys would sort them and hide
        // a change of order.
        EXPECT_EQ (jq ("keys_unsorted | join(\",\")", commandFile()), c.keys);
        EXPECT_EQ (jq ("[.v, .ts] | map(tostring) | join(\" \")", commandFile()), "1 0");
        // One filter serves both commands, because members a command lacks come out as null and
        // are dropped. The test is against null, not for truth, since a fullScore of false has to
        // stay: a fetch gives "fetchSelection false", the paste "pasteSelection 480 1920 0".
        EXPECT_EQ (jq ("[.cmd, .fullScore, .division, .totalTicks, .staffList[0].relativeStaffIndex] | map(select(. != null) | tostring) | join(\" \")", commandFile()),
                   c.extra);
        // The returned id has to be the one in the file, as the caller later passes it to
        // tryReadReply to recognise its answer.
        EXPECT_EQ (jq (".id", commandFile()), id);
        EXPECT_EQ (jq (".id | test(\"^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$\")", commandFile()), "true");

        // Nothing else may be left in the folder, so any temporary file used on the way to the
        // command must be gone by now.
        for (const auto& entry : juce::RangedDirectoryIterator (dir, false, "*", juce::File::findFilesAndDirectories))
            EXPECT_EQ (entry.getFile().getFileName(), "zlt-to-musescore.json");
    }
    // Equal arguments still need different ids, or the reply to the first fetch would pass for the
    // reply to the second.
    EXPECT_NE (MuseScoreFileBridge::writeFetchSelection (dir, false), MuseScoreFileBridge::writeFetchSelection (dir, false));
}

TEST_F (MuseScoreMailbox, ReportsWhatCouldNotBeWritten)
{
    // A payload that is not an object gives an empty id, the sign of failure, and leaves no
    // command file behind.
    EXPECT_EQ (MuseScoreFileBridge::writePasteSelection (dir, json ("[1]")), "");
    EXPECT_FALSE (commandFile().exists());

    // A file where the folder should be.
    ASSERT_TRUE (dir.replaceWithText ("x"));
    EXPECT_EQ (MuseScoreFileBridge::writeFetchSelection (dir, true), "");
    EXPECT_FALSE (MuseScoreFileBridge::writeAtomically (commandFile(), "{}"));
    dir.deleteFile();
}

TEST_F (MuseScoreMailbox, ReadsOnlyTheReplyToItsCommand)
{
    // The replies are written here directly, with no command before them that would have made the
    // folder.
    ASSERT_TRUE (dir.createDirectory());
    const juce::String id = "1b4e28ba-2fa1-11d2-883f-0016d3cca427";
    struct Case
    {
        const char* name;
        const char* file; // null: no reply file
        // While pending is true, ok is false and error is empty. A caller must therefore look at
        // pending first, or it would take "not yet" for a failure.
        bool pending, ok;
        const char* error;
        const char* snapshot;
    };
    // JSON cut off in the middle counts as pending, not as an error, so a later read can still
    // find the finished reply. A byte order mark before the reply is accepted, and a paste
    // succeeds without a snapshot.
    const Case cases[] = {
        { "no reply file", nullptr, true, false, "", "" },
        { "half-written", R"({"v": 1, "id": "1b4e28ba-2fa1-11d2-883f-0016d3cca427", "ok": tr)", true, false, "", "" },
        { "an answer to an earlier command", R"({"v": 1, "id": "0b4e28ba-2fa1-11d2-883f-0016d3cca427", "ok": true})", true, false, "", "" },
        { "another version", R"({"v": 2, "id": "1b4e28ba-2fa1-11d2-883f-0016d3cca427", "ok": true})", true, false, "", "" },
        { "not an object", R"(["1b4e28ba-2fa1-11d2-883f-0016d3cca427"])", true, false, "", "" },
        { "a failure", R"({"v": 1, "id": "1b4e28ba-2fa1-11d2-883f-0016d3cca427", "ok": false, "error": "Score is empty."})", false, false, "Score is empty.", "" },
        { "a fetch", "\xef\xbb\xbf{\"v\": 1, \"id\": \"1b4e28ba-2fa1-11d2-883f-0016d3cca427\", \"ok\": true, \"snapshot\": {\"division\": 480}}", false, true, "", R"({"division": 480})" },
        { "a paste", R"({"v": 1, "id": "1b4e28ba-2fa1-11d2-883f-0016d3cca427", "ok": true, "notesWritten": 3})", false, true, "", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        dir.getChildFile ("musescore-to-zlt.json").deleteFile();
        if (c.file != nullptr)
            reply (c.file);
        const auto r = MuseScoreFileBridge::tryReadReply (dir, id);
        EXPECT_EQ (r.pending, c.pending);
        EXPECT_EQ (r.result.ok(), c.ok);
        EXPECT_EQ (r.result.errorText(), c.error);
        const auto snapshot = MuseScoreFileBridge::snapshotOf (r);
        // A void snapshot is compared as empty text, which lets the cases without one share the
        // column.
        EXPECT_EQ (snapshot.isVoid() ? std::string() : line (snapshot), c.snapshot);
    }
}

// Only objects count as bars: a list holding just a number and a string fails in the same way as
// an empty or absent one.
TEST (MuseScoreSnapshot, RefusesSnapshotsWithoutBars)
{
    EXPECT_EQ (line (zlt::museScoreSnapshotToExportPayload ({})), R"({"success": false, "error": "Empty MuseScore snapshot."})");
    for (const auto* snapshot : { R"({"staffList": []})", R"({"barList": []})", R"({"barList": [1, "bar"]})" })
        EXPECT_EQ (line (zlt::museScoreSnapshotToExportPayload (json (snapshot))), R"({"success": false, "error": "MuseScore snapshot has no bars."})")
            << snapshot;
}

// Four notes must vanish: the one at tick -10, the one of pitch 128, the one of length 1 (1 * 256
// / 960 is below half a tick), and the one at 7680, which is where bar 2 ends (3840 + 3840) and so
// lies in no bar.
TEST (MuseScoreSnapshot, BecomesAnExportPayload)
{
    // Division 960; bars listed out of order; a note at 4320 of 480 ticks is
    // at 128 in the second bar, 128 long. Chords form from notes of one tick,
    // voice and length; the shorter pot is numbered first.
    const auto payload = zlt::museScoreSnapshotToExportPayload (json (R"({
        "title": "Etude", "fileName": "etude", "division": 960,
        "barList": [{"barNumber": 2, "tick": 3840, "meter": "4/4", "lengthTicks": 3840},
                    {"barNumber": 1, "tick": 0, "meter": "", "lengthTicks": 3840}],
        "staffList": [
            {"staffIdx": 4, "name": "  Flute ", "noteList": [
                {"tick": 4320, "durationTicks": 480, "pitch": 72, "voice": 0, "tied": false},
                {"tick": 0, "durationTicks": 960, "pitch": 60, "voice": 0, "tied": true},
                {"tick": 0, "durationTicks": 960, "pitch": 64, "voice": 0, "tied": false},
                {"tick": 0, "durationTicks": 480, "pitch": 67, "voice": 0},
                {"tick": 960, "durationTicks": 960, "pitch": 62, "voice": 5},
                {"tick": -10, "durationTicks": 960, "pitch": 62, "voice": 0},
                {"tick": 1920, "durationTicks": 960, "pitch": 128, "voice": 0},
                {"tick": 1920, "durationTicks": 1, "pitch": 61, "voice": 0},
                {"tick": 7680, "durationTicks": 960, "pitch": 61, "voice": 0}]},
            {"noteList": []}]})"));

    // Voices count from 1 here and stop at 4, so 0 becomes 1 and 5 becomes 4. staffIdx 4 gives
    // staffNum 5; the staff with neither index nor name is numbered by its place in the list,
    // hence 2 and "Staff 2". The empty meter of bar 1 comes out as 4/4.
    EXPECT_EQ (line (payload),
               R"({"success": true, "title": "Etude", "fileName": "etude", "barList": [)"
               R"({"barNumber": 1, "externalBarNumber": "1", "meter": "4/4", "length": 1024}, )"
               R"({"barNumber": 2, "externalBarNumber": "2", "meter": "4/4", "length": 1024}], "staffList": [)"
               R"({"header": {"staffNum": 5, "fullInstrumentName": "Flute", "shortInstrumentName": "Flute", "styleId": ""}, "staffBarList": [)"
               R"({"barNumber": 1, "potList": [)"
               R"({"position": 0, "duration": 128, "voice": 1, "noteList": [{"pitch": 67, "tied": false}], "potNum": 1}, )"
               R"({"position": 0, "duration": 256, "voice": 1, "noteList": [{"pitch": 60, "tied": true}, {"pitch": 64, "tied": false}], "potNum": 2}, )"
               R"({"position": 256, "duration": 256, "voice": 4, "noteList": [{"pitch": 62, "tied": false}], "potNum": 3}], "commandList": []}, )"
               R"({"barNumber": 2, "potList": [{"position": 128, "duration": 128, "voice": 1, "noteList": [{"pitch": 72, "tied": false}], "potNum": 1}], "commandList": []}]}, )"
               R"({"header": {"staffNum": 2, "fullInstrumentName": "Staff 2", "shortInstrumentName": "Staff 2", "styleId": ""}, "staffBarList": []}]})");
}
