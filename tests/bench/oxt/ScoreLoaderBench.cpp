// Loading the host's score description of a large score (100 staves by 500
// bars) into the score tree, beside parsing the same text as JSON: the load
// should cost no more than twice the parse.

#include "tools/oxt/io/ScoreLoader.h"
#include "tools/oxt/model/Ids.h"

#include "tests/bench/BenchFloors.h"
#include "tests/bench/oxt/ScoreDescription.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int numStaves = 100;
constexpr int numBars = 500;

const juce::String& description()
{
    static const juce::String text = oxtbench::scoreDescription (numStaves, numBars);
    return text;
}

void BM_ParseDescription (benchmark::State& state)
{
    const auto& text = description();

    for (auto _ : state)
    {
        auto parsed = juce::JSON::parse (text);
        benchmark::DoNotOptimize (parsed);
    }

    state.counters["MB"] = static_cast<double> (text.getNumBytesAsUTF8()) / 1.0e6;
}

void BM_LoadDescription (benchmark::State& state)
{
    const auto reply = juce::JSON::parse (description());

    for (auto _ : state)
    {
        oxt::Score score { juce::ValueTree (oxt::ids::SCORE) };
        oxt::score::io::ScoreLoader (score).load (reply, oxt::score::io::DecodeMode::Full);
        benchmark::DoNotOptimize (score);

        state.PauseTiming();
        state.counters["notesPerStaff"] = oxt::Staff (score.getStaff (numStaves)).getNoteListSt().getNumChildren();
        score = oxt::Score { juce::ValueTree() };
        state.ResumeTiming();
    }
}
} // namespace

BENCHMARK (BM_ParseDescription)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_LoadDescription)->Unit (benchmark::kMillisecond);

namespace
{
const bool floors = qvbench::floorOf ("BM_LoadDescription", "BM_ParseDescription");
} // namespace

int main (int argc, char** argv)
{
    return qvbench::runWithFloors (argc, argv);
}
