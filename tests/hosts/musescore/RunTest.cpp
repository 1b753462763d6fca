#include "tests/hosts/musescore/TestPlugins.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using qvhosts::MuseScoreStandIn;

// The last status text a plug-in set, read as JSON: how the texts below
// report what they saw.
juce::var lastStatus (const juce::var& record)
{
    // A record without a statusTexts array, or with an empty one, gives a void var. Its size is 0
    // and its members are void, so the checks that follow fail with a message instead of reading
    // through a null pointer.
    const auto* texts = record["statusTexts"].getArray();
    return texts == nullptr || texts->isEmpty() ? juce::var() : juce::JSON::parse (texts->getLast().toString());
}

// Both sides of a comparison pass through this formatter, so spacing in the expected text does not
// matter. The order of an object's keys does, since JUCE writes them in the order they were added:
// expected objects must list their keys as the record does.
juce::String dump (const juce::var& v)
{
    return juce::JSON::toString (v, true);
}

// Expected JSON in the same one-line form.
juce::String json (const char* text)
{
    return dump (juce::JSON::parse (text));
}

// Each attempt's error message, as a text reported them, holds its expected part.
void expectRefusals (const juce::var& record, std::initializer_list<const char*> expected)
{
    const auto refused = lastStatus (record);
    // The count is checked before anything is indexed. ASSERT_EQ returns from this helper only, so
    // the calling test goes on to its later checks. An attempt that was not refused reports an
    // empty string, which keeps the count right and then fails at its own index below.
    ASSERT_EQ (refused.size(), static_cast<int> (expected.size())) << dump (record);
    int i = 0;
    for (const auto* part : expected)
    {
        EXPECT_TRUE (refused[i].toString().contains (part)) << i << ": " << refused[i].toString().toStdString();
        ++i;
    }
}

struct PluginRun
{
    // Callers pass the options as a braced list in member order: the score comes first, then the
    // time limit.
    juce::var run (const juce::String& text, MuseScoreStandIn::RunOptions options = {})
    {
        return host.run (qvhosts::writePlugin (folder.get(), "Plugin", text), options);
    }

    // Must stay declared before host, whose initializer builds a path from it. Members are
    // destroyed in reverse order, so the host also goes before its folder.
    qvtest::TempFolder folder;
    MuseScoreStandIn host { folder / "host" };
};

TEST (MuseScoreRun, FileIoReadsWritesAndTimesRealFiles)
{
    PluginRun r;
    const auto dir = r.folder / "files";
    dir.createDirectory();
    const auto old = dir.getChildFile ("old.txt");
    old.replaceWithText ("before");
    // The file is backdated by years because modifiedTime() counts whole seconds: a rewrite within
    // the same second as the creation would not show as later. JUCE counts months from 0, so this
    // is 1 January 2001.
    old.setLastModificationTime (juce::Time (2001, 0, 1, 0, 0));

    const auto record = r.run (R"(import QtQuick 2.0
import MuseScore 3.0
import FileIO 3.0

MuseScore {
    property string statusText: ""
    FileIO { id: file }
    onRun: {
        var dir = ")" + dir.getFullPathName() + R"(";
        var seen = {};
        file.source = dir + "/missing.txt";
        seen.missing = [file.exists(), file.read(), file.modifiedTime(), file.remove()];
        file.source = dir + "/new.txt";
        seen.written = file.write("h\u00e9llo\nw\u00f6rld");
        seen.readBack = file.read();
        file.source = dir + "/old.txt";
        var before = file.modifiedTime();
        file.write("after");
        seen.rewriteIsLater = file.modifiedTime() > before;
        seen.before = before;
        seen.removed = [file.remove(), file.exists()];
        seen.temp = file.tempPath();
        statusText = JSON.stringify(seen);
        quit();
        file.source = "relative.txt";
        file.read();
    }
}
)");

    const auto seen = lastStatus (record);
    // A missing file is no error: exists() and remove() answer false, read() an empty string and
    // modifiedTime() 0.
    EXPECT_EQ (dump (seen["missing"]), json (R"([false, "", 0, false])"));
    EXPECT_TRUE (seen["written"]);
    EXPECT_EQ (seen["readBack"].toString(), juce::String::fromUTF8 ("h\xc3\xa9llo\nw\xc3\xb6rld"));
    EXPECT_EQ (dir.getChildFile ("new.txt").loadFileAsString(), seen["readBack"].toString());
    // The plug-in sees seconds since the epoch while JUCE keeps milliseconds, hence the division.
    EXPECT_EQ (static_cast<juce::int64> (seen["before"]), juce::Time (2001, 0, 1, 0, 0).toMilliseconds() / 1000);
    EXPECT_TRUE (seen["rewriteIsLater"]);
    EXPECT_EQ (dump (seen["removed"]), json ("[true, false]"));
    EXPECT_FALSE (old.exists());
    EXPECT_EQ (seen["temp"].toString(), r.host.getTempFolder().getFullPathName());

    auto path = [&] (const char* name) { return dir.getChildFile (name).getFullPathName(); };
    // Only operations that took effect are listed, in the order they happened. The read and the
    // removal tried on missing.txt appear in none of the lists, and neither does the refused
    // relative path.
    EXPECT_EQ (dump (record["filesWritten"]), dump (qvhosts::textList ({ path ("new.txt"), path ("old.txt") })));
    EXPECT_EQ (dump (record["filesRead"]), dump (qvhosts::textList ({ path ("new.txt") })));
    EXPECT_EQ (dump (record["filesRemoved"]), dump (qvhosts::textList ({ path ("old.txt") })));

    // A relative path is refused where the plug-in used it.
    EXPECT_TRUE (dump (record["errors"]).contains ("Plugin.qml:26")) << dump (record);
    EXPECT_TRUE (dump (record["errors"]).contains ("not an absolute local path")) << dump (record);
    // The quit came first, so the uncaught refusal after it is recorded as an error but does not
    // change how the run ended.
    EXPECT_EQ (record["end"].toString(), "quit");
}

TEST (MuseScoreRun, CommandStringsAreSplitAsQtSplitsThemAndRecorded)
{
    PluginRun r;
    const auto record = r.run (R"(import QtQuick 2.0
import MuseScore 3.0

MuseScore {
    QProcess { id: process }
    onRun: {
        process.start("/opt/kit/run a b");
        process.start("\"/opt/my kit/run\"   --comm-dir \"/x y/temp\" ");
        process.start("\"/opt/ki\"\"\"t/run\" \"\"\"quoted\"\"\"");
        quit();
        process.start("   ");
    }
}
)");

    // The list is compared whole, so it also proves that the blank command, given last, left no
    // entry. In the third command a run of three quotes stands for one literal quote:
    // "/opt/ki"""t/run" becomes /opt/ki"t/run, and """quoted""" keeps a quote at each end.
    // Repeated and trailing spaces in the second make no empty arguments.
    const auto processes = dump (record["processes"]);
    EXPECT_EQ (processes, json (R"([
        { "arguments": ["a", "b"], "command": "/opt/kit/run a b", "failed": true, "program": "/opt/kit/run", "started": false },
        { "arguments": ["--comm-dir", "/x y/temp"], "command": "\"/opt/my kit/run\"   --comm-dir \"/x y/temp\" ",
          "failed": true, "program": "/opt/my kit/run", "started": false },
        { "arguments": ["\"quoted\""], "command": "\"/opt/ki\"\"\"t/run\" \"\"\"quoted\"\"\"",
          "failed": true, "program": "/opt/ki\"t/run", "started": false } ])"));
    EXPECT_TRUE (dump (record["errors"]).contains ("Plugin.qml:11")) << dump (record);
}

TEST (MuseScoreRun, TheScoreIsReadThroughACursorAndChangedInOneUndoableStep)
{
    PluginRun r;
    // The order of the edits matters. The delete makes room before the new notes go in, and both
    // notes of pitch 67 must exist before "tie" can join the selected one to the next.
    // setDuration(1, 2) is called once and still holds after rewindToTick(2880), so the last note
    // is 960 ticks long too.
    const auto record = r.run (R"(import QtQuick 2.0
import MuseScore 3.0

MuseScore {
    property string statusText: ""
    function walk(staff, voice) {
        var cursor = curScore.newCursor();
        cursor.staffIdx = staff;
        cursor.voice = voice;
        cursor.rewind(Cursor.SCORE_START);
        var seen = [];
        while (cursor.segment) {
            var chord = cursor.element;
            if (chord) {
                for (var i = 0; i < chord.notes.length; ++i) {
                    var note = chord.notes[i];
                    seen.push([chord.tick, chord.duration.ticks, note.pitch, chord.noteType,
                               note.tieForward !== null]);
                }
            }
            cursor.next();
        }
        return seen;
    }
    onRun: {
        var seen = { before: walk(0, 0), otherVoice: walk(1, 1) };
        var sel = curScore.selection;
        seen.selection = [sel.isRange, sel.startSegment.tick, sel.endSegment.tick, sel.startStaff, sel.endStaff];
        seen.bars = [];
        for (var bar = curScore.firstMeasure; bar; bar = bar.nextMeasure)
            seen.bars.push([bar.tick, bar.ticks, bar.timesigNominal.numerator + "/" + bar.timesigNominal.denominator,
                            bar.timesigActual.ticks]);
        seen.names = [curScore.staves[0].part.longName, curScore.staves[1].part.partName];

        curScore.startCmd();
        sel.selectRange(1920, 3840, 0, 1);
        cmd("delete");
        var cursor = curScore.newCursor();
        cursor.track = 0;
        cursor.rewindToTick(1920);
        cursor.setDuration(1, 2);
        cursor.addNote(67);
        cursor.addNote(71, true);
        var first = cursor.element.notes[0];
        cursor.rewindToTick(2880);
        cursor.addNote(67);
        sel.select(first);
        cmd("tie");
        curScore.endCmd();
        seen.after = walk(0, 0);
        statusText = JSON.stringify(seen);
        quit();
    }
}
)", { qvhosts::smallScore() });

    ASSERT_EQ (record["end"].toString(), "quit") << dump (record);
    EXPECT_EQ (record["errors"].size(), 0) << dump (record);
    const auto seen = lastStatus (record);
    // walk() adds one entry per note, so the chord of 64 and 67 at tick 960 gives two. The entry
    // with noteType 1 shares that tick but is an element of its own and comes first.
    EXPECT_EQ (dump (seen["before"]), json (R"([[0, 480, 60, 0, true], [480, 480, 60, 0, false],
        [960, 120, 62, 1, false], [960, 960, 64, 0, false], [960, 960, 67, 0, false], [1920, 1920, 65, 0, false]])"));
    EXPECT_EQ (dump (seen["otherVoice"]), json ("[[1920, 480, 50, 0, false]]"));
    // The end staff is exclusive: 0 to 1 covers staff 0 alone, which is why the same range,
    // selected again for the delete, leaves the chord on staff 1 in place.
    EXPECT_EQ (dump (seen["selection"]), json ("[true, 1920, 3840, 0, 1]"));
    // The last bar is shorter than its nominal 4/4, 1440 ticks instead of 1920, so the score ends
    // at 3840 + 1440 = 5280.
    EXPECT_EQ (dump (seen["bars"]), json (R"([[0, 1920, "4/4", 1920], [1920, 1920, "4/4", 1920], [3840, 1440, "4/4", 1440]])"));
    EXPECT_EQ (dump (seen["names"]), json (R"(["Flute 1", "Oboe"])"));
    EXPECT_EQ (dump (seen["after"]), json (R"([[0, 480, 60, 0, true], [480, 480, 60, 0, false],
        [960, 120, 62, 1, false], [960, 960, 64, 0, false], [960, 960, 67, 0, false],
        [1920, 960, 67, 0, true], [1920, 960, 71, 0, false], [2880, 960, 67, 0, false]])"));

    // One undoable step for the delete, three notes and the tie; the other
    // staff kept its chord, and the record's score says the same.
    EXPECT_EQ (dump (record["steps"]), json (R"([{"changes": 5}])"));
    const auto chords = record["score"]["chords"];
    // Here a chord counts once however many notes it has: six on staff 0, then the one on staff 1.
    // The order is by staff first and tick second, so index 4 is the new chord at 1920 and index 6
    // the untouched one.
    ASSERT_EQ (chords.size(), 7) << dump (record["score"]);
    EXPECT_EQ (dump (chords[4]), json (R"({"notes": [{"pitch": 67, "tie": true}, {"pitch": 71, "tie": false}], "staff": 0, "tick": 1920, "ticks": 960, "voice": 0})"));
    EXPECT_EQ (dump (chords[6]), json (R"({"notes": [{"pitch": 50, "tie": false}], "staff": 1, "tick": 1920, "ticks": 480, "voice": 1})"));
}

TEST (MuseScoreRun, PicturesJoinTheScoreOnAChordOrAtTheCursorInsideAStep)
{
    PluginRun r;
    // The second attempt opens a step before its add is refused at tick 5280, the end of the
    // score. That step stays open and carries the third attempt and all the later adds up to
    // endCmd(), so the first attempt, which needs no open step, has to run before it.
    const auto record = r.run (R"(import QtQuick 2.0
import MuseScore 3.0

MuseScore {
    property string statusText: ""
    onRun: {
        var refused = [];
        var atCursor = newElement(Element.IMAGE);
        var attempts = [
            function() { curScore.newCursor().add(atCursor); },
            function() { curScore.startCmd(); var c = curScore.newCursor(); c.rewindToTick(5280); c.add(atCursor); },
            function() { curScore.newCursor().add(newElement(Element.TIE)); }
        ];
        for (var i = 0; i < attempts.length; ++i) {
            try { attempts[i](); refused.push(""); } catch (e) { refused.push(e.message); }
        }
        var cursor = curScore.newCursor();
        cursor.rewindToTick(240);
        atCursor.path = "/charts/a.svg";
        cursor.add(atCursor);
        atCursor.imageWidth = 2.5;
        try { curScore.newCursor().element.add(atCursor); refused.push(""); } catch (e) { refused.push(e.message); }
        var onChord = newElement(Element.IMAGE);
        onChord.path = "/charts/b.svg";
        onChord.imageHeight = 8;
        cursor.staffIdx = 1;
        cursor.voice = 1;
        cursor.rewindToTick(1920);
        cursor.element.add(onChord);
        curScore.endCmd();
        statusText = JSON.stringify(refused);
        quit();
    }
}
)", { qvhosts::smallScore() });

    ASSERT_EQ (record["end"].toString(), "quit") << dump (record);
    expectRefusals (record, { "outside startCmd()/endCmd()", "end of the score", "only a new image", "already in the score" });
    // Caught or not, each refusal is an error of the run, at the line that made it.
    const auto place = "file://" + r.folder.get().getChildFile ("Plugin.qml").getFullPathName() + ":";
    ASSERT_EQ (record["errors"].size(), 4) << dump (record);
    // The first three are the attempts themselves, not the loop that calls them; the last is the
    // second add of a picture already placed.
    const int lines[] = { 10, 11, 12, 22 };
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (record["errors"][i].toString().startsWith (place + juce::String (lines[i]) + ": ")) << dump (record);

    // A picture keeps what was set on it after it was placed; one placed
    // between chords stands where the cursor stood.
    EXPECT_EQ (dump (record["score"]["images"]), json (R"([
        { "imageHeight": 0, "imageWidth": 2.5, "path": "/charts/a.svg", "staff": 0, "tick": 240, "voice": 0 },
        { "imageHeight": 8, "imageWidth": 0, "path": "/charts/b.svg", "staff": 1, "tick": 1920, "voice": 1 } ])"));
    // Only the two adds count as changes. Setting imageWidth on a picture after it was placed adds
    // none.
    EXPECT_EQ (dump (record["steps"]), json (R"([{"changes": 2}])"));

    // The score file carries pictures in, as the record gives them out.
    EXPECT_EQ (dump (r.run ("import MuseScore 3.0\nMuseScore { onRun: quit() }", { juce::JSON::parse (dump (record["score"])) })["score"]["images"]),
               dump (record["score"]["images"]));
}

TEST (MuseScoreRun, WhatTheStandInDoesNotKnowIsRefusedAndChangesNothing)
{
    PluginRun r;
    // The attempts depend on their order: the first and third need no step to be open, and the
    // fourth opens one that lasts until the endCmd() after the loop. The values sit at or past a
    // limit: a half note at 1440 would end at 1440 + 960 = 2400, beyond the bar line at 1920; 128
    // is one above the highest pitch; and staff 2 is one past the last of two staves.
    const auto record = r.run (R"(import QtQuick 2.0
import MuseScore 3.0

MuseScore {
    property string statusText: ""
    onRun: {
        var refused = [];
        var attempts = [
            function() { curScore.newCursor().addNote(60); },
            function() { cmd("undo"); },
            function() { curScore.endCmd(); },
            function() { curScore.startCmd(); var c = curScore.newCursor(); c.rewindToTick(1440); c.setDuration(1, 2); c.addNote(60); },
            function() { var c = curScore.newCursor(); c.rewindToTick(480); c.addNote(128); },
            function() { curScore.selection.clear(); cmd("tie"); },
            function() { curScore.newCursor().staffIdx = 2; }
        ];
        for (var i = 0; i < attempts.length; ++i) {
            try { attempts[i](); refused.push(""); } catch (e) { refused.push(e.message); }
        }
        curScore.endCmd();
        statusText = JSON.stringify(refused);
        quit();
        curScore.newCursor().setDuration(0, 4);
    }
}
)", { qvhosts::smallScore() });

    expectRefusals (record, { "outside startCmd()/endCmd()", "'undo' is not modelled", "no step is open",
                              "crosses the bar line at 1920", "outside 0..127", "no note is selected", "no staff 2" });

    // An uncaught refusal names the file and line, and no change made a step.
    EXPECT_TRUE (dump (record["errors"]).contains ("Plugin.qml:23")) << dump (record);
    // A step that was opened and closed is recorded even when everything in it was refused, with a
    // count of 0.
    EXPECT_EQ (dump (record["steps"]), json (R"([{"changes": 0}])"));
    // The untouched score is taken from a second run whose plug-in does nothing but quit, so both
    // sides have the form the record gives them.
    EXPECT_EQ (dump (record["score"]["chords"]), dump (r.run ("import MuseScore 3.0\nMuseScore { onRun: quit() }", { qvhosts::smallScore() })["score"]["chords"]));
    EXPECT_EQ (record["end"].toString(), "quit");
}

TEST (MuseScoreRun, CopiesShareTheTemporaryFolderAndEndWhenStoppedOrAtTheirTimeLimit)
{
    PluginRun r;
    // The text never quits, so a copy ends only from outside. The random part of the name keeps
    // the two copies from writing the same file, which the count of two below relies on.
    const auto plugin = qvhosts::writePlugin (r.folder.get(), "Waiting", R"(import QtQuick 2.0
import MuseScore 3.0
import FileIO 3.0

MuseScore {
    FileIO { id: file }
    onRun: {
        file.source = file.tempPath() + "/copy-" + Math.random().toString(36).substring(2);
        file.write("here");
    }
}
)");
    auto first = r.host.start (plugin, { {}, MuseScoreStandIn::RunOptions::untilStopped });
    auto second = r.host.start (plugin, { {}, MuseScoreStandIn::RunOptions::untilStopped });
    // Both copies must have written before either is stopped, or a stop could come ahead of the
    // write and leave filesWritten empty.
    EXPECT_TRUE (qvtest::runUntil ([&] { return r.host.getTempFolder().getNumberOfChildFiles (juce::File::findFiles, "copy-*") == 2; }, 20000));
    first->stop();
    second->stop();
    EXPECT_EQ (first->wait()["end"].toString(), "stopped");
    EXPECT_EQ (second->wait()["end"].toString(), "stopped");
    // The folder is shared but the record is not: each copy lists only its own file. wait() can be
    // asked again and still gives the record.
    EXPECT_EQ (first->wait()["filesWritten"].size(), 1);

    // Left alone, a copy that never quits ends at its time limit.
    EXPECT_EQ (r.host.run (plugin, { {}, 500 })["end"].toString(), "timeLimit");
}

TEST (MuseScoreRun, RunsThatCannotBeginSayWhy)
{
    PluginRun r;
    // The score has a single staff, so a chord on staff 3 has nowhere to go, and the run ends
    // before the plug-in's quit() could decide the outcome.
    const auto record = r.run ("import MuseScore 3.0\nMuseScore { onRun: quit() }",
                               { juce::JSON::parse (R"({"staves": [{}], "chords": [{"staff": 3, "notes": []}]})") });
    EXPECT_EQ (record["end"].toString(), "badScore");
    EXPECT_TRUE (dump (record["errors"]).contains ("staff 3")) << dump (record);

    // A text the runtime cannot load writes no record; what it printed names the line.
    const auto broken = r.run ("import MuseScore 3.0\nMuseScore {\n    onRun: { var x = ; }\n}\n");
    EXPECT_EQ (broken["end"].toString(), "noRecord");
    EXPECT_TRUE (broken["output"].toString().contains ("Plugin.qml:3")) << dump (broken);
}
} // namespace
