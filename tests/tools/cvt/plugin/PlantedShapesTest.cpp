#include "tests/hosts/manuscript/TestPlugins.h"
#include "tests/hosts/musicxml/RealScores.h"
#include "tests/tools/cvt/plugin/NaturalScriptsFixture.h"

namespace
{
using juce::String;

// A shape that used to pass the check and fail in the host, planted in a
// text whose correct twin differs from it only in one place: the plant
// is refused before anything runs, with the refusal given, and the twin
// passes the same check and runs on a real chorale (BWV 66.6, its soprano's
// second bar) without a fault. The two differ where "##" stands.
struct Plant
{
    const char* shape;
    bool orvex;           // an assistant's script; else the entries of a plug-in T whose Test runs
    const char* text;
    const char* planted;  // in place of the "##"
    const char* twin;
    const char* refusal;
};

// The plug-in's Test starts with score, staff and bar (the soprano's second bar).
#define MS_TEST(body) "\tTest \"() {\n\tscore = Sibelius.ActiveScore;\n\tstaff = score.NthStaff(1);\n\tbar = staff.NthBar(2);\n" body "\n}\"\n"
#define EACH_NOTE_REST "for (const obj of Sibelius.ActiveScore.Selection) {\n  if (obj.Type == \"NoteRest\") {\n    "

const Plant plants[] = {
    // The host's constants through a variable, by family.
    { "a constant of the wrong family held in a variable", false,
      MS_TEST ("\tiv = ##;\n\tfor each NoteRest nr in bar {\n\t\tnr.Transpose(2, iv, true);\n\t}\n\treturn 1;"), "PageSizeA4", "IntervalMajor",
      "iv holds PageSizeA4, a PageSize constant, where NoteRest.Transpose's argument 2 takes an Interval constant" },
    { "a vocabulary's value of the wrong family held in a variable", false,
      MS_TEST ("\ta = ##;\n\tfor each NoteRest nr in bar {\n\t\tnr.SetArticulation(a, true);\n\t}\n\treturn 1;"), "IntervalMajor", "AccentArtic",
      "a holds IntervalMajor, an Interval constant, where NoteRest.SetArticulation's argument 1 takes an articulations constant" },
    { "a vocabulary's value of the wrong family held in a variable", true,
      EACH_NOTE_REST "const a = ##;\n    obj.SetArticulation(a, true);\n  }\n}\n", "IntervalMajor", "AccentArtic",
      "IntervalMajor is one of the host's intervalTypes, where NoteRest.SetArticulation's argument 1 takes one of its articulations" },
    { "a vocabulary's value of the wrong family", true, "Sibelius.ActiveScore.NthStaff(1).NthBar(2).AddSpecialBarline(##);\n", "AccentArtic", "SpecialBarlineDouble",
      "AccentArtic is one of the host's articulations, where Bar.AddSpecialBarline's argument 1 takes one of its barlineTypes" },
    { "a word a variable holds that the property does not take", true, "const o = \"##\";\nSibelius.ActiveScore.DocumentSetup.Orientation = o;\n", "A4", "landscape",
      "\"A4\" (held by o) is not one of the words DocumentSetup.Orientation takes: portrait, landscape" },

    // A method attached with SetMethod, called with its count.
    { "an attached method given too few arguments", false,
      MS_TEST ("\td = CreateDictionary('Width', 1);\n\td.SetMethod('grow', Self, 'Grow');\n\treturn d.grow(##);") "\tGrow \"(this, n) {\n\treturn this.Width + n;\n}\"\n", "",
      "2", ".grow(...) calls T.Grow, attached with SetMethod, which takes the dictionary and 1 argument but is given 0" },

    // A typed walk finds what its container yields, not what that yields.
    { "a typed walk of bars over a score", false, MS_TEST ("\tn = 0;\n\tfor each ## in score {\n\t\tn = n + 1;\n\t}\n\treturn n;"), "Bar b", "Staff s",
      "for each Bar over a Score walks nothing: a Score never yields a Bar" },
    { "a typed walk of bars over a score passed as a parameter", false,
      MS_TEST ("\treturn Count(score);") "\tCount \"(s) {\n\tn = 0;\n\tfor each ## in s {\n\t\tn = n + 1;\n\t}\n\treturn n;\n}\"\n", "Bar b", "Staff x",
      "for each Bar over a Score walks nothing: a Score never yields a Bar" },
    { "a for...of over a score", true, "let n = 0;\n##\n", "for (const s of Sibelius.ActiveScore) {\n  n++;\n}",
      "for (let i = 1; i <= Sibelius.ActiveScore.StaffCount; i++) {\n  n++;\n}", "no for...of on Score" },

    // What a user function returns, along every branch.
    { "a member of what a function returns from Sibelius.ActiveScore or Self._property", false,
      MS_TEST ("\tSelf._property:kept = score;\n\treturn Pick(true).##;") "\tPick \"(fresh) {\n\tif (fresh) {\n\t\treturn Sibelius.ActiveScore;\n\t}\n\treturn Self._property:kept;\n}\"\n",
      "BarNumber", "StaffCount", "Score has no member 'BarNumber'" },
    { "a member of what a function returns", true, "function pick() {\n  return Sibelius.ActiveScore;\n}\nprint(\"\" + pick().##);\n", "BarNumber", "StaffCount",
      "BarNumber" },

    // A call by name through a local that holds one of several literals.
    { "a call by name through a choice of literals", false,
      MS_TEST ("\tname = 'BarObjectCount';\n\tif (bar.BarNumber > 1) {\n\t\tname = '##';\n\t}\n\treturn bar.@name;"), "Lenght", "Length",
      "Bar has no member 'Lenght'" },

    // A bar's method on a note-rest, however the text reaches it.
    { "NoteRest.AddClef on a note-rest kept in Self._property", false,
      MS_TEST ("\tfor each NoteRest nr in bar {\n\t\tSelf._property:target = nr;\n\t}\n\tt = Self._property:target;\n\t##.AddClef(0, 'clef.bass');\n\treturn 1;"), "t",
      "t.ParentBar", "NoteRest has no method 'AddClef'" },
    { "NoteRest.AddClef on a note-rest held by a dictionary", false,
      MS_TEST ("\tfor each NoteRest nr in bar {\n\t\td = CreateDictionary('nr', nr);\n\t\t##.AddClef(0, 'clef.bass');\n\t}\n\treturn 1;"), "d.nr", "d.nr.ParentBar",
      "NoteRest has no method 'AddClef'" },
    { "NoteRest.AddClef", true, EACH_NOTE_REST "##.AddClef(0, \"clef.bass\");\n    break;\n  }\n}\n", "obj", "obj.ParentBar", "unknown method \"AddClef\" on NoteRest" },

    // The keys of a text's own dictionaries, and of their members.
    { "a key a dictionary does not have", false, MS_TEST ("\tkey = CreateDictionary('tonic', 'C', 'Major', true);\n\treturn key.##;"), "major", "Major",
      "the dictionary key has no key 'major': its keys are Major, tonic (the nearest is 'Major')" },
    { "a key a dictionary's member does not have", false,
      MS_TEST ("\tinfo = CreateDictionary('key', CreateDictionary('tonic', 'C', 'major', true));\n\treturn info.key.##;"), "mjor", "major",
      "the dictionary info.key has no key 'mjor'" },
    { "a key a dictionary's member does not have", true, "const info = {key: {tonic: \"C\", major: true}};\nprint(\"\" + info.key.##);\n", "mjor", "major",
      "unknown key \"mjor\"" },
};

// The real chorale, its soprano's first two bars selected.
std::shared_ptr<manuscript::FakeScore> chorale()
{
    auto score = musicxml::RealScores::open ("bach_bwv66.6.mxl");
    score->selection->selectPassage (1, 2, 1, 1);
    return score;
}

juce::String manuScriptFaults (manuscript::Session& session, const String& entries)
{
    const auto errors = session.load ("T", ("{\n" + entries + "}\n").replace ("\n", "\r\n"));
    juce::StringArray found;
    for (const auto& e : errors)
        found.add (e.toString());
    for (const auto& e : session.check())
        found.add (e.toString());
    return found.joinIntoString ("\n");
}
} // namespace

// Each planted shape is refused before it runs, and its twin passes and runs.
TEST (PlantedShapes, EachPlantIsRefusedAndItsTwinPassesAndRuns)
{
    for (const auto& p : plants)
    {
        SCOPED_TRACE (String (p.shape) + (p.orvex ? " (Orvex)" : " (ManuScript)"));
        const auto planted = String (p.text).replace ("##", p.planted);
        const auto twin = String (p.text).replace ("##", p.twin);
        ASSERT_NE (planted, twin);
        if (p.orvex)
        {
            cvttest::NaturalScripts host (chorale());
            const auto refusal = host.prepare (planted).payload.errorText();
            EXPECT_TRUE (refusal.contains (p.refusal)) << planted << "\n" << refusal;
            const auto ran = host.run (twin);
            EXPECT_FALSE (ran.startsWith ("refused") || ran.contains ("crashed") || ran.contains ("error:") || ran.startsWith ("fault")) << twin << "\n" << ran;
            continue;
        }
        {
            manuscript::Session session;
            const auto faults = manuScriptFaults (session, planted);
            EXPECT_TRUE (faults.contains (p.refusal)) << planted << "\n" << faults;
        }
        manuscript::Session session;
        session.setScore (chorale());
        EXPECT_EQ (manuScriptFaults (session, twin), "") << twin;
        const auto run = session.call ("T", "Test");
        EXPECT_TRUE (run.returned()) << twin << "\n" << run.error.toString();
    }
}
