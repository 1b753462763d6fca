#include "tests/hosts/musescore/TestPlugins.h"

#include <gtest/gtest.h>

namespace
{
using qvhosts::line;
using qvhosts::StrictRun;
} // namespace

// Every refusal of a run reaches the record with the text's file and line,
// caught or not. A write to a property MuseScore keeps read-only used to be
// Qt's own TypeError, recorded only when nothing caught it; and a call whose
// arguments were undefined (a kind MuseScore lacks, Element.TIES) reached
// the method as one of none and was refused as "given 0".
TEST (MuseScoreRefusals, EveryRefusalIsRecordedWithItsPlaceAndEveryWrittenArgumentCounts)
{
    const std::pair<const char*, const char*> cases[] = {
        { "cursor.tick = 0", "Cursor.tick is read-only: MuseScore refuses to set it" },
        { "curScore.title = \"New\"", "Score.title is read-only: MuseScore refuses to set it" },
        { "curScore.firstMeasure.timesigActual.numerator = 3", "Fraction.numerator is read-only: MuseScore refuses to set it" },
        { "newElement(Element.TIES)", "MuseScore.newElement(type): type must be a number, given undefined" },
        { "cursor.rewindToTick(undefined)", "Cursor.rewindToTick(tick): tick must be a number, given undefined" },
        { "cursor.addNote(60, undefined)", "Cursor.addNote(pitch, [addToChord]): addToChord must be true or false, given undefined" },
        { "newElement(Element.TIE, undefined)", "MuseScore.newElement(type) takes 1 argument, given more than 1" },
        { "curScore.selection.selectRange(0, 480, undefined)", "Selection.selectRange(startTick, endTick, startStaff, endStaff) takes 4 arguments, given 3" },
    };
    for (const auto& [statement, fault] : cases)
    {
        SCOPED_TRACE (statement);
        // The statement stands on line 9, inside a try that the text catches.
        StrictRun r;
        const auto record = r.run (juce::String ("        var cursor = curScore.newCursor();\n        try {\n            ") + statement
                                   + ";\n        } catch (e) {\n            statusText = \"caught \" + e.message;\n        }");
        ASSERT_EQ (record["errors"].size(), 1) << line (record);
        EXPECT_EQ (record["errors"][0].toString(), "file://" + r.plugin.getFullPathName() + ":9: " + fault) << line (record);
        EXPECT_EQ (record["statusTexts"][1].toString(), juce::String ("caught ") + fault) << line (record);
    }

    // The writable members and the calls as documented still pass.
    StrictRun r;
    const auto record = r.run ("        var cursor = curScore.newCursor();\n        cursor.staffIdx = 1;\n        cursor.rewindToTick(480);\n"
                               "        statusText = cursor.staffIdx + \" \" + cursor.tick + \" \" + (newElement(Element.TIE) !== null);");
    EXPECT_EQ (record["errors"].size(), 0) << line (record);
    EXPECT_EQ (record["statusTexts"][1].toString(), "1 480 true") << line (record);
}

// The lint sees the properties MuseScore keeps read-only as the run does:
// a write through curScore is refused with its file, line and column.
TEST (MuseScoreRefusals, TheLintRefusesAWriteToAReadOnlyProperty)
{
    qvtest::TempFolder folder;
    qvhosts::MuseScoreStandIn host { folder / "host" };
    const auto plugin = qvhosts::writePlugin (folder.get(), "Plugin",
                                              "import QtQuick 2.0\nimport MuseScore 3.0\n\nMuseScore {\n    onRun: {\n        curScore.title = \"New\";\n        quit();\n    }\n}\n");
    const auto lint = host.lint (plugin);
    EXPECT_FALSE (lint.ok) << lint.output;
    ASSERT_EQ (lint.warnings.size(), 1) << lint.output;
    EXPECT_EQ (lint.warnings[0], "Warning: " + plugin.getFullPathName() + ":6:18: Property \"title\" of type \"Score\" is read-only, written here (MuseScore refuses the write)");
}
