#include "tests/hosts/manuscript/TestPlugins.h"

using manuscript::Session;

namespace
{
// A bar of staff 1: a quarter note, then an eighth-note triplet (3:2) whose
// notes stand at their unscaled positions.
manuscript::FakeBar& barWithTriplet (Session& session)
{
    auto score = session.getScore();
    score->setBarLengths ({ 1024 });
    score->addStaff();
    auto& bar = *score->staves[0]->bars[0];
    bar.addNoteRest (0, 256, { 60 });
    auto triplet = std::make_shared<manuscript::FakeTuplet>();
    triplet->unit = 128;
    for (const int position : { 256, 384, 512 })
        bar.addNoteRest (position, 128, { 62 }).tuplet = triplet;
    return bar;
}

juce::String answer (Session& session, const char* method)
{
    const auto result = session.call ("T", method);
    return result.returned() ? mstest::json (result.value) : "fault: " + result.error.toString();
}

// A tuplet is an object of the bar holding its notes, as the host model says
// and the assistant's prompt teaches (obj.Type == "Tuplet"): NthBarObject, a
// walk of every object, a walk of tuplets and a walk of a selected passage
// find it. The stand-in used to answer only a note-rest's ParentTupletIfAny.
TEST (BarObjects, AWalkOfABarWithATripletFindsTheTuplet)
{
    Session session;
    barWithTriplet (session);
    mstest::loadOk (session, "T", mstest::pluginText ({
                                      { "ByIndex", "() {\n\tbar = Sibelius.ActiveScore.NthStaff(1).NthBar(1);\n\ts = '';\n\tfor i = 0 to bar.BarObjectCount {\n"
                                                   "\t\tobj = bar.NthBarObject(i);\n\t\ts = s & obj.Type & '@' & obj.Position & ' ';\n\t}\n\treturn s;\n}" },
                                      { "Walk", "() {\n\ts = '';\n\tfor each obj in Sibelius.ActiveScore.NthStaff(1).NthBar(1) {\n\t\ts = s & obj.Type & ' ';\n\t}\n\treturn s;\n}" },
                                      { "Tuplets", "() {\n\ts = '';\n\tfor each Tuplet t in Sibelius.ActiveScore.NthStaff(1).NthBar(1) {\n"
                                                   "\t\ts = s & t.Left & ':' & t.Right & '@' & t.Position & ' bar ' & t.ParentBar.BarNumber;\n\t}\n\treturn s;\n}" },
                                      { "Same", "() {\n\tbar = Sibelius.ActiveScore.NthStaff(1).NthBar(1);\n\treturn bar.NthBarObject(3).ParentTupletIfAny = bar.NthBarObject(1);\n}" },
                                      { "Selected", "() {\n\ts = '';\n\tfor each obj in Sibelius.ActiveScore.Selection {\n\t\tif (obj.Type = 'Tuplet') {\n"
                                                    "\t\t\ts = s & obj.Left & ':' & obj.Right;\n\t\t}\n\t}\n\treturn s;\n}" },
                                  }));
    session.getScore()->selection->selectPassage (1, 1, 1, 1);
    EXPECT_EQ (answer (session, "ByIndex"), "\"NoteRest@0 Tuplet@256 NoteRest@256 NoteRest@384 NoteRest@512 \"");
    EXPECT_EQ (answer (session, "Walk"), "\"NoteRest Tuplet NoteRest NoteRest NoteRest \"");
    EXPECT_EQ (answer (session, "Tuplets"), "\"3:2@256 bar 1\"");
    EXPECT_EQ (answer (session, "Same"), "true");
    // and a walk of a selected passage, as the assistant's scripts filter it
    EXPECT_EQ (answer (session, "Selected"), "\"3:2\"");
}

// Every kind of bar object the stand-in's bar holds is among its objects, for
// NthBarObject and for a walk of every object alike: lines and graphics used
// to be left out of the walk, and the walk gave the notes of chords, which
// are no bar objects.
TEST (BarObjects, EveryKindTheBarHoldsIsAmongItsObjects)
{
    Session session;
    auto& bar = barWithTriplet (session);
    bar.addGuitarFrame (0).name = "C";
    bar.addText (0, "mf");
    bar.addGraphic (0, "chart.svg");
    bar.addObject ("SymbolItem", 256);
    bar.addObject ("Clef", 768);
    bar.keySignatures.push_back (std::make_shared<manuscript::FakeKeySignature> ("D", true));
    bar.addRitardLine (0, 512, 60.0);
    mstest::loadOk (session, "T", mstest::pluginText ({
                                      { "Add", "() {\n\treturn Sibelius.ActiveScore.NthStaff(1).NthBar(1).AddLine(0, 256, 'line.staff.slur.up');\n}" },
                                      { "ByIndex", "() {\n\tbar = Sibelius.ActiveScore.NthStaff(1).NthBar(1);\n\ts = '';\n\tfor i = 0 to bar.BarObjectCount {\n"
                                                   "\t\ts = s & bar.NthBarObject(i).Type & ' ';\n\t}\n\treturn s;\n}" },
                                      { "Walk", "() {\n\ts = '';\n\tfor each obj in Sibelius.ActiveScore.NthStaff(1).NthBar(1) {\n\t\ts = s & obj.Type & ' ';\n\t}\n\treturn s;\n}" },
                                  }));
    ASSERT_TRUE (session.call ("T", "Add").returned());
    const auto byIndex = answer (session, "ByIndex");
    EXPECT_EQ (answer (session, "Walk"), byIndex);
    for (const auto* type : { "GuitarFrame", "NoteRest", "Tuplet", "Text", "Slur", "Graphic", "SymbolItem", "Clef", "KeySignature", "RitardLine" })
        EXPECT_TRUE (byIndex.contains (juce::String (type) + " ")) << type << " missing from " << byIndex;
}
} // namespace
