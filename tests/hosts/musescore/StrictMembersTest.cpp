#include "tests/hosts/musescore/TestPlugins.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using qvhosts::MuseScoreStandIn;

juce::String line (const juce::var& v)
{
    return juce::JSON::toString (v, true);
}

struct StrictRun
{
    // Runs a text whose onRun holds `body` on the small score.
    juce::var run (const juce::String& body)
    {
        plugin = qvhosts::writePlugin (folder.get(), "Plugin",
                                       "import QtQuick 2.0\nimport MuseScore 3.0\n\nMuseScore {\n    property string statusText: \"\"\n"
                                       "    onRun: { try {\n" + body + "\n    } finally { quit(); } }\n}\n");
        MuseScoreStandIn::RunOptions options;
        options.score = qvhosts::smallScore();
        return host.run (plugin, options);
    }

    qvtest::TempFolder folder;
    MuseScoreStandIn host { folder / "host" };
    juce::File plugin;
};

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
