#include "tests/hosts/musicxml/RealScores.h"
#include "tests/tools/cvt/plugin/NaturalScriptsFixture.h"
#include "tools/cvt/catalog/ObjectCatalog.h"
#include "tools/cvt/contract/CommandSchema.h"
#include "tools/cvt/validator/SelfCheck.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using cvttest::NaturalScripts;
using juce::String;
using juce::var;

struct Shown
{
    String where;
    String source;
};

/** Every script the model is shown: the fences of the system prompt and of
    the technique and concept cards it looks up. */
std::vector<Shown> scriptsShown()
{
    std::vector<Shown> shown;
    for (const auto& fence : cvt::techniqueFences (cvt::CommandSchema::getSystemPrompt().toStdString()))
        shown.push_back ({ "prompt", fence });
    const auto& tables = cvt::ObjectCatalog::tables();
    for (const auto* cards : { &tables.techniques, &tables.concepts })
        for (const auto& card : *cards)
            for (const auto& fence : cvt::techniqueFences (card.body))
                shown.push_back ({ "card " + String (card.id), fence });
    return shown;
}

/** A Bach chorale converted from MusicXML (soprano, alto, tenor, bass),
    with the instruments the examples name after it and an ossia of the alto
    and one of the tenor, so that staves 3 and 4 are ossias; the soprano and
    alto of bars 1 to 4 are selected. */
std::shared_ptr<manuscript::FakeScore> chorale()
{
    auto score = musicxml::RealScores::open ("bach_bwv66.6.mxl");
    for (const auto* name : { "Oboe", "Piano", "Electric Bass" })
        score->addStaff().fullName = name;
    score->selection->selectPassage (1, 4, 1, 2);
    return score;
}

/** Sibelius's move_instruments_up (down): the instrument whose staves are
    selected trades places with the whole instrument above (below) it. */
void moveSelectedInstrument (manuscript::FakeScore& score, bool up)
{
    auto& staves = score.staves;
    const auto& selection = *score.selection;
    const int top = selection.topStaff, count = selection.bottomStaff - selection.topStaff + 1;
    if (top < 1 || count < 1 || top + count - 1 > (int) staves.size())
        return;
    if (up && top > 1)
        std::rotate (staves.begin() + (score.instrumentTopOf (top - 1) - 1), staves.begin() + (top - 1), staves.begin() + (top - 1 + count));
    if (! up && top + count <= (int) staves.size())
    {
        const int below = top + count, belowCount = std::max (1, staves[(size_t) below - 1]->numStavesInSameInstrument);
        std::rotate (staves.begin() + (top - 1), staves.begin() + (below - 1), staves.begin() + (below - 1 + belowCount));
    }
    for (size_t i = 0; i < staves.size(); ++i)
        staves[i]->staffNum = (int) i + 1;
}

/** The chorale's host with its two ossias added as a script adds them;
    its Sibelius moves instruments. */
struct ChoraleHost : NaturalScripts
{
    ChoraleHost() : NaturalScripts (chorale())
    {
        session.getHost().onExecute = [this] (const String& command)
        {
            if (command == "move_instruments_up" || command == "move_instruments_down")
                moveSelectedInstrument (*score, command.endsWith ("up"));
        };
        const auto staves = score->staves.size();
        EXPECT_EQ (run ("const score = Sibelius.ActiveScore;\nHelpers.addOssia(score, \"Alto\", \"below\", 2, 3);\nHelpers.addOssia(score, \"Tenor\", \"above\", 2, 3);\n"), "");
        EXPECT_EQ (score->staves.size(), staves + 2);
        score->selection->selectPassage (1, 4, 1, 2);
    }

    /** The host's whole result of a prepared script's run. */
    var result (const var& prepared)
    {
        const auto call = session.call ("QV_Corvent", "runScript", { manuscript::JsonBridge::fromJson (session.getHost(), cvt::ScriptTool::withDryRun (prepared, false)) });
        EXPECT_TRUE (call.returned()) << call.error.toString();
        return call.returned() ? manuscript::JsonBridge::toJson (call.value) : var();
    }
};
} // namespace

// What the model is taught is what the script tool accepts and the run
// carries out: eight of the prompt's ten few-shots only defined a function,
// three of them taking a value, and were refused as the model copied them.
// Each script shown now prepares as the chat prepares it, runs on a real
// chorale with no fault, error or warning, and does something: it prints
// or changes the score.
TEST (PromptScripts, EveryScriptTheModelIsShownPreparesAndRunsOnARealChorale)
{
    const auto shown = scriptsShown();
    ASSERT_GE (shown.size(), 30u);
    int fromPrompt = 0;
    for (const auto& [where, source] : shown)
    {
        SCOPED_TRACE (where + ":\n" + source);
        fromPrompt += where == "prompt" ? 1 : 0;
        ChoraleHost host;
        const auto prepared = host.prepare (source);
        ASSERT_TRUE (prepared.payload.ok()) << prepared.payload.errorText();
        const auto result = host.result (prepared.payload.get());
        EXPECT_EQ (result["execution"].toString(), "ok") << result["error"].toString();
        EXPECT_EQ (result["outcome"].toString(), "completed");
        if (auto* messages = result["messages"].getArray())
        {
            for (const auto& m : *messages)
                EXPECT_EQ (m["level"].toString(), "info") << m["text"].toString();
        }
        EXPECT_FALSE (cvt::ScriptTool::userResultFailed (result));
        EXPECT_FALSE (cvt::ScriptTool::changedNothing (result)) << juce::JSON::toString (result);
    }
    EXPECT_EQ (fromPrompt, 11);
}

// Orvex divides exactly, and the lowering gives that number on the host
// whatever the host does with a division of whole numbers: the run stopped
// on 1 / 2 ("leaves a remainder"), so "the shortest soprano note in
// quarters" failed the whole call.
TEST (PromptScripts, DivisionAndRemainderGiveTheTaughtNumbers)
{
    ChoraleHost host;
    const struct
    {
        const char* expression;
        const char* printed;
    } cases[] = {
        { "1 / 2", "0.5" }, { "7 / 2", "3.5" }, { "128 / 256", "0.5" }, { "8 / 2", "4" }, { "-7 / 2", "-3.5" }, { "3 / 0.5", "6" },
        { "7 % 2", "1" },   { "-7 % 2", "-1" }, { "7 % -2", "1" },        { "7.5 % 2", "1.5" }, { "-7.5 % 2", "-1.5" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (host.run (String ("print(\"\" + (") + c.expression + "));"), c.printed) << c.expression;

    // A whole result stays whole where a count or an index is wanted.
    EXPECT_EQ (host.run ("const half = 8 / 2;\nlet names = [\"a\", \"b\", \"c\", \"d\", \"e\"];\nprint(names[half]);"), "e");

    const auto shortest = "let shortest = 0;\nconst staff = Sibelius.ActiveScore.NthStaff(1);\nfor (let b = 1; b <= staff.BarCount; b++) {\n"
                          "  const bar = staff.NthBar(b);\n  for (let i = 0; i < bar.BarObjectCount; i++) {\n    const obj = bar.NthBarObject(i);\n"
                          "    if (obj.Type == \"NoteRest\") {\n      if (obj.NoteCount > 0) {\n        if (shortest == 0 || obj.Duration < shortest) {\n"
                          "          shortest = obj.Duration;\n        }\n      }\n    }\n  }\n}\n"
                          "print(\"The shortest soprano note lasts \" + (shortest / 256) + \" quarters.\");\n";
    EXPECT_EQ (host.run (shortest), "The shortest soprano note lasts 0.5 quarters.");
}

// A function the script defines and nothing calls does nothing, whatever
// else the top level holds; a call in a branch that never runs is no call.
// Each of these validated, ran "completed" with the score unchanged, and
// the user read "Done.".
TEST (PromptScripts, AScriptThatWouldDoNothingOfWhatItDefinesIsRefused)
{
    ChoraleHost host;
    const auto hide = String ("function hideRests() {\n  for (const obj of Sibelius.ActiveScore.Selection) {\n    if (obj.Type == \"NoteRest\") {\n"
                              "      if (obj.NoteCount == 0) {\n        obj.Hidden = true;\n      }\n    }\n  }\n}\n");
    const struct
    {
        String source;
        const char* refusal;
    } cases[] = {
        { hide + "let count = 0;\n", "The script defines hideRests, but nothing calls hideRests, so it would never run. Call it where the script needs its work done: hideRests();" },
        { hide + "print(\"Done.\");\n", "The script defines hideRests, but nothing calls hideRests, so it would never run." },
        { hide + "if (false) {\n  hideRests();\n}\n", "a branch whose condition is always false (if (false) { ... }) never runs" },
        { hide + "while (false) {\n  hideRests();\n}\nprint(\"Done.\");\n", "never runs" },
        { hide + "if (true) {\n  print(\"Done.\");\n} else {\n  hideRests();\n}\n", "never runs" },
        { hide + "if (!true) {\n  hideRests();\n}\n", "never runs" },
    };
    for (const auto& c : cases)
    {
        const auto refusal = host.prepare (c.source).payload.errorText();
        EXPECT_TRUE (refusal.contains (c.refusal)) << c.source << "\n" << refusal;
    }

    // Called where it runs, or under a condition read from the score, it passes.
    for (const auto* tail : { "hideRests();\n", "if (Sibelius.ActiveScore.StaffCount > 0) {\n  hideRests();\n}\n", "function helper() {\n  hideRests();\n}\nhelper();\n" })
        EXPECT_TRUE (host.prepare (hide + tail).payload.ok()) << tail << host.prepare (hide + tail).payload.errorText();
}

// A run that changed nothing and printed nothing, whatever the script's
// shape, tells the user so rather than "Done.", and the model reads the
// outcome "unchanged"; a run that changed the score, or printed, is
// reported as before.
TEST (PromptScripts, ARunThatChangedNothingSaysSo)
{
    ChoraleHost host;
    const struct
    {
        const char* source;
        bool nothing;
    } cases[] = {
        { "let count = 0;\n", true },
        { "let count = 0;\nfor (const obj of Sibelius.ActiveScore.Selection) {\n  count++;\n}\n", true },
        { "const staff = Sibelius.ActiveScore.NthStaff(1);\nconst bar = staff.NthBar(1);\nlet n = bar.BarObjectCount;\n", true },
        { "if (Sibelius.ActiveScore.StaffCount > 99) {\n  Sibelius.ActiveScore.NthStaff(1).NthBar(1).AddNote(0, 60, 256);\n}\n", true },
        { "print(\"There are \" + Sibelius.ActiveScore.StaffCount + \" staves.\");\n", false },
        { "Sibelius.ActiveScore.NthStaff(1).NthBar(1).AddNote(0, 60, 256);\n", false },
        { "for (const obj of Sibelius.ActiveScore.Selection) {\n  if (obj.Type == \"NoteRest\") {\n    obj.Hidden = true;\n  }\n}\n", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.source);
        const auto prepared = host.prepare (c.source);
        ASSERT_TRUE (prepared.payload.ok()) << prepared.payload.errorText();
        const auto result = host.result (prepared.payload.get());
        EXPECT_EQ (cvt::ScriptTool::changedNothing (result), c.nothing) << juce::JSON::toString (result);
        const auto shown = cvt::ScriptTool::formatUserResult (result, "Test", false);
        EXPECT_EQ (shown == "The script ran but changed nothing.", c.nothing) << shown;
        EXPECT_EQ (juce::JSON::parse (cvt::ScriptTool::formatToolResult (result))["outcome"].toString(), c.nothing ? "unchanged" : "completed");
    }
    // A host that does not count what it changed is never read as having changed nothing.
    EXPECT_FALSE (cvt::ScriptTool::changedNothing (juce::JSON::parse (R"({"execution": "ok", "outcome": "completed", "messages": [], "steps": 4})")));
}

// Every refusal of the run that the source can reach: where the script
// fixes it, the script tool refuses it before the run, in words that teach
// the form that runs; where it rests on the score, the run stops with the
// error the model reads.
TEST (PromptScripts, EveryRefusalOfTheRunThatTheSourceFixesIsRefusedFirst)
{
    ChoraleHost host;
    const struct
    {
        const char* source;
        const char* refusal;
    } cases[] = {
        { "print(\"\" + count);\n", "undeclared variable \"count\"" },
        { "const s = \"abc\";\ns.length = 2;\n", "read-only" },
        { "const s = \"abc\";\nprint(\"\" + s.size);\n", "String property size is not supported" },
        { "const s = \"abc\";\nprint(\"\" + s.length());\n", "length is a property. Write text.length." },
        { "const s = \"abc\";\nprint(s.replace(\"a\", \"b\"));\n", "String method replace is not supported" },
        { "const s = \"abc\";\nprint(\"\" + s.includes());\n", "includes" },
        { "const s = \"abc\";\nprint(s.slice(1, 2, 3));\n", "slice" },
        { "let n = 3;\nn[0] = 1;\n", "" },
        { "let a = null;\na[0] = 1;\n", "" },
        { "print(\"\" + (1 / 0));\n", "a division by 0 stops the script" },
        { "print(\"\" + (5 % 0));\n", "a remainder of a division by 0 stops the script" },
        { "frobnicate();\n", "frobnicate" },
        { "while (true) {\n  print(\"again\");\n}\n", "this loop never ends: its condition is always true and nothing in it leaves it" },
        { "for (let i = 0; ; i++) {\n  print(\"again\");\n}\n", "this loop never ends" },
        { "function f(n: number) {\n  f(n);\n}\nf(1);\n", "\"f\" calls itself, and the host runs at most 8 calls inside each other. Write the repetition as a loop" },
        { "function f(n: number) {\n  print(\"\" + n);\n}\nf();\n", "\"f\" takes 1 argument(s) (n), and this call gives none. The script takes no parameters" },
        { "Sibelius.IsValid();\n", "IsValid" },
        { "Helpers.addOssia(Sibelius.ActiveScore, \"Alto\");\n", "addOssia" },
        { "Helpers.frobnicate(Sibelius.ActiveScore);\n", "frobnicate" },
        { "Sibelius.ActiveScore.NthStaff(1).NthBar(1).AddNote(0, 60, 256, 1, 2, 3, 4, 5, 6, 7);\n", "AddNote" },
    };
    for (const auto& c : cases)
    {
        const auto refusal = host.prepare (c.source).payload.errorText();
        EXPECT_TRUE (refusal.isNotEmpty() && refusal.contains (c.refusal)) << c.source << "\n" << refusal;
    }

    // A loop that leaves itself runs, and a function called only in a for
    // with no condition is called.
    EXPECT_EQ (host.run ("function f(i: number) {\n  print(\"turn \" + i);\n}\nfor (let i = 0; ; i++) {\n  if (i > 1) {\n    break;\n  }\n  f(i);\n}\n"), "turn 0|turn 1");
    EXPECT_EQ (host.run ("let i = 0;\nwhile (true) {\n  i++;\n  if (i == 3) {\n    break;\n  }\n}\nprint(\"\" + i);\n"), "3");

    // Eight calls inside each other run, as the host runs them; a ninth is
    // refused with its limit.
    const auto chainOf = [] (int n)
    {
        String chain;
        for (int i = 1; i <= n; ++i)
            chain << "function f" << i << "() {\n  " << (i < n ? "f" + String (i + 1) + "();" : String ("print(\"deep\");")) << "\n}\n";
        return chain + "f1();\n";
    };
    EXPECT_EQ (host.run (chainOf (8)), "deep");
    EXPECT_TRUE (host.run (chainOf (9)).contains ("call depth exceeds 8 (limit maxScriptCallDepth)")) << host.run (chainOf (9));
}

// Refusals that teach: a taught method read as a property was called an
// invented member, a property called as a method likewise, and a misspelt
// member or constant got no hint of the name that was meant.
TEST (PromptScripts, RefusalsNameTheFormOrTheNameThatWasMeant)
{
    ChoraleHost host;
    const struct
    {
        const char* source;
        const char* taught;
    } cases[] = {
        { "const staff = Sibelius.ActiveScore.NthStaff(1);\nprint(\"\" + staff.NthBar);\n", "call it: NthBar(\u2026)" },
        { "for (const obj of Sibelius.ActiveScore.Selection) {\n  let chosen = obj.Select;\n}\n", "call it: Select()" },
        { "print(\"\" + Sibelius.ActiveScore.StaffCount());\n", "read it without brackets: StaffCount" },
        { "print(\"\" + Sibelius.ActiveScore.StafCount);\n", "The nearest taught property of Score is StaffCount." },
        { "Sibelius.ActiveScore.NthStaf(1);\n", "The nearest taught method of Score is NthStaff." },
        { "for (const obj of Sibelius.ActiveScore.Selection) {\n  if (obj.Type == \"NoteRest\") {\n    obj.Transpose(7, IntervalPerfekt);\n  }\n}\n",
          "the nearest taught constant is IntervalPerfect" },
        { "for (const obj of Sibelius.ActiveScore.Selection) {\n  if (obj.Type == \"NoteRest\") {\n    obj.Transpose(7, \"Perfekt\");\n  }\n}\n", "IntervalType must be" },
        { "Sibelius.ActiveScore.DocumentSetup.Units = \"inchs\";\n", "\"inchs\" is not one of the words DocumentSetup.Units takes: mm, inches, points; the nearest is inches" },
    };
    for (const auto& c : cases)
    {
        const auto refusal = host.prepare (c.source).payload.errorText();
        EXPECT_TRUE (refusal.contains (String::fromUTF8 (c.taught))) << c.source << "\n" << refusal;
    }
    // A name like no taught one gets no guess.
    EXPECT_FALSE (host.prepare ("print(\"\" + Sibelius.ActiveScore.Zebra);\n").payload.errorText().contains ("nearest"));
}
