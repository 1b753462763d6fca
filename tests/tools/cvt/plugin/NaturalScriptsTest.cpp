#include "tests/tools/cvt/plugin/NaturalScriptsFixture.h"
#include "tools/cvt/catalog/ObjectCatalog.h"
#include "tools/cvt/script/ExampleScripts.h"
#include "tools/cvt/validator/SelfCheck.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using cvttest::NaturalScripts;

struct Case
{
    const char* request;
    juce::String source;
    const char* printed;
    std::function<void (NaturalScripts&)> check = {};
};

// The example program as the model copies it is functions alone, which
// run nothing: it is refused with the call that ends it. The source is the
// program with that call, as the model writes it next.
juce::String example (const char* name, const char* call)
{
    for (const auto& e : cvt::script::examples::fixtures)
        if (juce::String (e.name) == name)
        {
            const auto callee = juce::String (call).upToFirstOccurrenceOf ("(", false, false);
            const auto alone = NaturalScripts().prepare (e.source);
            EXPECT_FALSE (alone.payload.ok()) << name;
            EXPECT_TRUE (alone.payload.errorText().contains ("End the script with " + callee + "(")) << alone.payload.errorText();
            return juce::String (e.source) + call + "\n";
        }
    ADD_FAILURE() << "no example " << name;
    return {};
}
} // namespace

// Scripts as the assistant's model writes them for ordinary requests. They
// used to be refused: a flag like Staff.Small or a text like Text.Text had no
// type in the catalogue, so "if (staff.Small)" was "must be a boolean" and
// "obj.Text.toLowerCase()" "member access needs a typed value".
TEST (NaturalScripts, OrdinaryRequestsValidateAndDoWhatWasAsked)
{
    const Case cases[] = {
        // The language's own example programs, each refused alone and then
        // ended with its call, as the refusal teaches.
        { "count high notes", example ("count", "countHighNotes(72);"), "There are 2 selected notes at or above the threshold." },
        { "hide late notes", example ("hide", "hidePastTick(300);"), "Hidden 2 selected notes.",
          [] (NaturalScripts& t) { EXPECT_TRUE (t.score->staves[0]->bars[0]->noteRests[3]->hidden); } },
        { "octave up", example ("transpose", "transposeHighNotes(72);"), "Transposed 2 selected notes up an octave.",
          [] (NaturalScripts& t) { EXPECT_EQ (t.flutePitches(), (std::vector<int> { 64, 91, 60, 96 })); } },
        { "count bar 1", example ("navigation", "countNotesInFirstBar();"), "There are 4 notes in the first bar." },
        { "loop flags", example ("flags", "m3Flags();"), "i is 8" },
        { "delete tuplets", example ("collect-then-delete", "deleteSelectedTuplets();\nprint(\"done\");"), "done" },
        { "add a note", example ("add note", "addNoteCQuarter();"), "",
          [] (NaturalScripts& t) { EXPECT_EQ (t.flutePitches(), (std::vector<int> { 60, 64, 79, 60, 84 })) << "a C joins the E at the start"; } },
        // Requests of every day, as the model writes them.
        { "rename the staves",
          "const score = Sibelius.ActiveScore;\nfor (let i = 1; i <= score.StaffCount; i++) {\n  const staff = score.NthStaff(i);\n"
          "  staff.FullInstrumentName = \"Player \" + i;\n}\nprint(\"Renamed \" + score.StaffCount + \" staves.\");",
          "Renamed 2 staves.",
          [] (NaturalScripts& t) { EXPECT_EQ (t.score->staves[1]->fullName, "Player 2"); } },
        { "count the selected notes",
          "let count = 0;\nfor (const obj of Sibelius.ActiveScore.Selection) {\n  if (obj.Type == \"NoteRest\") {\n    count += obj.NoteCount;\n  }\n}\n"
          "print(\"The selection holds \" + count + \" notes.\");",
          "The selection holds 4 notes." },
        { "make the piano staff small",
          "const staff = Sibelius.ActiveScore.NthStaff(2);\nif (!staff.Small) {\n  staff.Small = true;\n}\nprint(\"Small: \" + staff.Small);",
          "Small: true",
          [] (NaturalScripts& t) { EXPECT_TRUE (t.score->staves[1]->small); } },
        { "which staff is the piano, in any case",
          "const score = Sibelius.ActiveScore;\nfor (let i = 1; i <= score.StaffCount; i++) {\n  const name = score.NthStaff(i).FullInstrumentName;\n"
          "  if (name.toLowerCase() == \"piano\") {\n    print(\"The piano is staff \" + i + \".\");\n  }\n}",
          "The piano is staff 2." },
        { "bar numbers and time signatures",
          "const sys = Sibelius.ActiveScore.SystemStaff;\nfor (let b = 1; b <= sys.BarCount; b++) {\n  const ts = sys.CurrentTimeSignature(b);\n"
          "  print(\"Bar \" + sys.NthBar(b).BarNumber + \": \" + ts.Numerator + \"/\" + ts.Denominator);\n}",
          "Bar 1: 4/4|Bar 2: 4/4|Bar 3: 3/4|Bar 4: 3/4" },
        { "how high is the top note",
          "let top = 0;\nfor (const obj of Sibelius.ActiveScore.Selection) {\n  if (obj.Type == \"NoteRest\") {\n    if (obj.NoteCount > 0) {\n"
          "      if (obj.Highest.Pitch > top) {\n        top = obj.Highest.Pitch;\n      }\n    }\n  }\n}\nprint(\"Top pitch \" + top);",
          "Top pitch 84" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.request);
        NaturalScripts fresh;
        EXPECT_EQ (fresh.run (c.source), c.printed) << c.source;
        if (c.check)
            c.check (fresh);
    }
}

// The validator still refuses what its rules forbid, typed members or not.
TEST (NaturalScripts, WhatTheRulesForbidStaysRefused)
{
    NaturalScripts host;
    const std::pair<const char*, const char*> cases[] = {
        { "if (Sibelius.ActiveScore.StaffCount) {\n  print(\"x\");\n}", "must be a boolean" },
        { "const n = Sibelius.ActiveScore.NthStaff(1).FullInstrumentName;\nprint(n.Pitch);", "refused" },
        { "Sibelius.ActiveScore.NthStaff(1).NthBar(1).NthBarObject(0).Pitch = 60;", "refused" },
        { "print(Sibelius.ActiveScore.NthStaf(1));", "refused" },
    };
    for (const auto& [source, fragment] : cases)
    {
        SCOPED_TRACE (source);
        const auto got = host.run (source);
        EXPECT_TRUE (got.startsWith ("refused: ")) << got;
        EXPECT_TRUE (got.contains (fragment)) << got;
    }
}

// Every fence of the teaching catalogue's cards, as the model copies it:
// it validates, ends with the call of its function (a fence of functions
// alone used to run nothing, which the test hid by calling them itself), and
// run on the small score it reaches no member the host lacks. What it may
// not find there (a fortieth bar, an oboe) or the stand-in does not model is
// the score's, not the fence's.
TEST (NaturalScripts, EveryCardFenceValidatesAndRuns)
{
    int fences = 0;
    for (const auto& card : cvt::ObjectCatalog::techniques())
        for (const auto& fence : cvt::techniqueFences (card.body))
        {
            SCOPED_TRACE (card.id + "\n" + fence.toStdString());
            ++fences;
            NaturalScripts host;
            const auto got = host.run (fence);
            EXPECT_FALSE (got.startsWith ("refused")) << got;
            EXPECT_FALSE (got.contains ("has no member")) << got;
        }
    EXPECT_GT (fences, 5);
}
