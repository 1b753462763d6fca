// Writing a state file of 30,000 and of 300,000 lines through the kit's
// writer (line ends made CR LF in one pass, a temporary file flushed to the
// disk, a rename), beside the same bytes written, flushed and renamed with
// plain POSIX calls as the floor.
// The writer is linear in the size: the ratio stays the same at both sizes.

#include "engine/text/TextUtils.h"
#include "tests/bench/BenchFloors.h"
#include "tests/support/TestSupport.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <map>

namespace
{
const juce::String& stateText (int lines)
{
    static std::map<int, juce::String> texts;
    auto& text = texts[lines];
    if (text.isEmpty())
    {
        juce::MemoryOutputStream out;
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<APP_STATE>\n";
        for (int i = 0; i < lines - 3; ++i)
            out << "  <ITEM id=\"" << i << "\" name=\"item " << i << "\"/>\n";
        out << "</APP_STATE>\n";
        text = out.toUTF8();
    }
    return text;
}

void writeStateFile (benchmark::State& state)
{
    qvtest::TempFolder folder;
    const auto lines = static_cast<int> (state.range (0));
    const auto& text = stateText (lines);
    for (auto _ : state)
        benchmark::DoNotOptimize (text::replaceFileWithText (folder / "AppState.xml", text));
    state.SetBytesProcessed ((int64_t) state.iterations() * text.getNumBytesAsUTF8());
    state.counters["lines"] = lines;
}

// The floor: the same bytes, already CR LF and in memory, written to a
// temporary file, flushed to the disk and renamed over the target with
// plain POSIX calls: the same durable replacement, without the kit.
void writeSameBytes (benchmark::State& state)
{
    qvtest::TempFolder folder;
    const auto lines = static_cast<int> (state.range (0));
    const auto source = folder / "source.xml";
    text::replaceFileWithText (source, stateText (lines));
    juce::MemoryBlock bytes;
    source.loadFileAsData (bytes);
    const auto temp = (folder / "AppState.xml.tmp").getFullPathName();
    const auto target = (folder / "AppState.xml").getFullPathName();
    for (auto _ : state)
    {
        const int fd = ::open (temp.toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const auto written = ::write (fd, bytes.getData(), bytes.getSize());
        const bool ok = written == static_cast<ssize_t> (bytes.getSize()) && ::fsync (fd) == 0;
        ::close (fd);
        if (! ok || ::rename (temp.toRawUTF8(), target.toRawUTF8()) != 0)
            state.SkipWithError ("the plain write failed");
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) bytes.getSize());
    state.counters["lines"] = lines;
}
} // namespace

BENCHMARK (writeStateFile)->Unit (benchmark::kMillisecond)->UseRealTime()->Arg (30000)->Arg (300000);
BENCHMARK (writeSameBytes)->Unit (benchmark::kMillisecond)->UseRealTime()->Arg (30000)->Arg (300000);

namespace
{
const bool floors = qvbench::floorOf ("writeStateFile/30000", "writeSameBytes/30000")
                    && qvbench::floorOf ("writeStateFile/300000", "writeSameBytes/300000");
} // namespace

int main (int argc, char** argv)
{
    return qvbench::runWithFloors (argc, argv);
}
