#include "tests/hosts/musicxml/RealScores.h"
#include "tests/hosts/manuscript/FakeScoreJson.h"
#include "tests/tools/cvt/plugin/NaturalScriptsFixture.h"

namespace
{
using juce::String;
using juce::var;

// The lowest and highest pitch of each voice of each staff, over every bar:
// the walk that reads a whole score, every object of every bar of every
// staff, each note of each note-rest.
const char* const rangePerVoice =
    "const score = Sibelius.ActiveScore;\n"
    "for (let s = 1; s <= score.StaffCount; s++) {\n"
    "  const staff = score.NthStaff(s);\n"
    "  let low = [0, 0, 0, 0];\n"
    "  let high = [0, 0, 0, 0];\n"
    "  for (let b = 1; b <= staff.BarCount; b++) {\n"
    "    const bar = staff.NthBar(b);\n"
    "    for (let i = 0; i < bar.BarObjectCount; i++) {\n"
    "      const obj = bar.NthBarObject(i);\n"
    "      if (obj.Type == \"NoteRest\") {\n"
    "        const v = obj.VoiceNumber - 1;\n"
    "        for (let n = 0; n < obj.NoteCount; n++) {\n"
    "          const p = obj[n].Pitch;\n"
    "          if (low[v] == 0 || p < low[v]) {\n"
    "            low[v] = p;\n"
    "          }\n"
    "          if (p > high[v]) {\n"
    "            high[v] = p;\n"
    "          }\n"
    "        }\n"
    "      }\n"
    "    }\n"
    "  }\n"
    "  for (let v = 0; v < 4; v++) {\n"
    "    if (high[v] > 0) {\n"
    "      print(staff.FullInstrumentName + \" voice \" + (v + 1) + \": \" + low[v] + \" to \" + high[v]);\n"
    "    }\n"
    "  }\n"
    "}\n";

// A run of the walk as the chat makes it: prepared with the budget sized
// from the score's context, run by the assistant's plug-in.
struct Walk
{
    var result;
    int maxSteps = 0;
};

Walk walk (std::shared_ptr<manuscript::FakeScore> score, std::optional<int> maxSteps = {})
{
    cvttest::NaturalScripts host (std::move (score));
    const auto prepared = host.prepare (rangePerVoice);
    EXPECT_TRUE (prepared.payload.ok()) << prepared.payload.errorText();
    if (! prepared.payload.ok())
        return {};
    auto payload = prepared.payload.get();
    if (maxSteps)
        payload["options"].getDynamicObject()->setProperty ("maxSteps", *maxSteps);
    Walk w;
    w.maxSteps = (int) payload["options"]["maxSteps"];
    const auto call = host.session.call ("QV_Corvent", "runScript", { manuscript::JsonBridge::fromJson (host.session.getHost(), payload) });
    EXPECT_TRUE (call.returned()) << call.error.toString();
    w.result = manuscript::JsonBridge::toJson (call.value);
    return w;
}

// Each voice of each staff that holds a note printed its range, as the
// score holds it: every bar was read.
void expectReadWhole (const manuscript::FakeScore& score, const Walk& w)
{
    EXPECT_EQ (w.result["execution"].toString(), "ok") << w.result["error"].toString() << " (budget " << w.maxSteps << ")";
    // The budget is twice what the walk costs, room for a walk that reads more.
    EXPECT_LE (2 * (int) w.result["steps"], w.maxSteps) << "steps " << (int) w.result["steps"];
    juce::StringArray printed, expected;
    if (auto* messages = w.result["messages"].getArray())
        for (const auto& m : *messages)
            printed.add (m["text"].toString());
    for (const auto& staff : score.staves)
    {
        int low[4] = {}, high[4] = {};
        for (const auto& bar : staff->bars)
            for (const auto& nr : bar->noteRests)
                for (const auto& n : nr->notes)
                    if (nr->voice >= 1 && nr->voice <= 4)
                    {
                        auto& l = low[nr->voice - 1];
                        l = l == 0 ? n->pitch : std::min (l, n->pitch);
                        high[nr->voice - 1] = std::max (high[nr->voice - 1], n->pitch);
                    }
        for (int v = 0; v < 4; ++v)
            if (high[v] > 0)
                expected.add (staff->fullName + " voice " + String (v + 1) + ": " + String (low[v]) + " to " + String (high[v]));
    }
    EXPECT_FALSE (expected.isEmpty());
    EXPECT_EQ (printed.joinIntoString ("\n"), expected.joinIntoString ("\n"));
}

// An orchestral page: the quartet's first sixteen bars, its four staves
// five times over as twenty instruments.
std::shared_ptr<manuscript::FakeScore> orchestralPage()
{
    constexpr int keep = 16;
    auto json = musicxml::RealScores::json ("haydn_opus74no1_movement2.mxl");
    const auto firstBars = [] (var& list) {
        if (auto* entries = list.getArray())
            entries->removeIf ([] (const var& e) { return e.isObject() && (int) e["bar"] > keep; });
    };
    if (auto* bars = json["bars"].getArray())
        bars->removeRange (keep, bars->size() - keep);
    for (const auto* list : { "timeSignatures", "keySignatures", "systemStaff" })
    {
        auto entries = json[list];
        firstBars (entries);
    }
    juce::Array<var> page;
    for (int copy = 1; copy <= 5; ++copy)
        for (const auto& staff : *json["staves"].getArray())
        {
            auto entry = juce::JSON::parse (juce::JSON::toString (staff));
            entry.getDynamicObject()->setProperty ("name", staff["name"].toString() + " " + String (copy));
            auto bars = entry["bars"];
            firstBars (bars);
            page.add (entry);
        }
    json.getDynamicObject()->setProperty ("staves", page);
    return manuscript::FakeScoreJson::fromJson (json);
}
} // namespace

// The budget prepare gives is sized from the score: a range-per-voice walk
// of every real score of the tests (chorales, quartet movements of 145 and
// 174 bars, piano music, lead sheets, a 241-bar concertino), and of an
// orchestral page of twenty staves, is read whole.
TEST (WholeScoreBudget, ARangePerVoiceWalkOfEveryRealScoreIsReadWhole)
{
    for (const auto& name : musicxml::RealScores::names())
    {
        SCOPED_TRACE (name.toStdString());
        const auto score = musicxml::RealScores::open (name);
        expectReadWhole (*score, walk (score));
    }
    SCOPED_TRACE ("an orchestral page");
    const auto page = orchestralPage();
    ASSERT_EQ (page->staves.size(), 20u);
    expectReadWhole (*page, walk (page));
}

// The budget grows with the score: more staves, bars and objects get more
// steps, a context without counts the budget before any score, and a huge
// score no more than the cap that still ends a loop that never stops.
TEST (WholeScoreBudget, TheBudgetIsSizedFromTheScore)
{
    using cvt::ScriptTool;
    EXPECT_EQ (ScriptTool::stepBudgetFor (var()), ScriptTool::minStepBudget.value);
    const auto context = [] (int objects, int bars, int staves, int notes = 0) {
        auto c = juce::JSON::parse ("{}");
        c.getDynamicObject()->setProperty ("noteCount", notes);
        c.getDynamicObject()->setProperty ("objectCount", objects);
        c.getDynamicObject()->setProperty ("barCount", bars);
        juce::Array<var> list;
        for (int i = 0; i < staves; ++i)
            list.add (juce::JSON::parse ("{}"));
        c.getDynamicObject()->setProperty ("staffList", list);
        return c;
    };
    EXPECT_EQ (ScriptTool::stepBudgetFor (context (100, 10, 1)), 10000 + 70 * 100 + 30 * 10 * 2);
    EXPECT_LT (ScriptTool::stepBudgetFor (context (100, 10, 1)), ScriptTool::stepBudgetFor (context (100, 10, 4)));
    EXPECT_LT (ScriptTool::stepBudgetFor (context (100, 10, 4)), ScriptTool::stepBudgetFor (context (1000, 10, 4)));
    EXPECT_EQ (ScriptTool::stepBudgetFor (context (100, 10, 1, 300)), 10000 + 50 * 300 + 70 * 100 + 30 * 10 * 2);
    EXPECT_EQ (ScriptTool::stepBudgetFor (context (100000, 2000, 60)), ScriptTool::maxStepBudget.value);
}

// A run the budget does stop tells the user where it had come to, and the
// model too.
TEST (WholeScoreBudget, ARunTheBudgetStopsSaysWhereItReached)
{
    const auto score = musicxml::RealScores::open ("weber_concertino_clarinet.mxl");
    const auto w = walk (score, 20000);
    ASSERT_EQ (w.result["execution"].toString(), "crashed");
    EXPECT_TRUE (w.result["error"].toString().contains ("STEP_BUDGET")) << w.result["error"].toString();
    const auto reached = w.result["reached"];
    EXPECT_GE ((int) reached["staffNum"], 1);
    EXPECT_GT ((int) reached["barNumber"], 1);
    const auto user = cvt::ScriptTool::formatUserResult (w.result, "Ranges", false);
    EXPECT_TRUE (user.startsWith ("That needed too many steps. Try a smaller range. It stopped at bar ")) << user;
    EXPECT_TRUE (user.contains (" of " + score->staves[(size_t) (int) reached["staffNum"] - 1]->fullName)) << user;
    const auto tool = juce::JSON::parse (cvt::ScriptTool::formatToolResult (w.result));
    EXPECT_EQ (tool["reached"]["barNumber"], reached["barNumber"]) << cvt::ScriptTool::formatToolResult (w.result);
}
