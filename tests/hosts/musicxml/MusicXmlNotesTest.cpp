// Every note of every real score as the converter brings it into the
// stand-in's score, against the same file read note by note by
// notes_musicxml.py (python3's xml.etree, knowing nothing of the
// converter): its staff, bar, onset, value, pitch and the tuplets it lies
// in. Besides the shared scores, two made here hold what they did not:
// chords begun on the lower staff with notes on the upper one, and tuplets
// inside tuplets numbered either way, with sides counted in other values.

#include "tests/hosts/manuscript/FakeScoreJson.h"
#include "tests/hosts/musicxml/MusicXmlScore.h"
#include "tests/hosts/musicxml/RealScores.h"
#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using Entry = juce::String; // one note as the script prints it: [staff, bar, onset, value, pitch, tuplets]

std::multiset<Entry> notesOf (const manuscript::FakeScore& score)
{
    std::multiset<Entry> notes;
    for (const auto& staff : score.staves)
        for (const auto& bar : staff->bars)
            for (const auto& nr : bar->noteRests)
            {
                juce::Array<juce::var> tuplets;
                for (auto t = nr->tuplet; t != nullptr; t = t->parent)
                    tuplets.insert (0, juce::Array<juce::var> { t->left, t->right, t->unit });
                for (const auto& n : nr->notes)
                    notes.insert (juce::JSON::toString (juce::Array<juce::var> { staff->staffNum, bar->number, nr->position, nr->duration, n->pitch, tuplets }, true));
            }
    return notes;
}

juce::StringArray differences (const std::multiset<Entry>& got, const std::multiset<Entry>& expected)
{
    juce::StringArray lines;
    std::vector<Entry> missing, extra;
    std::set_difference (expected.begin(), expected.end(), got.begin(), got.end(), std::back_inserter (missing));
    std::set_difference (got.begin(), got.end(), expected.begin(), expected.end(), std::back_inserter (extra));
    for (size_t i = 0; i < missing.size() && i < 8; ++i)
        lines.add ("missing " + missing[i]);
    for (size_t i = 0; i < extra.size() && i < 8; ++i)
        lines.add ("not in the file " + extra[i]);
    if (missing.size() + extra.size() > 16)
        lines.add (juce::String ((int) (missing.size() + extra.size())) + " in all");
    return lines;
}
} // namespace

// Chords that begin on staff 2 with notes on staff 1 all stood at beat 1 of
// staff 1 (aloha_oe lost 5 of its 463 notes); sixteenths under a 5:2 tuplet
// inside a 3:2 one carried the value of eighths, five sixteenths in the time
// of two eighths became 5:2 in sixteenths, a G4 eighth under 3:2 got the
// value 107, and tuplets nested as their numbers ran, inverted.
TEST (MusicXmlNotes, EveryNoteKeepsItsStaffOnsetValueAndTupletsAsTheFileHasThem)
{
    juce::Array<juce::File> files;
    for (const auto& name : musicxml::RealScores::names())
        files.add (musicxml::RealScores::folder().getChildFile (name));
    const auto made = juce::File (QV_MUSICXML_DIR).getChildFile ("fixtures");
    for (const auto* name : { "cross-staff-chords.xml", "nested-tuplets.xml" })
        files.add (made.getChildFile (name));

    juce::StringArray command { "/usr/bin/python3", juce::File (QV_MUSICXML_DIR).getChildFile ("notes_musicxml.py").getFullPathName() };
    for (const auto& f : files)
        command.add (f.getFullPathName());
    const auto read = qvtest::runProgram (command, 300000);
    ASSERT_TRUE (read.succeeded()) << read.all();
    juce::StringArray lines;
    lines.addLines (read.out.trim());
    ASSERT_EQ (lines.size(), files.size()) << read.all();

    for (int i = 0; i < files.size(); ++i)
    {
        SCOPED_TRACE (files[i].getFileName());
        const auto expected = juce::JSON::parse (lines[i]);
        ASSERT_EQ (expected["file"].toString(), files[i].getFileName());
        std::multiset<Entry> wanted;
        for (const auto& note : *expected["notes"].getArray())
            wanted.insert (juce::JSON::toString (note, true));

        std::shared_ptr<manuscript::FakeScore> score;
        try
        {
            score = manuscript::FakeScoreJson::fromJson (musicxml::MusicXmlScore::read (files[i]));
        }
        catch (const std::exception& e)
        {
            ADD_FAILURE() << e.what();
            continue;
        }
        const auto got = notesOf (*score);
        EXPECT_EQ (got.size(), wanted.size());
        const auto wrong = differences (got, wanted);
        EXPECT_TRUE (wrong.isEmpty()) << wrong.joinIntoString ("\n");
    }
}
