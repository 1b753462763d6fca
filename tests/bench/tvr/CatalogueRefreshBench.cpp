// A refresh of Tovrin's catalogue over a large engine folder (3,000 VST and
// 1,000 AU rows, 100 excluded of each, 100 dated backups), beside reading the
// five cache files once into their rows: the refresh should cost no more
// than five such reads.

#include "tools/tvr/cache/PloguePluginCatalogMgr.h"
#include "tools/tvr/cache/RestorableStore.h"

#include "tests/bench/BenchFloors.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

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
                removed.push_back ({ m + ";" + t + ";" + s, { m + ";" + t + ";" + s, row, "Unit " + juce::String (i), "Maker", {}, {} } });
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
    tvr::PloguePluginCatalogMgr catalogue (engine().paths);
    for (auto _ : state)
    {
        catalogue.refresh();
        benchmark::DoNotOptimize (catalogue.plugins().size());
    }
    state.counters["plugins"] = static_cast<double> (catalogue.plugins().size());
}
BENCHMARK (Refresh)->Unit (benchmark::kMillisecond);

// A listing at three sizes: n units the filter alone names (half of them in
// a store whose rows are a kilobyte each, a quarter in ten backups, a
// quarter nowhere) and n VST rows, beside reading the same files once and
// cutting them into lines. Both grow with n alike: every step of the
// listing is linear in what it reads. The fourth: a thousand units with
// the store filled to 15 MB by other plug-ins' rows.
struct Excluded
{
    juce::TemporaryFile temp;
    juce::File dir = temp.getFile();
    tvr::PloguePathsSvc paths { dir };
    juce::Array<juce::File> read; // every file the listing reads

    Excluded (int n, int storeMegabytes)
    {
        dir.createDirectory();
        const auto key = [] (int i)
        { return "1000;1635085685;" + juce::String (5000 + i); };
        const auto row = [] (int i, const juce::String& name)
        { return juce::String (5000 + i) + ";1;1000;1635085685;a;b;c;d;Maker " + juce::String (i % 30) + ";" + name + ";z"; };
        juce::MemoryOutputStream filter, fileList, known;
        for (int i = 0; i < n; ++i)
        {
            filter << key (i) << ";1;Maker\r\n";
            const auto path = "/Library/Audio/Plug-Ins/VST/Vendor" + juce::String (i % 40) + "/Plugin" + juce::String (i) + ".vst";
            fileList << path << ":" << (100000 + i) << ":" << (1700000000 + i) << "\r\n";
            known << path << ";Plugin" << i << ";Plugin " << i << ";Vendor " << (i % 40) << ";1\r\n";
        }
        const auto padding = juce::String::repeatedString ("x", 900);
        std::vector<std::pair<juce::String, tvr::RestorableStore::Entry>> stored;
        for (int i = 0; i < n / 2; ++i)
            stored.push_back ({ key (i), { key (i), row (i, "Unit " + juce::String (i) + " " + padding), "Unit " + juce::String (i), "Maker", {}, {} } });
        const auto wanted = (size_t) storeMegabytes * 1000 * 1000;
        for (size_t i = 0, bytes = 0; bytes < wanted; ++i, bytes += 1100)
        {
            const auto other = "2000;1;" + juce::String ((juce::int64) i);
            stored.push_back ({ other, { other, "1;1;2000;1;a;b;c;d;Other;" + padding + ";z", "Other", "Other", {}, {} } });
        }
        tvr::RestorableStore::rememberRemovedKnown (paths.getRestorableStoreFile(), stored, juce::Time::getCurrentTime());
        for (int b = 0; b < 10; ++b)
        {
            juce::MemoryOutputStream rows;
            for (int i = n / 2 + b * n / 40; i < n / 2 + (b + 1) * n / 40; ++i)
                rows << row (i, "Unit " + juce::String (i)) << "\r\n";
            const auto backup = paths.getBackupsDir().getChildFile ("au_x64." + juce::String (b) + ".cache");
            backup.replaceWithText (rows.toString());
            read.add (backup);
        }
        paths.getAuCaches().filter.replaceWithText (filter.toString());
        paths.getAuCaches().known.replaceWithText ({});
        paths.getVstCaches().fileList.replaceWithText (fileList.toString());
        paths.getVstCaches().known.replaceWithText (known.toString());
        read.addArray ({ paths.getAuCaches().filter, paths.getAuCaches().known, paths.getVstCaches().fileList, paths.getVstCaches().known, paths.getRestorableStoreFile() });
    }
};

Excluded& excluded (const benchmark::State& state)
{
    static std::map<std::pair<int, int>, std::unique_ptr<Excluded>> made;
    const std::pair<int, int> size { (int) state.range (0), (int) state.range (1) };
    auto& e = made[size];
    if (e == nullptr)
        e = std::make_unique<Excluded> (size.first, size.second);
    return *e;
}

void ReadListedFilesOnce (benchmark::State& state)
{
    const auto& e = excluded (state);
    for (auto _ : state)
        for (const auto& f : e.read)
            benchmark::DoNotOptimize (juce::StringArray::fromLines (f.loadFileAsString()).size());
}
BENCHMARK (ReadListedFilesOnce)->Args ({ 1000, 0 })->Args ({ 4000, 0 })->Args ({ 16000, 0 })->Args ({ 1000, 15 })->Unit (benchmark::kMillisecond);

void Listing (benchmark::State& state)
{
    const auto& e = excluded (state);
    for (auto _ : state)
        benchmark::DoNotOptimize (tvr::PloguePluginCatalogMgr::listEngineFolder (e.paths, tvr::AuCacheSvc::bundleFileForIdentity).plugins.size());
}
BENCHMARK (Listing)->Args ({ 1000, 0 })->Args ({ 4000, 0 })->Args ({ 16000, 0 })->Args ({ 1000, 15 })->Unit (benchmark::kMillisecond);
} // namespace

namespace
{
const bool floors = qvbench::floorOf ("Refresh", "ReadFilesOnce")
                    && qvbench::floorOf ("Listing/1000/0", "ReadListedFilesOnce/1000/0")
                    && qvbench::floorOf ("Listing/4000/0", "ReadListedFilesOnce/4000/0")
                    && qvbench::floorOf ("Listing/16000/0", "ReadListedFilesOnce/16000/0")
                    && qvbench::floorOf ("Listing/1000/15", "ReadListedFilesOnce/1000/15");
} // namespace

int main (int argc, char** argv)
{
    return qvbench::runWithFloors (argc, argv);
}
