/*
 * Runs the turn logger on a temporary folder and reads back the file it writes, one JSON record a
 * line. Each test makes a fixture, calls the logger in the order a chat would (begin a turn, add
 * to it, finish it, then report what became of it) and compares the parsed lines. Time comes from
 * a clock the test moves, so the undo window is checked without waiting. Two views of a turn are
 * told apart throughout: its line in the file, which stays as written, and the last turn in
 * memory, which later calls still change.
 */
#include "tests/support/TestSupport.h"
#include "tools/cvt/service/TurnLogger.h"

#include <gtest/gtest.h>

#include <vector>

using cvt::TurnLogger;

namespace
{
// One call of the logger's rejection callback. The folder differs from run to run, so the file is
// kept by its name alone.
struct Rejection
{
    juce::String file, category, construct;
    bool enabled;
};

/** A logger in a fresh folder with a clock the test moves. */
struct LoggerFixture
{
    // The order of the members matters: the logger is built from the folder and the preferences,
    // and its two callbacks reach the rejections and the clock through this. It has to stay last,
    // so that it is built after them and destroyed before them.
    qvtest::TempFolder folder;
    cvt::Preferences preferences { cvt::makeEmptyPreferences() };
    // JUCE counts months from 0, so this is 5 March 2026, 14:07:09.250 in local time.
    juce::Time now { 2026, 2, 5, 14, 7, 9, 250, true };
    std::vector<Rejection> rejections;
    TurnLogger logger { cvt::UsageLogFiles::in (folder.get()), preferences,
                        [this] (const text::KeptFile& f, const juce::String& c, const juce::String& k, bool on) { rejections.push_back ({ f.getName(), c, k, on }); },
                        [this] { return now; } };

    // Naming the file does not create it, so a test can ask whether the logger did.
    juce::File log() const { return folder / TurnLogger::fileName; }

    // Reads the file anew at each call, so a test sees what is on disk at that moment. Empty lines
    // are dropped, as the newline that ends the last record is no record; a line that is not JSON
    // would still count, as a void value.
    std::vector<juce::var> lines() const
    {
        std::vector<juce::var> records;
        juce::StringArray text;
        text.addLines (log().loadFileAsString());
        text.removeEmptyStrings();
        for (const auto& line : text)
            records.push_back (juce::JSON::parse (line));
        return records;
    }

    void advanceSeconds (double seconds) { now = now + juce::RelativeTime::seconds (seconds); }
};

// A DynamicObject keeps its properties in the order they were set, so comparing the joined names
// checks which members are there, which are not, and their order. Anything but an object gives an
// empty list.
juce::StringArray keysOf (const juce::var& object)
{
    juce::StringArray keys;
    if (auto* o = object.getDynamicObject())
        for (const auto& p : o->getProperties())
            keys.add (p.name.toString());
    return keys;
}

juce::var parse (const char* json) { return juce::JSON::parse (juce::String (json)); }
} // namespace

// Fills every optional member once, so that the list of keys below is the longest a turn has here.
TEST (TurnLogger, AFullTurnIsOneLineWithItsMembersInOrder)
{
    LoggerFixture f;
    f.logger.beginTurn ("proxy", "v7", "Make bar 3 loud");
    // Moves the clock on after the turn has begun, so that its starting time differs from the time
    // its line is written.
    f.advanceSeconds (2);
    f.logger.setContext (TurnLogger::summariseContext (parse (R"({"barCount": 12, "printedBars": [1,2], "selection": {"bars": [3]},
        "staffList": [{"fullInstrumentName": "Violin", "label": "Violin 1"}, {"fullInstrumentName": "Violin", "label": "Violin 2"},
                      {"fullInstrumentName": "violin", "label": "Viola-ish"}],
        "barlineGroups": [{"label": "Strings", "fromStaffNum": 1, "toStaffNum": 3}, {"label": "Solo", "fromStaffNum": 2, "toStaffNum": 2}]})")));
    f.logger.setFlag ("jargon");
    f.logger.addAttempt (parse (R"({"bad": true})"), "Unknown member", "x = 1;");
    f.logger.addAttempt (parse (R"([{"type": "dynamic"}])"), {}, {});
    f.logger.addReadStep ("get_tip", parse (R"({"id": "dyn"})"), 120, {});
    f.logger.addReadStep ("read_bars", parse (R"({"from": 3})"), 0, "No such bar.");
    f.logger.addUsage (100, 40, 20);
    // A call that used no tokens is still a call: it raises the count to 2 and leaves the sums at
    // 100, 40 and 20.
    f.logger.addUsage (0, 0, 0);
    f.logger.finishTurn ("proposed", "Add f to bar 3", {});

    const auto records = f.lines();
    ASSERT_EQ (records.size(), 1u);
    const auto& turn = records[0];
    EXPECT_EQ (keysOf (turn).joinIntoString (","),
               "event,turnId,time,model,promptVersion,request,context,jargon,outcome,detail,attempts,retries,readSteps,calls,promptTokens,cachedTokens,completionTokens");
    // The turn's time is when it began, not when it was written.
    EXPECT_EQ (turn["time"].toString(), juce::Time (2026, 2, 5, 14, 7, 9, 250, true).toISO8601 (true));
    EXPECT_TRUE (turn["turnId"].toString().containsOnly ("0123456789abcdef"));
    EXPECT_EQ (turn["turnId"].toString().length(), 32);
    EXPECT_EQ (turn["turnId"].toString(), f.logger.getCurrentTurnId());
    // The summary keeps each instrument name once, with case counting: Violin, Violin, violin
    // gives two names. The staff labels are all kept. The list of printed bars shrinks to a flag,
    // and the Solo group is left out because it runs from staff 2 to staff 2, a single staff.
    EXPECT_EQ (juce::JSON::toString (turn["context"], true),
               juce::JSON::toString (parse (R"({"barCount": 12, "hasPrintedBars": true, "instruments": ["Violin", "violin"],
                   "staves": ["Violin 1", "Violin 2", "Viola-ish"], "barlineGroups": ["Strings"], "selection": {"bars": [3]}})"), true));
    // The empty error and source of the second attempt are left out of its record instead of being
    // written as empty strings.
    EXPECT_EQ (keysOf (turn["attempts"][0]).joinIntoString (","), "commands,validationError,source");
    EXPECT_EQ (keysOf (turn["attempts"][1]).joinIntoString (","), "commands");
    // Retries are the attempts after the first: two attempts make one retry. A turn without
    // attempts has 0, not -1, as the next test checks.
    EXPECT_EQ ((int) turn["retries"], 1);
    // The first read step passed an empty error, so it has no error member; the second has one,
    // although its result is 0 characters long.
    EXPECT_EQ (keysOf (turn["readSteps"][0]).joinIntoString (","), "tool,args,resultChars");
    EXPECT_EQ (turn["readSteps"][1]["error"].toString(), "No such bar.");
    EXPECT_EQ ((int) turn["calls"], 2);
    EXPECT_EQ ((int) turn["promptTokens"], 100);
    EXPECT_EQ ((int) turn["cachedTokens"], 40);
    EXPECT_EQ ((int) turn["completionTokens"], 20);
    EXPECT_TRUE (f.log().loadFileAsString().endsWith ("}\n"));
}

// Covers the calls that come before a turn, after it, and a turn with nothing in it.
TEST (TurnLogger, ATurnWithoutAttemptsOrStepsAndOperationsBetweenTurns)
{
    LoggerFixture f;
    // Nothing is open yet: these change nothing and write nothing.
    f.logger.setContext (parse ("{}"));
    f.logger.addAttempt (parse ("[]"), "x", "y");
    f.logger.addReadStep ("t", {}, 1, {});
    f.logger.addUsage (5, 5, 5);
    f.logger.setFlag ("jargon");
    f.logger.finishTurn ("text", "ignored", {});
    EXPECT_FALSE (f.log().exists());

    f.logger.beginTurn ("proxy", "v7", "Hello");
    f.logger.finishTurn ("text", {}, {});
    // The turn is closed and its line is out: neither call may add a line or reopen the turn.
    f.logger.setFlag ("jargon");
    f.logger.addUsage (5, 5, 5);
    const auto turn = f.lines().at (0);
    // Context, jargon, detail and read steps are missing because nothing was given for them.
    // Attempts and the counters are written even so, as an empty array and zeros, so a reader of
    // the log can rely on them.
    EXPECT_EQ (keysOf (turn).joinIntoString (","), "event,turnId,time,model,promptVersion,request,outcome,attempts,retries,calls,promptTokens,cachedTokens,completionTokens");
    EXPECT_TRUE (turn["attempts"].isArray());
    EXPECT_EQ (turn["attempts"].size(), 0);
    EXPECT_EQ ((int) turn["retries"], 0);
    EXPECT_EQ ((int) turn["calls"], 0);
    EXPECT_EQ (f.lines().size(), 1u);
}

TEST (TurnLogger, ANewTurnAbandonsTheOpenOneAndAConfirmedProposalIsExecutedLater)
{
    LoggerFixture f;
    f.logger.beginTurn ("proxy", "v7", "first");
    const auto firstId = f.logger.getCurrentTurnId();
    // Beginning a turn while another is open closes the open one first: its line is written with
    // the outcome "abandoned" under its own id, and the new turn gets a new id.
    f.logger.beginTurn ("proxy", "v7", "second");
    EXPECT_NE (f.logger.getCurrentTurnId(), firstId);
    f.logger.finishTurn ("proposed", "Add a slur", {});
    f.logger.logExecuted (parse (R"([{"ok": true}])"));
    f.logger.logCancelled();

    const auto records = f.lines();
    // Four lines in the order of the calls: the abandoned turn, the proposed one, then the
    // executed and the cancelled event. The events are short records that point back to the
    // proposed turn by its id.
    ASSERT_EQ (records.size(), 4u);
    EXPECT_EQ (records[0]["outcome"].toString(), "abandoned");
    EXPECT_EQ (records[0]["turnId"].toString(), firstId);
    EXPECT_EQ (records[1]["outcome"].toString(), "proposed");
    EXPECT_EQ (keysOf (records[2]).joinIntoString (","), "event,turnId,time,results");
    EXPECT_EQ (records[2]["event"].toString(), "executed");
    EXPECT_EQ (records[2]["turnId"].toString(), records[1]["turnId"].toString());
    EXPECT_EQ (keysOf (records[3]).joinIntoString (","), "event,turnId,time");
    EXPECT_EQ (records[3]["event"].toString(), "cancelled");

    // The later events stay on the record in memory, not in the file.
    const auto last = f.logger.getLastTurn();
    EXPECT_TRUE (last["results"].isArray());
    EXPECT_TRUE ((bool) last["cancelled"]);
    // Results reach the log as an event line of their own; the turn's line, written earlier, is
    // not rewritten.
    EXPECT_FALSE (records[1].hasProperty ("results"));
}

TEST (TurnLogger, HostErrorsLandOnTheLatestAttemptOpenOrWritten)
{
    LoggerFixture f;
    f.logger.beginTurn ("proxy", "v7", "r");
    f.logger.addAttempt (parse ("[1]"), {}, {});
    // The turn is still open, so this error goes out with its line.
    f.logger.setLastAttemptHostError ("Bar 99 does not exist.");
    f.logger.finishTurn ("proposed", "s", {});
    // The line is already written, so this error replaces the first one in memory only. The empty
    // error after it is ignored and does not wipe it.
    f.logger.setLastAttemptHostError ("Later failure.");
    f.logger.setLastAttemptHostError ({});
    EXPECT_EQ (f.lines().at (0)["attempts"][0]["hostError"].toString(), "Bar 99 does not exist.");
    EXPECT_EQ (f.logger.getLastTurn()["attempts"][0]["hostError"].toString(), "Later failure.");

    // A new turn without attempts of its own: the error is the last turn's.
    // It used to be dropped.
    f.logger.beginTurn ("proxy", "v7", "next");
    f.logger.setLastAttemptHostError ("Confirmed proposal failed.");
    EXPECT_EQ (f.logger.getLastTurn()["attempts"][0]["hostError"].toString(), "Confirmed proposal failed.");
    f.logger.finishTurn ("answered", {}, {});
    // The error went to the earlier turn, so the new turn's own line must show no attempt.
    EXPECT_FALSE (f.lines().back()["attempts"].size() > 0);
}

// Each case takes a fresh fixture, as a logged undo uses up the execution it belongs to.
TEST (TurnLogger, UndoCountsOnlyWithinAMinuteOfTheExecutionAndOnlyOnce)
{
    struct Case
    {
        double after;
        bool logged;
    };
    constexpr double window = TurnLogger::undoWindowSeconds;
    // The limit itself still counts; one second past it does not.
    for (const auto c : { Case { 30.0, true }, Case { window, true }, Case { window + 1.0, false } })
    {
        SCOPED_TRACE (c.after);
        LoggerFixture f;
        // Nothing has been executed yet, so there is nothing to undo.
        EXPECT_FALSE (f.logger.logUndo());
        f.logger.beginTurn ("proxy", "v7", "r");
        // Logging an execution while the turn is open also ends it: the turn is written with the
        // outcome "executed", and no separate event line follows.
        f.logger.logExecuted (parse ("[]"));
        const auto id = f.logger.getCurrentTurnId();
        f.advanceSeconds (c.after);
        // This turn comes between the execution and the undo. The undo must still be logged under
        // the id saved above, not under this newer one.
        f.logger.beginTurn ("proxy", "v7", "a later turn keeps the execution");
        f.logger.finishTurn ("text", "hi", {});
        EXPECT_EQ (f.logger.logUndo(), c.logged);
        EXPECT_FALSE (f.logger.logUndo());
        const auto records = f.lines();
        // Two lines are the executed turn and the later text turn; a logged undo adds the third.
        ASSERT_EQ (records.size(), c.logged ? 3u : 2u);
        EXPECT_EQ (records[0]["outcome"].toString(), "executed");
        if (c.logged)
        {
            EXPECT_EQ (records[2]["event"].toString(), "undone");
            EXPECT_EQ (records[2]["turnId"].toString(), id);
            EXPECT_DOUBLE_EQ ((double) records[2]["secondsAfterExecute"], c.after);
        }
    }
}

TEST (TurnLogger, FeedbackEventsCarryTheirTexts)
{
    LoggerFixture f;
    // No turn has been begun: both kinds of feedback are lines of their own and need none. The
    // request takes the turn id it is given, here "abc".
    f.logger.logFeedback ("The tool list lacks tempo.", "Slow down");
    f.logger.logFeedbackRequest ("abc", "It should be slower", "Nothing", "Slow down", true);
    const auto records = f.lines();
    ASSERT_EQ (records.size(), 2u);
    EXPECT_EQ (keysOf (records[0]).joinIntoString (","), "event,turnId,time,text,request");
    EXPECT_EQ (keysOf (records[1]).joinIntoString (","), "event,turnId,time,request,actual,expected,uploaded");
    EXPECT_EQ (records[1]["turnId"].toString(), "abc");
    EXPECT_TRUE ((bool) records[1]["uploaded"]);
}

TEST (TurnLogger, RejectionsMarkTheAttemptAndAreCountedWithTheSwitch)
{
    LoggerFixture f;
    f.logger.beginTurn ("proxy", "v7", "r");
    f.logger.addAttempt (parse ("{}"), "bad", "src");
    // Both rejections fall on the same attempt, and the second one's words are what its record
    // shows in the end. Between them they reach the callback once.
    f.logger.addScriptRejection ("parse", "");
    f.logger.addScriptRejection ("parse", "missing semicolon");
    f.logger.finishTurn ("failed", "e", {});
    // With the switch off the callback is still called, but told so by its last argument: whoever
    // receives it decides what to do with the count.
    f.preferences.setLogUsage (false);
    f.logger.addScriptRejection ("catalog", "unknown member");

    ASSERT_EQ (f.rejections.size(), 2u);
    EXPECT_EQ (f.rejections[0].file, "cvt-script-rejection-counts.json");
    EXPECT_TRUE (f.rejections[0].enabled);
    EXPECT_FALSE (f.rejections[1].enabled);
    const auto attempt = f.lines().at (0)["attempts"][0];
    EXPECT_EQ (attempt["rejectionCategory"].toString(), "parse");
    EXPECT_EQ (attempt["rejectionConstruct"].toString(), "missing semicolon");
}

// Goes through calls that write lines when the switch is on. Counting files and folders alike
// shows that not even an empty log is created.
TEST (TurnLogger, LoggingOffCreatesNothing)
{
    LoggerFixture f;
    f.preferences.setLogUsage (false);
    f.logger.beginTurn ("proxy", "v7", "r");
    f.logger.finishTurn ("executed", {}, {});
    f.logger.logExecuted ({});
    f.logger.logCancelled();
    f.logger.logUndo();
    f.logger.logFeedback ("a", "b");
    f.logger.logFeedbackRequest ("x", "a", "b", "c", false);
    EXPECT_EQ (f.folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST (TurnLogger, RotatesOnlyAboveFiveMebibytes)
{
    // The two sizes on either side of the limit: a log of exactly that size is kept, one byte more
    // is rotated.
    for (const auto size : { TurnLogger::rotateAboveBytes, TurnLogger::rotateAboveBytes + 1 })
    {
        SCOPED_TRACE (size);
        LoggerFixture f;
        const auto older = f.folder / "cvt-usage-log.jsonl.1";
        // The text is 14 characters and a newline, the 15 bytes expected below. The line ending is
        // given so that the size is the same on every platform.
        older.replaceWithText ("old generation\n", false, false, "\n");
        {
            // The inner scope closes the stream, which flushes it, before the logger opens the
            // same file.
            juce::FileOutputStream out (f.log());
            ASSERT_TRUE (out.openedOk());
            juce::MemoryBlock block ((size_t) size, true);
            std::memset (block.getData(), 'x', block.getSize());
            out.write (block.getData(), block.getSize());
        }
        // The size is looked at when a record is written, so one small event is enough to set off
        // the rotation.
        f.logger.logFeedback ("t", "r");
        const auto rotated = size > TurnLogger::rotateAboveBytes;
        // After a rotation the older file is the former log, with its full size, in place of the
        // old generation. The new log holds just the event, far below 1000 bytes.
        EXPECT_EQ (older.getSize(), rotated ? size : (juce::int64) 15);
        EXPECT_EQ (f.log().getSize() < 1000, rotated);
    }
}
