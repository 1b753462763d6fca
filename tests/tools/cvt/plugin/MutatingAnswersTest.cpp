#include "tests/hosts/manuscript/FakeScoreJson.h"
#include "tests/hosts/musicxml/RealScores.h"
#include "tests/tools/cvt/plugin/NaturalScriptsFixture.h"
#include "tools/cvt/script/ScriptParser.h"
#include "tools/cvt/validator/ScriptValidator.h"

namespace
{
using juce::String;

// Whether a script changes the score, asked of each entry point: the
// validator on the parsed tree (what cvtdrv mutating answers), the script
// tool's preparation (what the chat asks before it runs a script without
// confirming it), and the run itself on a real chorale (whether the score
// is another afterwards). A script prepare refuses has no answer there.
struct Row
{
    const char* what;
    const char* source;
    bool mutating;
    bool refused = false;
};

const char* const eachNoteRest = "for (const obj of Sibelius.ActiveScore.Selection) {\n  if (obj.Type == \"NoteRest\") {\n";

const Row rows[] = {
    { "a read of a property", "print(\"\" + Sibelius.ActiveScore.StaffCount);\n", false },
    { "a read through a method", "const bar = Sibelius.ActiveScore.NthStaff(1).NthBar(2);\nprint(\"\" + bar.BarObjectCount);\n", false },
    { "a list and a dictionary of the script's own",
      "let names = [];\nnames.push(\"a\");\nconst d = {n: 1};\nd.n = 2;\nprint(names[0] + d.n);\n", false },
    { "a method that adds to a bar", "Sibelius.ActiveScore.NthStaff(1).NthBar(2).AddText(0, \"dolce\", \"text.staff.expression\");\n", true },
    { "a transposition of the selection", nullptr, true },
    { "a function that reads, called", "function count() {\n  return Sibelius.ActiveScore.StaffCount;\n}\nprint(\"\" + count());\n", false },
    { "a function that writes, called",
      "function mark() {\n  Sibelius.ActiveScore.NthStaff(1).NthBar(2).AddText(0, \"dolce\", \"text.staff.expression\");\n}\nmark();\n", true },
    { "a function that writes, called where it may run",
      "function mark() {\n  Sibelius.ActiveScore.NthStaff(1).NthBar(2).AddText(0, \"dolce\", \"text.staff.expression\");\n}\n"
      "if (Sibelius.ActiveScore.StaffCount > 1) {\n  mark();\n}\n",
      true },
    { "a function that writes, which nothing calls",
      "function mark() {\n  Sibelius.ActiveScore.NthStaff(1).NthBar(2).AddText(0, \"dolce\", \"text.staff.expression\");\n}\n", false, true },
};

String sourceOf (const Row& row)
{
    if (row.source != nullptr)
        return row.source;
    return String (eachNoteRest) + "    for (let i = 0; i < obj.NoteCount; i++) {\n      obj[i].Transpose(2, IntervalMajor, true);\n    }\n  }\n}\n";
}

juce::String scoreText (const manuscript::FakeScore& score)
{
    return juce::JSON::toString (manuscript::FakeScoreJson::toJson (score), true);
}
} // namespace

// Each entry point gives one answer, and the run bears it out.
TEST (MutatingAnswers, EveryEntryPointGivesTheOneAnswerTheRunBearsOut)
{
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto source = sourceOf (row);
        const auto parsed = cvt::ScriptParser::parse (source);
        ASSERT_TRUE (parsed.ok()) << source;
        EXPECT_EQ (cvt::ScriptValidator::isMutating (cvt::ScriptParser::stripSpans (parsed.get())), row.mutating) << "cvtdrv mutating\n" << source;

        auto score = musicxml::RealScores::open ("bach_bwv66.6.mxl");
        score->selection->selectPassage (1, 2, 1, 1);
        cvttest::NaturalScripts host (score);
        const auto prepared = host.prepare (source);
        EXPECT_EQ (! prepared.payload.ok(), row.refused) << prepared.payload.errorText();
        if (! prepared.payload.ok())
            continue;
        EXPECT_EQ (prepared.mutating, row.mutating) << "prepare\n" << source;

        const auto before = scoreText (*score);
        const auto ran = host.runPayload (prepared.payload.get(), false);
        EXPECT_FALSE (ran.contains ("crashed") || ran.startsWith ("fault")) << ran;
        EXPECT_EQ (scoreText (*score) != before, row.mutating) << "the run\n" << source;
    }
}
