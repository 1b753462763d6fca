#include "tests/hosts/musescore/TestPlugins.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A score of a clarinet in B-flat beside a violin, in E-flat major and then
// in A-flat major from bar 2, as MuseScore gives plug-ins their keys and
// spellings: the cursor's key as each staff shows it, each note's spelling
// at concert pitch and as written.
TEST (MuseScoreKeys, TheCursorAndTheNotesGiveKeysAndSpellingsAsTheStaffShowsThem)
{
    qvtest::TempFolder folder;
    qvhosts::MuseScoreStandIn host { folder / "host" };
    const auto score = juce::JSON::parse (R"({"division": 480,
        "staves": [{"partName": "Clarinet in Bb", "transposeChromatic": -2, "transposeDiatonic": -1, "keySigs": [{"tick": 0, "key": -3}, {"tick": 1920, "key": -4}]},
                   {"partName": "Violin", "keySigs": [{"tick": 0, "key": -3}, {"tick": 1920, "key": -4}]}],
        "bars": [{"tick": 0, "ticks": 1920}, {"tick": 1920, "ticks": 1920}],
        "chords": [{"staff": 0, "voice": 0, "tick": 0, "ticks": 480, "notes": [{"pitch": 63, "tpc": 11}]},
                   {"staff": 1, "voice": 0, "tick": 1920, "ticks": 480, "notes": [{"pitch": 68, "tpc": 10}]}]})");
    const auto text = juce::String (R"(import QtQuick 2.0
import MuseScore 3.0
MuseScore {
    property string statusText: ""
    onRun: {
        var seen = [];
        for (var staff = 0; staff < 2; ++staff) {
            var cursor = curScore.newCursor();
            cursor.staffIdx = staff;
            cursor.rewind(Cursor.SCORE_START);
            var keys = [cursor.keySignature];
            cursor.rewindToTick(1920);
            keys.push(cursor.keySignature);
            seen.push(keys);
        }
        var cursor = curScore.newCursor();
        cursor.rewind(Cursor.SCORE_START);
        var note = cursor.element.notes[0];
        seen.push([note.pitch, note.tpc1, note.tpc2]);
        cursor.staffIdx = 1;
        cursor.rewindToTick(1920);
        note = cursor.element.notes[0];
        seen.push([note.pitch, note.tpc1, note.tpc2]);
        statusText = JSON.stringify(seen);
        quit();
    }
}
)");
    qvhosts::MuseScoreStandIn::RunOptions options;
    options.score = score;
    const auto record = host.run (qvhosts::writePlugin (folder.get(), "Keys", text), options);
    const auto* texts = record["statusTexts"].getArray();
    ASSERT_TRUE (texts != nullptr && ! texts->isEmpty()) << juce::JSON::toString (record);
    // The clarinet shows E-flat major as F major (-1), A-flat as B-flat (-2);
    // its concert E-flat (11) is written F (13); the violin's A-flat (10) stays.
    EXPECT_EQ (texts->getLast().toString(), "[[-1,-2],[-3,-4],[63,11,13],[68,10,10]]");
    EXPECT_EQ (juce::JSON::toString (record["errors"]), "[]");
}
} // namespace
