// What the stand-in's score holds of a real score, read through the object
// model as plug-ins read it and through its JSON form: lines with their
// ends, keys of every staff and of one staff alone, transposing
// instruments, grace notes, ties, shared and nested tuplets, chord symbols,
// rehearsal marks and special barlines.

#include "tests/hosts/manuscript/FakeScoreJson.h"
#include "tests/hosts/manuscript/TestPlugins.h"
#include "tests/tools/cvt/plugin/NaturalScriptsFixture.h"

namespace
{
using manuscript::Session;

juce::String answer (Session& session, const char* method, std::vector<manuscript::Value> args = {})
{
    const auto result = session.call ("T", method, std::move (args));
    return result.returned() ? mstest::json (result.value) : "fault: " + result.error.message;
}

std::shared_ptr<manuscript::FakeScore> scoreOf (const char* json)
{
    return manuscript::FakeScoreJson::fromJson (juce::JSON::parse (json));
}

// A line a plug-in added was a FakeLine registered as a bar object: reading
// its end failed with "internal: an object's model is not of its registered
// type". Every kind of line now ends where its duration takes it, through
// the bars of its staff.
TEST (ScoreKinds, ALineEndsWhereItsDurationTakesIt)
{
    struct Case
    {
        const char* style;
        int position, duration;
        const char* read;
    };
    const Case cases[] = {
        { "line.staff.hairpin.crescendo", 256, 512, "\"CrescendoLine 1:768\"" },
        { "line.staff.hairpin.diminuendo", 512, 768, "\"DiminuendoLine 2:256\"" },
        { "line.staff.slur.up", 0, 1024, "\"Slur 2:0\"" }, // to the bar line: the next bar's start
        { "line.staff.octava.plus8", 768, 1792, "\"OctavaLine 3:512\"" },
        { "line.staff.gliss.straight", 0, 5000, "\"GlissandoLine 3:768\"" }, // past the last bar: its end
        { "line.staff.pedal", 0, 0, "\"PedalLine 1:0\"" },
        { "line.staff.plain", 100, 10, "\"Line 1:110\"" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.style);
        Session session;
        session.getScore()->setBarLengths ({ 1024, 1024, 768 });
        session.getScore()->addStaff();
        mstest::loadOk (session, "T", mstest::pluginText ({ { "Add", "(position, duration, style) {\n\tline = Sibelius.ActiveScore.NthStaff(1).NthBar(1).AddLine(position, duration, style);\n"
                                                                     "\treturn line.Type & ' ' & line.EndBarNumber & ':' & line.EndPosition;\n}" } }));
        EXPECT_EQ (answer (session, "Add", { manuscript::Value::integer (c.position), manuscript::Value::integer (c.duration), manuscript::Value::text (c.style) }), c.read);
    }

    // A line's duration set anew moves its end; the score file's lines are the same lines.
    Session session;
    session.setScore (scoreOf (R"({"bars": [1024, 1024], "staves": [{"bars": [{"bar": 1, "lines": [{"styleId": "line.staff.hairpin.crescendo", "position": 512, "duration": 768}]}]}]})"));
    mstest::loadOk (session, "T", mstest::pluginText ({ { "Ends", "() {\n\ts = '';\n\tfor each CrescendoLine line in Sibelius.ActiveScore.NthStaff(1).NthBar(1) {\n"
                                                                  "\t\ts = s & line.EndBarNumber & ':' & line.EndPosition;\n\t\tline.Duration = 256;\n\t\ts = s & ' ' & line.EndBarNumber & ':' & line.EndPosition;\n\t}\n\treturn s;\n}" } }));
    EXPECT_EQ (answer (session, "Ends"), "\"2:256 1:768\"");
}

// A script of the assistant, prepared as the chat prepares it and run by
// its plug-in, adds a crescendo and reads where it ends.
TEST (ScoreKinds, AnAssistantsScriptAddsALineAndReadsItsEnd)
{
    cvttest::NaturalScripts t;
    EXPECT_EQ (t.run ("const bar = Sibelius.ActiveScore.NthStaff(1).NthBar(1);\n"
                      "const line = bar.AddLine(512, 768, \"line.staff.hairpin.crescendo\");\n"
                      "print(line.Type + \" to bar \" + line.EndBarNumber + \" at \" + line.EndPosition);"),
               "CrescendoLine to bar 2 at 256");
}

// Keys as a real score holds them: the score's first key, a staff's own, a
// change for every staff, one for one staff alone, each up to seven sharps
// or flats and major or minor, read by every member that reads a key.
TEST (ScoreKinds, KeysOfEveryStaffAndOfOneStaffAloneAreReadWhereTheyHold)
{
    Session session;
    session.setScore (scoreOf (R"({"bars": [1024, 1024, 1024, 1024], "key": {"tonic": "Eb", "major": true},
        "keySignatures": [{"bar": 3, "position": 0, "sharps": 7, "major": true}],
        "staves": [{"name": "Flute"}, {"name": "Oboe", "key": {"tonic": "F", "major": true},
                    "bars": [{"bar": 2, "keySignatures": [{"position": 512, "sharps": -7, "major": false}]},
                             {"bar": 4, "keySignatures": [{"position": 0, "tonic": "A#", "major": false}]}]}]})"));
    mstest::loadOk (session, "T", mstest::pluginText ({ { "At", "(staff, bar, position) {\n\tkey = Sibelius.ActiveScore.NthStaff(staff).NthBar(bar).GetKeySignatureAt(position);\n"
                                                                "\treturn key.AsText & ' ' & key.Sharps & ' ' & key.IsOneStaffOnly;\n}" },
                                                        { "Current", "(staff, bar) {\n\treturn Sibelius.ActiveScore.NthStaff(staff).CurrentKeySignature(bar).AsText;\n}" },
                                                        { "Initial", "(staff) {\n\treturn Sibelius.ActiveScore.NthStaff(staff).InitialKeySignature.AsText & ' / ' & Sibelius.ActiveScore.SystemStaff.InitialKeySignature.AsText;\n}" } }));
    struct Case
    {
        int staff, bar, position;
        const char* key;
    };
    const Case cases[] = {
        { 1, 1, 0, "\"Eb major -3 false\"" },
        { 2, 1, 0, "\"F major -1 false\"" }, // a key of the staff's own from the start
        { 2, 2, 511, "\"F major -1 false\"" },
        { 2, 2, 512, "\"Ab minor -7 true\"" }, // its own change, mid-bar
        { 1, 2, 768, "\"Eb major -3 false\"" }, // which the other staff does not see
        { 1, 3, 0, "\"C# major 7 false\"" }, // a change for every staff
        { 2, 3, 0, "\"C# major 7 false\"" },
        { 2, 4, 0, "\"A# minor 7 true\"" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (answer (session, "At", { manuscript::Value::integer (c.staff), manuscript::Value::integer (c.bar), manuscript::Value::integer (c.position) }), c.key)
            << "staff " << c.staff << " bar " << c.bar << " at " << c.position;
    EXPECT_EQ (answer (session, "Current", { manuscript::Value::integer (2), manuscript::Value::integer (2) }), "\"Ab minor\"");
    EXPECT_EQ (answer (session, "Initial", { manuscript::Value::integer (2) }), "\"F major / Eb major\"");
}

// The three flags after a key: a double barline before it, hidden, on one
// staff alone. A key for every staff takes the place of each staff's own at
// the same place (the fourth argument used to be read as "one staff only").
TEST (ScoreKinds, AddingAKeyTakesItsFlagsInTheHostsOrder)
{
    Session session;
    auto score = session.getScore();
    score->setBarLengths ({ 1024, 1024 });
    score->addStaff();
    score->addStaff();
    mstest::loadOk (session, "T", mstest::pluginText ({ { "Own", "() {\n\treturn Sibelius.ActiveScore.NthStaff(2).NthBar(2).AddKeySignature(0, 4, true, false, false, true).AsText;\n}" }, { "Every", "() {\n\treturn Sibelius.ActiveScore.NthStaff(1).NthBar(2).AddKeySignatureFromText(0, 'Bb', false, true).AsText;\n}" }, { "At", "(staff) {\n\treturn Sibelius.ActiveScore.NthStaff(staff).NthBar(2).GetKeySignatureAt(0).AsText;\n}" } }));
    EXPECT_EQ (answer (session, "Own"), "\"E major\"");
    EXPECT_EQ (answer (session, "At", { manuscript::Value::integer (2) }), "\"E major\"");
    EXPECT_EQ (answer (session, "At", { manuscript::Value::integer (1) }), "\"C major\"");
    EXPECT_EQ (answer (session, "Every"), "\"Bb minor\"");
    EXPECT_EQ (answer (session, "At", { manuscript::Value::integer (2) }), "\"Bb minor\"");
    EXPECT_TRUE (score->staves[1]->bars[1]->keySignatures.empty());
    const auto barlines = score->systemStaff->bars[0]->objectsOfType ("SpecialBarline");
    ASSERT_EQ (barlines.size(), 1u);
    EXPECT_EQ (manuscript::specialBarlineName (barlines[0]->barlineType), "Double");
}

// A transposing instrument's staff shows its notes at their written pitch:
// a clarinet in B-flat a major second above, a horn in F a fifth above.
TEST (ScoreKinds, ATransposingStaffWritesItsSoundingNotesAtItsTransposition)
{
    Session session;
    session.setScore (scoreOf (R"({"bars": [1024], "staves": [
        {"name": "Clarinet in Bb", "transposition": {"chromatic": -2, "diatonic": -1}, "bars": [{"bar": 1, "noteRests": [{"position": 0, "notes": [{"pitch": 70, "diatonic": 41}]}]}]},
        {"name": "Horn in F", "transposition": {"chromatic": -7, "diatonic": -4}, "bars": [{"bar": 1, "noteRests": [{"position": 0, "notes": [{"pitch": 63, "diatonic": 37}]}]}]},
        {"name": "Violin", "bars": [{"bar": 1, "noteRests": [{"position": 0, "notes": [{"pitch": 66, "diatonic": 39}]}]}]}]})"));
    mstest::loadOk (session, "T", mstest::pluginText ({ { "Written", "(staff) {\n\tfor each Note n in Sibelius.ActiveScore.NthStaff(staff).NthBar(1) {\n"
                                                                     "\t\treturn n.Name & ' sounds, ' & n.WrittenName & ' ' & n.WrittenPitch & ' ' & n.WrittenDiatonicPitch & ' written';\n\t}\n\treturn null;\n}" } }));
    EXPECT_EQ (answer (session, "Written", { manuscript::Value::integer (1) }), "\"Bb sounds, C 72 42 written\"");
    EXPECT_EQ (answer (session, "Written", { manuscript::Value::integer (2) }), "\"Eb sounds, Bb 70 41 written\"");
    EXPECT_EQ (answer (session, "Written", { manuscript::Value::integer (3) }), "\"Gb sounds, Gb 66 39 written\"");
}

// A bar of a real score: a grace note before its note, a tie into the next
// bar, a triplet of eighths holding a nested one, a chord symbol and an
// N.C., a rehearsal mark and a final barline, each read as plug-ins read it.
TEST (ScoreKinds, GraceNotesTiesTupletsChordsMarksAndBarlinesAreReadAsTheHostGivesThem)
{
    Session session;
    session.setScore (scoreOf (R"({"bars": [1024, 1024], "staves": [{"bars": [
        {"bar": 1, "tuplets": [{"id": 1, "left": 3, "right": 2, "unit": 128}, {"id": 2, "left": 3, "right": 2, "unit": 64, "parent": 1}],
         "noteRests": [{"position": 0, "duration": 128, "grace": "acciaccatura", "notes": [{"pitch": 62}]},
                       {"position": 0, "duration": 256, "notes": [{"pitch": 60}, {"pitch": 64}]},
                       {"position": 256, "duration": 128, "tuplet": 1, "notes": [{"pitch": 65}]},
                       {"position": 341, "duration": 64, "tuplet": 2, "notes": [{"pitch": 67}]},
                       {"position": 512, "duration": 512, "voice": 2, "notes": [{"pitch": 69, "tied": true}]}],
         "chordSymbols": [{"position": 0, "name": "C", "root": 48, "diatonicRoot": 28, "suffixes": [], "pitches": [48, 52, 55]},
                          {"position": 512, "name": "N.C.", "suffixes": ["nc"]}]},
        {"bar": 2, "noteRests": [{"position": 0, "duration": 256, "voice": 2, "notes": [{"pitch": 69}]}]}]}],
        "systemStaff": [{"bar": 2, "rehearsalMarks": [{"position": 0, "text": "A"}], "specialBarlines": ["Final"]}]})"));
    mstest::loadOk (session, "T", mstest::pluginText ({
                                      { "Notes", "() {\n\ts = '';\n\tfor each NoteRest nr in Sibelius.ActiveScore.NthStaff(1).NthBar(1) {\n"
                                                 "\t\ts = s & nr.Position & ' ' & nr.GraceNote & nr.IsAcciaccatura & ' v' & nr.VoiceNumber;\n"
                                                 "\t\tt = nr.ParentTupletIfAny;\n\t\twhile (t != null) {\n\t\t\ts = s & ' ' & t.Left & ':' & t.Right & '/' & t.Unit;\n\t\t\tt = t.ParentTupletIfAny;\n\t\t}\n"
                                                 "\t\tfor each Note n in nr {\n\t\t\ts = s & ' ' & n.Name & n.Tied;\n\t\t}\n\t\ts = s & '; ';\n\t}\n\treturn s;\n}" },
                                      { "Walk", "() {\n\ts = '';\n\tfor each Note n in Sibelius.ActiveScore.NthStaff(1).NthBar(1) {\n\t\ts = s & n.Name;\n\t}\n\treturn s;\n}" },
                                      { "Chords", "() {\n\ts = '';\n\tfor each GuitarFrame g in Sibelius.ActiveScore.NthStaff(1).NthBar(1) {\n"
                                                  "\t\ts = s & g.Position & ' ' & g.ChordNameAsPlainText & ' ' & g.ChromaticRoot & ' ' & g.CopyOutSuffixes().Join(',') & '; ';\n\t}\n\treturn s;\n}" },
                                      { "System", "() {\n\ts = '';\n\tfor each obj in Sibelius.ActiveScore.SystemStaff.NthBar(2) {\n\t\ts = s & obj.Type & ' ';\n\t}\n\treturn s;\n}" },
                                  }));
    EXPECT_EQ (answer (session, "Notes"), "\"0 truetrue v1 Dfalse; 0 falsefalse v1 Cfalse Efalse; 256 falsefalse v1 3:2/128 Ffalse; "
                                          "341 falsefalse v1 3:2/64 3:2/128 Gfalse; 512 falsefalse v2 Atrue; \"");
    EXPECT_EQ (answer (session, "Walk"), "\"DCEFGA\"") << "the notes of the bar's chords";
    EXPECT_EQ (answer (session, "Chords"), "\"0 C 48 ; 512 N.C. -1 nc; \"");
    EXPECT_EQ (answer (session, "System"), "\"RehearsalMark SpecialBarline \"");
}

// A bar a voice rests through holds a bar rest, not a note-rest; lyrics
// stand under their notes. Lyrvane hides the bar rests of a glissando's
// bars; the assistant selects lyrics by their kind.
TEST (ScoreKinds, BarRestsAndLyricsAreObjectsOfTheirBars)
{
    Session session;
    session.setScore (scoreOf (R"({"bars": [1024, 1024], "staves": [{"bars": [
        {"bar": 1, "noteRests": [{"position": 0, "duration": 1024, "notes": [{"pitch": 67}]}], "lyrics": [{"position": 0, "text": "Ich"}]},
        {"bar": 2, "barRests": [{"voice": 1}]}]}]})"));
    mstest::loadOk (session, "T", mstest::pluginText ({ { "Walk", "(n) {\n\ts = '';\n\tfor each obj in Sibelius.ActiveScore.NthStaff(1).NthBar(n) {\n\t\ts = s & obj.Type & ' ';\n\t}\n\treturn s;\n}" },
                                                        { "Hide", "() {\n\tfor each BarRest r in Sibelius.ActiveScore.NthStaff(1).NthBar(2) {\n\t\tr.Hidden = true;\n\t}\n\treturn null;\n}" },
                                                        { "Lyric", "() {\n\tfor each LyricItem l in Sibelius.ActiveScore.NthStaff(1).NthBar(1) {\n\t\treturn l.Text & ' ' & l.StyleId & ' ' & l.VoiceNumber;\n\t}\n\treturn null;\n}" } }));
    EXPECT_EQ (answer (session, "Walk", { manuscript::Value::integer (1) }), "\"NoteRest LyricItem \"");
    EXPECT_EQ (answer (session, "Walk", { manuscript::Value::integer (2) }), "\"BarRest \"");
    EXPECT_EQ (answer (session, "Lyric"), "\"Ich text.staff.lyrics.verse1 1\"");
    EXPECT_EQ (answer (session, "Hide"), "null");
    EXPECT_TRUE (session.getScore()->staves[0]->bars[1]->objectsOfType ("BarRest")[0]->hidden);
}

// What the host would refuse is refused when a score file is read, naming it.
TEST (ScoreKinds, AScoreFileTheHostCouldNotHoldIsRefusedSayingWhy)
{
    struct Case
    {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        { R"({"key": {"tonic": "H"}})", "'H' names no key" },
        { R"({"key": {"sharps": 8}})", "-7 to 7 sharps" },
        { R"({"staves": [{"bars": [{"bar": 1, "noteRests": [{"voice": 5}]}]}]})", "voice 5, not 1 to 4" },
        { R"({"staves": [{"bars": [{"bar": 1, "noteRests": [{"notes": [{"pitch": 60, "diatonic": 38}]}]}]}]})", "diatonic pitch 38 cannot spell MIDI pitch 60" },
        { R"({"staves": [{"bars": [{"bar": 1, "noteRests": [{"tuplet": 3}]}]}]})", "bar 1 has no tuplet 3" },
        { R"({"staves": [{"bars": [{"bar": 1, "tuplets": [{"id": 1, "parent": 2}]}]}]})", "lies in a tuplet listed after it" },
        { R"({"staves": [{"bars": [{"bar": 1, "noteRests": [{"grace": "long"}]}]}]})", "not 'long'" },
        { R"({"staves": [{"bars": [{"bar": 1, "lines": [{"styleId": "slur", "position": 0, "duration": 10}]}]}]})", "needs a line style" },
        { R"({"systemStaff": [{"bar": 1, "specialBarlines": ["Triple"]}]})", "'Triple' is no special barline" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.json);
        try
        {
            scoreOf (c.json);
            ADD_FAILURE() << "read";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_TRUE (juce::String (e.what()).contains (c.message)) << e.what();
        }
    }
}
} // namespace

namespace
{
// A call the checker and the validator accept runs: the stand-in held 24
// methods to fewer arguments than the host takes, and failed the whole run
// on NoteRest.AddNote(pitch, tied), Bar.AddText with a voice, a line with a
// voice or hidden. Each runs with the host's counts, what it models taken
// from the arguments; a count the host refuses fails as the checker says.
TEST (ScoreKinds, EveryCountTheHostTakesRuns)
{
    struct Case
    {
        const char* call;
        const char* read;
    };
    const Case cases[] = {
        { "bar.AddNote(0, 61, 256, false, 2, 36).Name", "\"Db\"" },
        { "bar.AddNote(0, 61, 256, true, 1, 35, 1).Tied", "true" },
        { "bar.AddNote(0, 60, 256).ParentNoteRest.AddNote(63, true).Tied", "true" },
        { "bar.AddNote(0, 60, 256).ParentNoteRest.AddNote(63, false, 37).Name", "\"Eb\"" },
        { "bar.AddText(0, 'dolce', 'text.staff.expression', 3).VoiceNumber", "3" },
        { "bar.AddLine(0, 256, 'line.staff.slur.up', 0, 0, 2, true).Hidden", "true" },
        { "bar.AddLine(0, 256, 'line.staff.slur.up', 0, 0, 2).VoiceNumber", "2" },
        { "bar.AddSpecialBarline(SpecialBarlineDouble, 512).Position", "512" },
        { "bar.AddKeySignatureFromText(0, 'D', true).AsText", "\"D major\"" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.call);
        Session session;
        session.getScore()->addStaff();
        mstest::loadOk (session, "T", mstest::pluginText ({ { "Call", juce::String ("() {\n\tbar = Sibelius.ActiveScore.NthStaff(1).NthBar(1);\n\treturn ") + c.call + ";\n}" } }));
        EXPECT_EQ (answer (session, "Call"), c.read);
    }

    Session session;
    session.getScore()->setBarLengths ({ 1024, 1024 });
    session.getScore()->addStaff();
    session.getScore()->addStaff();
    mstest::loadOk (session, "T", mstest::pluginText ({ { "One", "() {\n\tsel = Sibelius.ActiveScore.Selection;\n\tsel.SelectPassage(2);\n"
                                                                 "\treturn sel.FirstBarNumber & '-' & sel.LastBarNumber & ' ' & sel.TopStaff & '-' & sel.BottomStaff;\n}" },
                                                        { "Nine", "() {\n\treturn Sibelius.ActiveScore.NthStaff(1).NthBar(1).AddLine(0, 256, 'line.staff.slur.up', 0, 0, 1, false, 1);\n}" } }));
    EXPECT_EQ (answer (session, "One"), "\"2-2 1-2\"");
    EXPECT_EQ (answer (session, "Nine"), "fault: Bar.AddLine takes 3 to 7 arguments but was given 8");
}
} // namespace
