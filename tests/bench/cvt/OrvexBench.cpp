// The Orvex front end on a script of 200 nodes (as many as a script tree may
// hold): lexing alone, and lexing, parsing with its lowering and stripping
// the spans, beside juce::JSON::parse of the same tree's one-line JSON as the
// floor. Yardstick: the whole front end well under 1 ms.

#include "tools/cvt/script/ScriptLexer.h"
#include "tools/cvt/script/ScriptParser.h"

#include "tests/bench/BenchFloors.h"

#include <benchmark/benchmark.h>

namespace
{
int countNodes (const juce::var& v)
{
    int count = 0;
    if (auto* array = v.getArray())
        for (const auto& item : *array)
            count += countNodes (item);
    if (auto* object = v.getDynamicObject())
    {
        count += object->hasProperty ("op") ? 1 : 0;
        for (const auto& property : object->getProperties())
            count += countNodes (property.value);
    }
    return count;
}

// A walk over the selection with a counted inner loop, then sums of method
// calls, topped up with declarations until the tree holds 200 nodes.
const juce::String& script()
{
    static const juce::String source = []
    {
        juce::String s = "function count(threshold: number)\n    \"Count high notes.\"\n{\n  let count = 0;\n"
                         "  for (const obj of Sibelius.ActiveScore.Selection) {\n    if (obj.Type == \"NoteRest\") {\n"
                         "      for (let i = 0; i < obj.NoteCount; i++) {\n        if (obj[i].Pitch >= threshold) {\n"
                         "          count += 1;\n        }\n      }\n    }\n  }\n  return count;\n}\n";
        for (int i = 0; i < 20; ++i)
            s << "let total" << i << " = count(" << i << ") * 2 + `n=${" << i << "}`.length;\n";
        while (countNodes (cvt::ScriptParser::parse (s).get()) < 200)
            s << "let k = 1;\n";
        return s;
    }();
    return source;
}

void lexOnly (benchmark::State& state)
{
    const auto& source = script();
    for (auto _ : state)
        benchmark::DoNotOptimize (cvt::ScriptLexer::tokenize (source).get().size());
}

void parseAndStrip (benchmark::State& state)
{
    const auto& source = script();
    const auto nodes = countNodes (cvt::ScriptParser::parse (source).get());
    if (nodes != 200)
        state.SkipWithError ("the script does not hold 200 nodes");
    for (auto _ : state)
    {
        const auto parsed = cvt::ScriptParser::parse (source);
        benchmark::DoNotOptimize (cvt::ScriptParser::stripSpans (parsed.get()).isObject());
    }
    state.counters["nodes"] = nodes;
}

void juceJsonFloor (benchmark::State& state)
{
    const auto json = juce::JSON::toString (cvt::ScriptParser::stripSpans (cvt::ScriptParser::parse (script()).get()), true);
    for (auto _ : state)
        benchmark::DoNotOptimize (juce::JSON::parse (json).isObject());
    state.counters["bytes"] = json.getNumBytesAsUTF8();
}
} // namespace

BENCHMARK (juceJsonFloor)->Unit (benchmark::kMicrosecond);
BENCHMARK (lexOnly)->Unit (benchmark::kMicrosecond);
BENCHMARK (parseAndStrip)->Unit (benchmark::kMicrosecond);
namespace
{
const bool floors = qvbench::floorOf ("parseAndStrip", "juceJsonFloor")
                    && qvbench::floorOf ("lexOnly", "juceJsonFloor");
} // namespace

int main (int argc, char** argv)
{
    return qvbench::runWithFloors (argc, argv);
}
