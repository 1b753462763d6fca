// The validator on the largest legal script, with the teaching catalogue
// loaded: 200 counted nodes, statements nested 12 deep, and a chain of
// functions whose return types the inference passes learn one link per pass,
// so it settles on the seventh pass and the eighth confirms it. Yardstick:
// well under one 60 Hz frame (16 ms), since the script tool validates on the
// message thread. The floors: one walk of the checker over the same tree
// (the validator makes up to eight), and the parse alone.

#include "tools/cvt/catalog/ObjectCatalog.h"
#include "tools/cvt/script/ScriptParser.h"
#include "tools/cvt/validator/Checker.h"
#include "tools/cvt/validator/ScriptValidator.h"

#include "tests/bench/BenchFloors.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int chainLength = 7;

// Each pass types the calls from the returns the pass before it learnt, so
// each pass learns one more link of the chain.
juce::String chain()
{
    juce::String s;
    for (int i = 1; i < chainLength; ++i)
        s << "function link" << i << "() {\n  return link" << (i + 1) << "();\n}\n";
    s << "function link" << chainLength << "() {\n  return 1;\n}\n";
    return s;
}

// Twelve ifs, the innermost statement at depth 12, its value a literal.
juce::String deepWalk()
{
    juce::String s = "function deep(limit: number) {\n  let count = 0;\n  let go = limit > 0;\n";
    for (int depth = 0; depth < cvt::ScriptValidator::maxScriptNesting; ++depth)
        s << "if (go) {\n";
    s << "count = 1;\n";
    for (int depth = 0; depth < cvt::ScriptValidator::maxScriptNesting; ++depth)
        s << "}\n";
    return s + "  return count;\n}\n";
}

int countedNodes (const juce::String& source)
{
    auto tree = cvt::ScriptParser::parse (source).get();
    cvt::Checker checker;
    checker.checkScript (tree);
    return checker.error.isEmpty() ? checker.nodeCount : -1;
}

const juce::String& script()
{
    static const juce::String source = []
    {
        juce::String s = chain() + deepWalk()
                         + "let total: number = link1() + deep(10);\n"
                           "for (const obj of Sibelius.ActiveScore.Selection) {\n  if (obj.Type == \"NoteRest\") {\n    total = total + obj.NoteCount;\n  }\n}\n"
                           "print(\"Total \" + total);\n";
        for (int i = 0; countedNodes (s) >= 0 && countedNodes (s) < cvt::ScriptValidator::maxScriptNodes; ++i)
            s << "let k" << i << " = " << i << ";\n";
        return s;
    }();
    return source;
}

void validateLargest (benchmark::State& state)
{
    cvt::ObjectCatalog::tables(); // loaded once, as in the running kit
    auto tree = cvt::ScriptParser::parse (script()).get();
    const auto nodes = countedNodes (script());
    if (nodes != cvt::ScriptValidator::maxScriptNodes || ! cvt::ScriptValidator::validate (tree).ok())
        state.SkipWithError ("the script is not the largest legal one");
    // The join rewrite of the first run leaves a tree that validates alike.
    for (auto _ : state)
        benchmark::DoNotOptimize (cvt::ScriptValidator::validate (tree).ok());
    state.counters["nodes"] = nodes;
}

void parseAndValidate (benchmark::State& state)
{
    cvt::ObjectCatalog::tables();
    const auto& source = script();
    for (auto _ : state)
    {
        auto tree = cvt::ScriptParser::parse (source).get();
        benchmark::DoNotOptimize (cvt::ScriptValidator::validate (tree).ok());
    }
}
} // namespace

BENCHMARK (validateLargest)->Unit (benchmark::kMicrosecond);
BENCHMARK (parseAndValidate)->Unit (benchmark::kMicrosecond);
void checkOnce (benchmark::State& state)
{
    cvt::ObjectCatalog::tables();
    auto tree = cvt::ScriptParser::parse (script()).get();
    for (auto _ : state)
    {
        cvt::Checker checker;
        checker.checkScript (tree);
        benchmark::DoNotOptimize (checker.nodeCount);
    }
}
BENCHMARK (checkOnce)->Unit (benchmark::kMicrosecond);

void parseOnly (benchmark::State& state)
{
    const auto& source = script();
    for (auto _ : state)
        benchmark::DoNotOptimize (cvt::ScriptParser::parse (source).get());
}
BENCHMARK (parseOnly)->Unit (benchmark::kMicrosecond);

namespace
{
const bool floors = qvbench::floorOf ("validateLargest", "checkOnce") && qvbench::floorOf ("parseAndValidate", "parseOnly");
} // namespace

int main (int argc, char** argv)
{
    return qvbench::runWithFloors (argc, argv);
}
