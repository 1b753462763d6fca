// Real scores in the stand-in: every shared MusicXML file converted and
// opened as the stand-in's score, its music counted against the same file
// read by python3's xml.etree (count_musicxml.py), which knows nothing of
// the converter.

#include "tests/hosts/musicxml/MusicXmlScore.h"
#include "tests/hosts/manuscript/FakeScoreJson.h"
#include "tests/hosts/musicxml/RealScores.h"
#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>

namespace
{
using musicxml::RealScores;

// What the stand-in's score holds, counted as the script counts the file.
juce::var countsOf (const manuscript::FakeScore& score)
{
    int notes = 0, ties = 0, chords = 0;
    juce::Array<juce::var> keys;
    for (const auto& staff : score.staves)
    {
        std::shared_ptr<manuscript::FakeKeySignature> last;
        for (const auto& bar : staff->bars)
        {
            for (const auto& nr : bar->noteRests)
                for (const auto& n : nr->notes)
                {
                    ++notes;
                    ties += n->tied ? 1 : 0;
                }
            chords += (int) bar->guitarFrames.size();
            // The key in force at the bar's end, as the host reports it there.
            const auto key = manuscript::keySignatureAt (score, *staff, bar->number, bar->length - 1);
            if (last == nullptr || key->sharps() != last->sharps() || key->major != last->major)
                keys.add (juce::Array<juce::var> { staff->staffNum, bar->number, key->sharps(), key->major });
            last = key;
        }
    }
    auto* o = new juce::DynamicObject();
    o->setProperty ("measures", (int) score.systemStaff->bars.size());
    o->setProperty ("staves", (int) score.staves.size());
    o->setProperty ("notes", notes);
    o->setProperty ("ties", ties);
    o->setProperty ("chordSymbols", chords);
    o->setProperty ("keys", keys);
    return juce::var (o);
}

TEST (MusicXmlScore, EveryRealScoreHoldsTheNotesTiesKeysAndChordSymbolsOfItsFile)
{
    const auto names = RealScores::names();
    ASSERT_EQ (names.size(), 25);
    juce::StringArray command { "/usr/bin/python3", juce::File (QV_MUSICXML_DIR).getChildFile ("count_musicxml.py").getFullPathName() };
    for (const auto& name : names)
        command.add (RealScores::folder().getChildFile (name).getFullPathName());
    const auto counted = qvtest::runProgram (command, 120000);
    ASSERT_TRUE (counted.succeeded()) << counted.all();
    juce::StringArray lines;
    lines.addLines (counted.out.trim());
    ASSERT_EQ (lines.size(), names.size()) << counted.all();

    for (int i = 0; i < names.size(); ++i)
    {
        SCOPED_TRACE (names[i].toStdString());
        std::shared_ptr<manuscript::FakeScore> score;
        try
        {
            score = RealScores::open (names[i]);
        }
        catch (const std::exception& e)
        {
            ADD_FAILURE() << e.what();
            continue;
        }
        const auto expected = juce::JSON::parse (lines[i]);
        const auto got = countsOf (*score);
        for (const auto* field : { "measures", "staves", "notes", "ties", "chordSymbols", "keys" })
            EXPECT_EQ (juce::JSON::toString (got[field], true), juce::JSON::toString (expected[field], true)) << field;
    }
}

// The stand-in's score form holds everything the converter brings: a real
// score printed, read back and printed again is the same text.
TEST (MusicXmlScore, TheStandInsScoreFormKeepsEveryRealScore)
{
    for (const auto& name : RealScores::names())
    {
        SCOPED_TRACE (name.toStdString());
        const auto once = juce::JSON::toString (manuscript::FakeScoreJson::toJson (*RealScores::open (name)));
        const auto twice = juce::JSON::toString (manuscript::FakeScoreJson::toJson (*manuscript::FakeScoreJson::fromJson (juce::JSON::parse (once))));
        EXPECT_EQ (twice, once);
    }
}

// The instruments come over with their kind and transposition, and the
// rhythms with their tuplets and grace notes: the drum kit's staves are
// unpitched percussion, the clarinet in B-flat sounds a major second below
// what it shows, the nested triplets share their outer one, and Haydn's
// grace notes stand at the notes they lead to.
TEST (MusicXmlScore, InstrumentsTupletsAndGraceNotesComeOverAsTheFileHasThem)
{
    const auto drums = RealScores::open ("demos_drum_sample.xml");
    for (const auto& staff : drums->staves)
        EXPECT_EQ (staff->initialInstrumentType->category, 1) << "staff " << staff->staffNum;

    const auto weber = RealScores::open ("weber_concertino_clarinet.mxl");
    EXPECT_EQ (weber->staves[0]->initialInstrumentType->chromaticTransposition, -2);
    EXPECT_EQ (weber->staves[0]->initialInstrumentType->diatonicTransposition, -1);
    EXPECT_EQ (weber->staves[1]->initialInstrumentType->chromaticTransposition, 0);

    const auto nested = RealScores::open ("demos_nested_tuplet_finale_test.xml");
    const auto& bar = *nested->staves[0]->bars[0];
    ASSERT_GE (bar.noteRests.size(), 4u);
    ASSERT_NE (bar.noteRests[1]->tuplet, nullptr);
    EXPECT_EQ (bar.noteRests[1]->tuplet->parent, bar.noteRests[0]->tuplet);
    EXPECT_EQ (bar.noteRests[2]->tuplet, bar.noteRests[1]->tuplet);

    int graces = 0, leading = 0;
    const auto haydn = RealScores::open ("haydn_opus74no1_movement2.mxl");
    for (const auto& staff : haydn->staves)
        for (const auto& b : staff->bars)
            for (size_t i = 0; i < b->noteRests.size(); ++i)
                if (b->noteRests[i]->graceNote)
                {
                    ++graces;
                    // the next note-rest of its voice that is no grace note stands where it does
                    for (size_t j = i + 1; j < b->noteRests.size(); ++j)
                        if (! b->noteRests[j]->graceNote && b->noteRests[j]->voice == b->noteRests[i]->voice)
                        {
                            leading += b->noteRests[j]->position == b->noteRests[i]->position ? 1 : 0;
                            break;
                        }
                }
    EXPECT_EQ (graces, 34);
    EXPECT_EQ (leading, graces);
}

// What a file that is no score, or not one the converter carries over,
// gives: an error naming the file and what is wrong with it.
TEST (MusicXmlScore, AFileItCannotCarryOverIsRefusedSayingWhy)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        { "<score-timewise/>", "not a partwise MusicXML score" },
        { "<score-partwise><part-list/></score-partwise>", "no part with a measure" },
        { "<score-partwise><part-list><score-part id='P1'/><score-part id='P2'/></part-list>"
          "<part id='P1'><measure/><measure/></part><part id='P2'><measure/></part></score-partwise>",
          "parts of 2 and 1 measures" },
        { "<score-partwise><part-list><score-part id='P1'/></part-list><part id='P1'><measure>"
          "<note><pitch><step>H</step><octave>4</octave></pitch><duration>1</duration></note></measure></part></score-partwise>",
          "'H' is no note letter" },
        { "<score-partwise><part-list><score-part id='P1'/></part-list><part id='P1'><measure>"
          "<note><pitch><step>G</step><octave>10</octave></pitch><duration>1</duration></note></measure></part></score-partwise>",
          "a note of MIDI pitch 139 in measure 1" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto xml = juce::parseXML (c.text);
        ASSERT_NE (xml, nullptr);
        try
        {
            musicxml::MusicXmlScore::convert (*xml, "made.xml");
            ADD_FAILURE() << "converted";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_TRUE (juce::String (e.what()).contains (c.message)) << e.what();
            EXPECT_TRUE (juce::String (e.what()).startsWith ("made.xml: ")) << e.what();
        }
    }
}
} // namespace
