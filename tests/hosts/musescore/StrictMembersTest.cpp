#include "tests/hosts/musescore/TestPlugins.h"

#include <gtest/gtest.h>

namespace
{
using qvhosts::MuseScoreStandIn;

using qvhosts::line;
using qvhosts::StrictRun;

struct Case
{
    const char* body;
    const char* fault; // empty: the run has no error, and its status starts with `status`
    int line = 0;
    const char* status = "";
};

// Runs the case's body and holds the record to its fault, given by the file
// and line that met it, or to no fault and its status.
void expectRun (const Case& c)
{
    SCOPED_TRACE (c.body);
    StrictRun r;
    const auto record = r.run (c.body);
    const auto* errors = record["errors"].getArray();
    ASSERT_NE (errors, nullptr) << line (record);
    if (juce::String (c.fault).isEmpty())
    {
        EXPECT_EQ (errors->size(), 0) << line (record);
        EXPECT_TRUE (record["statusTexts"][1].toString().startsWith (c.status)) << line (record);
        return;
    }
    ASSERT_GE (errors->size(), 1) << line (record);
    EXPECT_EQ (errors->getFirst().toString(), "file://" + r.plugin.getFullPathName() + ":" + juce::String (c.line) + ": " + c.fault) << line (record);
}
} // namespace

// An object of the stand-in refuses a member its type lacks, where MuseScore
// answers undefined and the text goes on with it: the run records the fault
// with the file and line that read it, whether or not the text catches the
// error thrown at it. The members a type has read as before.
TEST (MuseScoreStrictMembers, AnUnknownMemberFailsTheRun)
{
    const Case cases[] = {
        { "        var score = curScore;\n        statusText = String(score.selectoin);", "Score has no member 'selectoin' (MuseScore would answer undefined)", 8 },
        { "        var m = curScore.firstMeasure;\n        try {\n            statusText = String(m.nextMesure);\n        } catch (e) {\n            statusText = \"caught\";\n        }",
          "Measure has no member 'nextMesure' (MuseScore would answer undefined)", 9 },
        { "        var c = curScore.newCursor();\n        c.rewind(0);\n        statusText = String(c.element.notes[0].Pitch);", "Note has no member 'Pitch' (MuseScore would answer undefined)", 9 },
        { "        var score = curScore;\n        var sel = score.selection;\n        var c = score.newCursor();\n        c.rewind(0);\n"
          "        statusText = [score.title, score.nstaves, sel.isRange, sel.startSegment.tick, c.element.notes[0].pitch, String(score), JSON.stringify({ n: score.nstaves })].join(\" \");",
          "", 0, "Small 2 true 1920 60 Score(" },
    };
    for (const auto& c : cases)
        expectRun (c);
}

// A write to a member the object's type lacks used to pass: the text linted
// clean, ran with no error and went on as if it had moved the cursor
// (`cursor.staffIndex = staff` for staffIdx) or retitled the score, which
// MuseScore leaves as they were. Now it fails the run like such a read,
// caught or not; writes to the members a type has, and to the text's own
// objects, go through.
TEST (MuseScoreStrictMembers, AWriteToAMemberTheTypeLacksFailsTheRun)
{
    const Case cases[] = {
        { "        var cursor = curScore.newCursor();\n        cursor.staffIndex = 1;\n        statusText = String(cursor.staffIdx);",
          "Cursor has no member 'staffIndex' to set (MuseScore would change nothing)", 8 },
        { "        var s = curScore;\n        try {\n            s.titel = \"New\";\n        } catch (e) {\n            statusText = \"caught\";\n        }",
          "Score has no member 'titel' to set (MuseScore would change nothing)", 9 },
        { "        var cursor = curScore.newCursor();\n        cursor.staffIdx = 1;\n        cursor.voice = 1;\n        var own = {};\n        own.staffIndex = 2;\n"
          "        statusText = [cursor.track, own.staffIndex].join(\" \");",
          "", 0, "5 2" },
    };
    for (const auto& c : cases)
        expectRun (c);
}

// A call the stand-in refuses is recorded with the file and line that made
// it, whether or not the text catches the error: a method given too few
// arguments used to answer Qt's "Insufficient arguments" into the text and
// leave the record's errors empty, and one given too many, or a text where
// a number is needed, went through as if it were right (Qt drops the extra
// ones and reads the text as 0). Its own refusals, caught, used to vanish
// the same way.
TEST (MuseScoreRefusedCalls, EveryRefusedCallIsRecordedWithItsPlace)
{
    // Each call is made on line 9, inside a try that the text catches.
    const std::pair<const char*, const char*> cases[] = {
        { "cursor.rewindToTick()", "Cursor.rewindToTick(tick) takes 1 argument, given 0" },
        { "cursor.rewindToTick(0, 1)", "Cursor.rewindToTick(tick) takes 1 argument, given more than 1" },
        { "cursor.rewindToTick(\"480\")", "Cursor.rewindToTick(tick): tick must be a number, given the text \"480\"" },
        { "cursor.addNote(60, 1)", "Cursor.addNote(pitch, [addToChord]): addToChord must be true or false, given the number 1" },
        { "cursor.rewindToTick(-1)", "Cursor.rewindToTick: negative tick" },
        { "curScore.selection.selectRange(0, 480)", "Selection.selectRange(startTick, endTick, startStaff, endStaff) takes 4 arguments, given 2" },
        { "cmd(5)", "MuseScore.cmd(name): name must be a text, given the number 5" },
        { "curScore.startCmd(true)", "Score.startCmd() takes 0 arguments, given more than 0" },
    };
    for (const auto& [call, fault] : cases)
    {
        SCOPED_TRACE (call);
        StrictRun r;
        const auto record = r.run (juce::String ("        var cursor = curScore.newCursor();\n        try {\n            ") + call
                                   + ";\n        } catch (e) {\n            statusText = \"caught \" + e.message;\n        }");
        ASSERT_GE (record["errors"].size(), 1) << line (record);
        EXPECT_EQ (record["errors"][0].toString(), "file://" + r.plugin.getFullPathName() + ":9: " + fault) << line (record);
        EXPECT_EQ (record["statusTexts"][1].toString(), juce::String ("caught ") + fault) << line (record);
    }

    // The same methods, called as they are documented, pass.
    expectRun ({ "        var cursor = curScore.newCursor();\n        cursor.rewindToTick(480);\n        curScore.startCmd();\n        cursor.addNote(62, true);\n"
                 "        curScore.endCmd();\n        statusText = cursor.tick + \" \" + cursor.element.notes.length + \" \" + curScore.selection.selectRange(0, 480, 0, 1);",
                 "", 0, "480 2 true" });
}

// qmllint refuses a read of a member a known type lacks, but not a write to
// one: curScore.titel = "New" linted clean and retitled nothing. The lint
// now refuses such a write through curScore, its typed members and the ids
// of the modules' objects, with file, line and column; writes to members the
// types and the text's own declarations have pass.
TEST (MuseScoreStrictMembers, TheLintRefusesAWriteToAMemberTheTypeLacks)
{
    struct LintCase
    {
        const char* body;
        const char* warning; // empty: the text lints clean
    };
    const LintCase cases[] = {
        { "        curScore.titel = \"New\";", "Plugin.qml:9:18: Property \"titel\" not found on type \"Score\", written here" },
        { "        curScore.selection.strtStaff += 1;", "Plugin.qml:9:28: Property \"strtStaff\" not found on type \"Selection\", written here" },
        { "        file.sorce = \"/tmp/x\";", "Plugin.qml:9:14: Property \"sorce\" not found on type \"FileIO\", written here" },
        { "        file.source = \"/tmp/x\";\n        file.count = 2;\n        statusText = curScore.nstaves == 2 ? \"curScore.titel = 1\" : \"\";\n"
          "        var cursor = curScore.newCursor();\n        cursor.staffIdx = 1; // curScore.titel = \"New\"",
          "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.body);
        qvtest::TempFolder folder;
        const auto file = qvhosts::writePlugin (folder.get(), "Plugin",
                                                "import QtQuick 2.0\nimport MuseScore 3.0\nimport FileIO 3.0\n\nMuseScore {\n    property string statusText: \"\"\n"
                                                "    FileIO { id: file; property int count: 0 }\n    onRun: {\n"
                                                    + juce::String (c.body) + "\n        quit();\n    }\n}\n");
        const auto lint = MuseScoreStandIn::lint (file);
        if (juce::String (c.warning).isEmpty())
        {
            EXPECT_TRUE (lint.ok) << lint.output;
            continue;
        }
        EXPECT_FALSE (lint.ok);
        EXPECT_TRUE (lint.warnings.joinIntoString ("\n").contains (c.warning)) << lint.output;
    }
}
