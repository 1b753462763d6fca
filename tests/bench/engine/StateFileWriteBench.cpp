// Writing a state file of 300,000 lines through the kit's writer (line ends
// made CR LF in one pass, a temporary file flushed to the disk, a rename),
// beside copying the same bytes file to file as the floor. The writer is
// linear in the size: the ratio stays the same whatever the number of lines.

#include "engine/text/TextUtils.h"
#include "tests/support/TestSupport.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int lines = 300000;

const juce::String& stateText()
{
    static const juce::String text = [] {
        juce::MemoryOutputStream out;
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<APP_STATE>\n";
        for (int i = 0; i < lines - 3; ++i)
            out << "  <ITEM id=\"" << i << "\" name=\"item " << i << "\"/>\n";
        out << "</APP_STATE>\n";
        return out.toUTF8();
    }();
    return text;
}

void writeStateFile (benchmark::State& state)
{
    qvtest::TempFolder folder;
    const auto& text = stateText();
    for (auto _ : state)
        benchmark::DoNotOptimize (text::replaceFileWithText (folder / "AppState.xml", text));
    state.SetBytesProcessed ((int64_t) state.iterations() * text.getNumBytesAsUTF8());
    state.counters["lines"] = lines;
}

// The yardstick: the same bytes, already CR LF, copied to another file.
void copySameBytes (benchmark::State& state)
{
    qvtest::TempFolder folder;
    const auto source = folder / "source.xml";
    text::replaceFileWithText (source, stateText());
    for (auto _ : state)
        benchmark::DoNotOptimize (source.copyFileTo (folder / "copy.xml"));
    state.SetBytesProcessed ((int64_t) state.iterations() * source.getSize());
    state.counters["lines"] = lines;
}
} // namespace

BENCHMARK (writeStateFile)->Unit (benchmark::kMillisecond);
BENCHMARK (copySameBytes)->Unit (benchmark::kMillisecond);
BENCHMARK_MAIN();
