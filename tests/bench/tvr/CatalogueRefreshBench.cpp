// A refresh of Tovrin's catalogue over a large engine folder (3,000 VST and
// 1,000 AU rows, 100 excluded of each, 100 dated backups), beside reading the
// five cache files once into their rows: the refresh should cost no more
// than five such reads.

#include "tools/tvr/cache/PloguePluginCatalogMgr.h"
#include "tools/tvr/cache/RestorableLookup.h"
#include "tools/tvr/cache/RestorableStore.h"

#include "tests/bench/BenchFloors.h"
#include "tests/bench/BenchProcess.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <unistd.h>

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

// A listing at four sizes: n units the filter alone names (half of them in
// a store whose rows are some 300 bytes each, so that 64,000 units keep the
// store within the bound of one cache, a quarter in ten backups, a quarter
// nowhere) and n VST rows, beside reading the same files once and cutting
// them into lines. Every step of the listing is linear in what it reads;
// its sort is not. The fifth: a thousand units with the store filled to
// 15 MB by other plug-ins' rows, a kilobyte each.
struct Excluded
{
    juce::File dir;
    tvr::PloguePathsSvc paths { dir };
    juce::Array<juce::File> read; // every file the listing reads

    Excluded (int n, int storeMegabytes) : Excluded (juce::File (qvbench::scratchFile ("engine-" + std::to_string (n) + "-" + std::to_string (storeMegabytes))), n, storeMegabytes) {}

    Excluded (juce::File folder, int n, int storeMegabytes) : dir (std::move (folder))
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
            stored.push_back ({ key (i), { key (i), row (i, "Unit " + juce::String (i) + " " + juce::String::repeatedString ("x", 200)), "Unit " + juce::String (i), "Maker", {}, {} } });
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
BENCHMARK (ReadListedFilesOnce)->Args ({ 1000, 0 })->Args ({ 4000, 0 })->Args ({ 16000, 0 })->Args ({ 64000, 0 })->Args ({ 1000, 15 })->Unit (benchmark::kMillisecond);

void Listing (benchmark::State& state)
{
    const auto& e = excluded (state);
    for (auto _ : state)
        benchmark::DoNotOptimize (tvr::PloguePluginCatalogMgr::listEngineFolder (e.paths, tvr::AuCacheSvc::bundleFileForIdentity).plugins.size());
}
BENCHMARK (Listing)->Args ({ 1000, 0 })->Args ({ 4000, 0 })->Args ({ 16000, 0 })->Args ({ 64000, 0 })->Args ({ 1000, 15 })->Unit (benchmark::kMillisecond);

// The listing of 16,000 units as a process (this program with --list),
// beside a process that reads the same files and cuts them into lines
// (--read-split), and beside python3 doing that (read_split.py).
void runEach (benchmark::State& state, const std::vector<std::string>& command)
{
    for (auto _ : state)
        if (qvbench::runProcess (command) != 0)
        {
            state.SkipWithError ("the program failed");
            break;
        }
}

std::string self()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName().toStdString();
}

void ListingAsProcess (benchmark::State& state)
{
    runEach (state, { self(), "--list", excluded (state).dir.getFullPathName().toStdString() });
}
BENCHMARK (ListingAsProcess)->Args ({ 16000, 0 })->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);

void ReadSplitAsProcess (benchmark::State& state)
{
    runEach (state, { self(), "--read-split", excluded (state).dir.getFullPathName().toStdString() });
}
BENCHMARK (ReadSplitAsProcess)->Args ({ 16000, 0 })->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);

void PythonReadSplit (benchmark::State& state)
{
    runEach (state, { "/usr/bin/python3", QV_TVR_READ_SPLIT, excluded (state).dir.getFullPathName().toStdString() });
}
BENCHMARK (PythonReadSplit)->Args ({ 16000, 0 })->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);

// One unit that no backup names, and 200 hard links of one backup just
// under the size of the largest cache (AU rows of another unit), which took
// over two minutes to list: the listing reads those that fit the bound on
// the backups' bytes, beside reading that many of them and cutting them
// into lines.
struct LinkedBackups
{
    juce::File dir { qvbench::scratchFile ("linked-backups") };
    tvr::PloguePathsSvc paths { dir };
    juce::File backup = paths.getBackupsDir().getChildFile ("au_x64.1.cache");

    LinkedBackups()
    {
        paths.getBackupsDir().createDirectory();
        const std::string row = "5000;1;1000;1635085685;a;b;c;d;Maker;Unit;z\r\n";
        std::string bytes;
        while (bytes.size() + row.size() < (size_t) tvr::cacheText::maxCacheFileBytes.value)
            bytes += row;
        backup.replaceWithData (bytes.data(), bytes.size());
        for (int b = 2; b <= 200; ++b)
            ::link (backup.getFullPathName().toRawUTF8(), paths.getBackupsDir().getChildFile ("au_x64." + juce::String (b) + ".cache").getFullPathName().toRawUTF8());
        paths.getAuCaches().filter.replaceWithText ("1;2;3;1;Maker\r\n");
    }
};

LinkedBackups& linkedBackups()
{
    static LinkedBackups made;
    return made;
}

void ListingPastTheBackupBound (benchmark::State& state)
{
    const auto& e = linkedBackups();
    for (auto _ : state)
        benchmark::DoNotOptimize (tvr::PloguePluginCatalogMgr::listEngineFolder (e.paths, tvr::AuCacheSvc::bundleFileForIdentity).notices.size());
}
BENCHMARK (ListingPastTheBackupBound)->Unit (benchmark::kMillisecond);

void ReadTheBackupsTheBoundAllows (benchmark::State& state)
{
    const auto& e = linkedBackups();
    const auto fit = (int) (tvr::maxBackupBytes.value / e.backup.getSize());
    for (auto _ : state)
        for (int i = 0; i < fit; ++i)
            benchmark::DoNotOptimize (juce::StringArray::fromLines (e.backup.loadFileAsString()).size());
}
BENCHMARK (ReadTheBackupsTheBoundAllows)->Unit (benchmark::kMillisecond);

// The join of a plan's lines at a 2 MiB cache (a row a line), which took
// 13 s when each line was appended to the text so far, beside JUCE's own
// join of the same lines.
const juce::StringArray& cacheLines()
{
    static const juce::StringArray lines = []
    {
        juce::StringArray l;
        for (int i = 0, bytes = 0; bytes < 2 * 1024 * 1024; ++i)
        {
            l.add ("/Library/Audio/Plug-Ins/VST/Vendor" + juce::String (i % 40) + "/Plugin" + juce::String (i) + ".vst;Plugin;Plugin " + juce::String (i) + ";Vendor;1");
            bytes += l[l.size() - 1].length() + 1;
        }
        return l;
    }();
    return lines;
}

void JoinLines (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (tvr::cacheText::joinLines (cacheLines()).length());
}
BENCHMARK (JoinLines)->Unit (benchmark::kMillisecond);

void JuceJoinIntoString (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize ((cacheLines().joinIntoString ("\n") + "\n").length());
}
BENCHMARK (JuceJoinIntoString)->Unit (benchmark::kMillisecond);
} // namespace

namespace
{
const bool floors = qvbench::floorOf ("Refresh", "ReadFilesOnce")
                    && qvbench::floorOf ("JoinLines", "JuceJoinIntoString")
                    && qvbench::floorOf ("ListingPastTheBackupBound", "ReadTheBackupsTheBoundAllows")
                    && qvbench::floorOf ("ListingAsProcess/16000/0", "ReadSplitAsProcess/16000/0")
                    && qvbench::floorOf ("ListingAsProcess/16000/0", "PythonReadSplit/16000/0")
                    && qvbench::floorOf ("Listing/1000/0", "ReadListedFilesOnce/1000/0")
                    && qvbench::floorOf ("Listing/4000/0", "ReadListedFilesOnce/4000/0")
                    && qvbench::floorOf ("Listing/16000/0", "ReadListedFilesOnce/16000/0")
                    && qvbench::floorOf ("Listing/64000/0", "ReadListedFilesOnce/64000/0")
                    && qvbench::floorOf ("Listing/1000/15", "ReadListedFilesOnce/1000/15");
} // namespace

// bench_tovrin --make-folder DIR N: an engine folder of N units as the
// listing benchmarks make it; --list DIR: Tovrin's listing of it, printing
// how many plug-ins it lists; --print DIR: the same, printing every plug-in
// it lists and what it tells the user; --read-split DIR: every file below DIR read once
// and cut into lines, printing the lines. Else the benchmarks.
int main (int argc, char** argv)
{
    const auto is = [&] (const char* flag, int args) { return argc == args + 2 && std::strcmp (argv[1], flag) == 0; };
    if (is ("--make-folder", 2))
    {
        const Excluded made (juce::File (juce::String (argv[2])), std::atoi (argv[3]), 0);
        return 0;
    }
    if (is ("--list", 1))
    {
        const tvr::PloguePathsSvc paths { juce::File (juce::String (argv[2])) };
        std::printf ("%d\n", tvr::PloguePluginCatalogMgr::listEngineFolder (paths, tvr::AuCacheSvc::bundleFileForIdentity).plugins.size());
        return 0;
    }
    if (is ("--print", 1))
    {
        const tvr::PloguePathsSvc paths { juce::File (juce::String (argv[2])) };
        const auto listing = tvr::PloguePluginCatalogMgr::listEngineFolder (paths, tvr::AuCacheSvc::bundleFileForIdentity);
        juce::MemoryOutputStream out;
        for (const auto& p : listing.plugins)
            out << p.format << "|" << p.key << "|" << p.path << "|" << p.name << "|" << p.vendor << "|" << (int) p.blacklisted << "|"
                << (p.loaded ? (*p.loaded ? "1" : "0") : "-") << "\n";
        for (const auto& n : listing.notices)
            out << "notice: " << n << "\n";
        for (const auto& r : listing.refusals)
            out << "refusal: " << r << "\n";
        std::fwrite (out.getData(), 1, out.getDataSize(), stdout);
        return 0;
    }
    if (is ("--read-split", 1))
    {
        int lines = 0;
        for (const auto& f : juce::File (juce::String (argv[2])).findChildFiles (juce::File::findFiles, true))
            lines += juce::StringArray::fromLines (f.loadFileAsString()).size();
        std::printf ("%d\n", lines);
        return 0;
    }
    return qvbench::runWithFloors (argc, argv);
}
