// A refresh of Tovrin's catalogue over a large engine folder (3,000 VST and
// 1,000 AU rows, 100 excluded of each, 100 dated backups), beside reading the
// five cache files once into their rows: the refresh should cost no more
// than five such reads.

#include "platform/ProcessRunner.h"
#include "tools/tvr/cache/PloguePluginCatalogMgr.h"
#include "tools/tvr/cache/RestorableStore.h"

#include "tests/bench/BenchFloors.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int numVst = 3000;
constexpr int numAu = 1000;
constexpr int numExcluded = 100;
constexpr int numBackups = 100;

struct Engine
{
    juce::TemporaryFile temp;
    juce::File dir = temp.getFile();
    tvr::PloguePathsSvc paths { dir };

    Engine()
    {
        dir.createDirectory();
        juce::String fileList, known, filter, auKnown, auFilter;
        for (int i = 0; i < numVst; ++i)
        {
            const auto path = "/Library/Audio/Plug-Ins/VST/Vendor" + juce::String (i % 40) + "/Plugin" + juce::String (i) + ".vst";
            fileList << path << ":" << (100000 + i) << ":" << (1700000000 + i) << "\r\n";
            if (i < numExcluded)
                filter << path << ":" << (100000 + i) << ":" << (1700000000 + i) << "\r\n";
            else
                known << path << ";Plugin" << i << ";Plugin " << i << ";Vendor " << (i % 40) << ";1\r\n";
        }
        std::vector<std::pair<juce::String, tvr::RestorableStore::Entry>> removed;
        for (int i = 0; i < numAu; ++i)
        {
            const auto m = juce::String (1000 + i % 30), t = juce::String (1635085685), s = juce::String (5000 + i);
            const auto row = s + ";1;" + m + ";" + t + ";0;0;0;0;Maker " + juce::String (i % 30) + ";Unit " + juce::String (i) + ";x";
            if (i < numExcluded)
            {
                auFilter << m << ";" << t << ";" << s << ";1;Maker " << (i % 30) << "\r\n";
                removed.push_back ({ m + ";" + t + ";" + s, { m + ";" + t + ";" + s, row, "Unit " + juce::String (i), "Maker", {} } });
            }
            else
                auKnown << row << "\r\n";
        }
        const auto c = paths.getVstCaches();
        const auto a = paths.getAuCaches();
        c.fileList.replaceWithText (fileList);
        c.known.replaceWithText (known);
        c.filter.replaceWithText (filter);
        a.known.replaceWithText (auKnown);
        a.filter.replaceWithText (auFilter);
        tvr::RestorableStore::rememberRemovedKnown (paths.getRestorableStoreFile(), removed, juce::Time::getCurrentTime());
        for (int b = 0; b < numBackups; ++b)
            paths.getBackupsDir()
                .getChildFile ((b % 2 == 0 ? "vst_x64." : "au_x64.") + juce::String (b) + ".cache")
                .replaceWithText (b % 2 == 0 ? known : auKnown);
    }
};

Engine& engine()
{
    static Engine e;
    return e;
}

void ReadFilesOnce (benchmark::State& state)
{
    const auto c = engine().paths.getVstCaches();
    const auto a = engine().paths.getAuCaches();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (tvr::VstCacheSvc::parseTripleLines (c.fileList.loadFileAsString()).size());
        benchmark::DoNotOptimize (tvr::VstCacheSvc::parseTripleLines (c.filter.loadFileAsString()).size());
        benchmark::DoNotOptimize (tvr::VstCacheSvc::parseKnownRawLines (c.known.loadFileAsString()).size());
        benchmark::DoNotOptimize (tvr::AuCacheSvc::parseAuFilterLines (a.filter.loadFileAsString()).size());
        benchmark::DoNotOptimize (tvr::AuCacheSvc::parseAuKnownRawLines (a.known.loadFileAsString()).size());
    }
}
BENCHMARK (ReadFilesOnce)->Unit (benchmark::kMillisecond);

void Refresh (benchmark::State& state)
{
    tvr::PloguePluginCatalogMgr catalogue (engine().paths, platform::systemProcessRunner());
    for (auto _ : state)
    {
        catalogue.refresh();
        benchmark::DoNotOptimize (catalogue.plugins().size());
    }
    state.counters["plugins"] = static_cast<double> (catalogue.plugins().size());
}
BENCHMARK (Refresh)->Unit (benchmark::kMillisecond);
} // namespace

namespace
{
const bool floors = qvbench::floorOf ("Refresh", "ReadFilesOnce");
} // namespace

int main (int argc, char** argv)
{
    return qvbench::runWithFloors (argc, argv);
}
