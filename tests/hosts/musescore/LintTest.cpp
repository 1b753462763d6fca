#include "tests/hosts/musescore/TestPlugins.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using qvhosts::MuseScoreStandIn;

struct LintCase
{
    // Serves as plug-in file name, as part of the expected warning and as the test's name, so it
    // must be unique and keep to letters and digits.
    const char* name;
    const char* text;
    int badLine; // 0: the text lints clean and runs to quit() without an error
};

// Every member the modules model, used once; then the three ways a text fails.
const LintCase cases[] = {
    { "Header", R"(import QtQuick 2.0
import MuseScore 3.0

MuseScore {
    version: "1.0"
    title: "Header"
    description: "Every header property."
    menuPath: "Plugins.Header"
    categoryCode: "composing-arranging-tools"
    thumbnailName: "thumbnail.png"
    requiresScore: false
    onRun: quit()
}
)", 0 },
    { "Files", R"(import QtQuick 2.0
import MuseScore 3.0
import FileIO 3.0

MuseScore {
    FileIO { id: file }
    onRun: {
        file.source = file.tempPath() + "/lint.txt";
        var ok = file.write("x") && file.exists() && file.read() === "x" && file.modifiedTime() > 0 && file.remove();
        if (!ok)
            console.log("file calls failed");
        quit();
    }
}
)", 0 },
    { "Commands", R"(import QtQuick 2.0
import MuseScore 3.0

MuseScore {
    QProcess { id: helper }
    onRun: {
        helper.start("/bin/true a");
        var made = newElement(Element.TIE);
        curScore.selection.select(curScore.newCursor().element.notes[0]);
        cmd("tie");
        quit();
    }
}
)", 0 },
    { "Score", R"(import QtQuick 2.0
import MuseScore 3.0

MuseScore {
    onRun: {
        var score = curScore;
        var seen = [score.title, score.scoreName, score.nstaves, score.ntracks, division,
                    score.staves[0].part.partName, score.staves[0].part.longName];
        var bar = score.firstMeasure.nextMeasure;
        seen.push(bar.tick, bar.ticks, bar.prevMeasure.tick, bar.timesigNominal.numerator,
                  bar.timesigNominal.denominator, bar.timesigActual.ticks, score.lastMeasure.tick);
        var sel = score.selection;
        seen.push(sel.isRange, sel.startSegment.tick, sel.endSegment.tick, sel.startStaff, sel.endStaff,
                  sel.elements.length);
        var cursor = score.newCursor();
        cursor.track = 0;
        cursor.staffIdx = 0;
        cursor.voice = 0;
        cursor.rewind(Cursor.SCORE_START);
        var chord = cursor.element;
        var note = chord.notes[0];
        seen.push(cursor.tick, cursor.segment.tick, chord.track, chord.staffIdx, chord.voice, chord.tick,
                  chord.noteType, chord.duration.ticks, chord.actualDuration.ticks, note.pitch,
                  note.tieForward.startNote.pitch, note.tieForward.endNote.pitch, note.tieBack);
        cursor.next();
        cursor.rewindToTick(1920);
        score.startCmd();
        cursor.setDuration(1, 4);
        cursor.addNote(70);
        cursor.addNote(74, true);
        sel.selectRange(3840, 5280, 0, 2);
        cmd("delete");
        sel.clear();
        score.endCmd();
        quit();
    }
}
)", 0 },
    { "SyntaxError", R"(import QtQuick 2.0
import MuseScore 3.0

MuseScore {
    onRun: { var x = ; }
}
)", 5 },
    { "UnknownImport", R"(import QtQuick 2.0
import MuseScore 3.0
import Notation 1.0

MuseScore {
    onRun: quit()
}
)", 3 },
    { "MemberNotModelled", R"(import QtQuick 2.0
import MuseScore 3.0

MuseScore {
    onRun: {
        var n = curScore.nmeasures;
        quit();
    }
}
)", 6 },
    { "ProcessMemberNotModelled", R"(import QtQuick 2.0
import MuseScore 3.0

MuseScore {
    QProcess { id: kit }
    onRun: {
        kit.startDetached("/bin/true");
        quit();
    }
}
)", 7 },
};

// Empty, because TEST_P only needs a named class that carries the parameter type.
class QmlLint : public ::testing::TestWithParam<LintCase>
{
};

TEST_P (QmlLint, ModelledMembersPassAndEveryFaultNamesFileAndLine)
{
    const auto& c = GetParam();
    qvtest::TempFolder folder;
    const auto file = qvhosts::writePlugin (folder.get(), c.name, c.text);
    const auto lint = MuseScoreStandIn::lint (file);

    if (c.badLine == 0)
    {
        EXPECT_TRUE (lint.ok) << lint.output;
        MuseScoreStandIn host (folder / "host");
        // Commands and Score read notes through curScore, so the clean texts all run with a score,
        // though Header and Files do not use it.
        const auto record = host.run (file, { qvhosts::smallScore() });
        EXPECT_EQ (record["end"].toString(), "quit") << juce::JSON::toString (record);
        // A missing property also has size 0, so it is the check of "end" above that catches a run
        // which left no record.
        EXPECT_EQ (record["errors"].size(), 0) << juce::JSON::toString (record);
    }
    else
    {
        EXPECT_FALSE (lint.ok);
        const auto place = juce::String (c.name) + ".qml:" + juce::String (c.badLine) + ":";
        EXPECT_TRUE (lint.warnings.joinIntoString ("\n").contains (place)) << place << "\n" << lint.output;
    }
}

// Names each test after its case, where gtest would otherwise number them.
INSTANTIATE_TEST_SUITE_P (Texts, QmlLint, ::testing::ValuesIn (cases),
                          [] (const auto& test) { return std::string (test.param.name); });
} // namespace
