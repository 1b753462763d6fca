// Omvelle's rounding of the 20-page LilyPond score with the default
// settings, as a whole process (omv-pdf round: loading the bytes, rounding
// every page, writing the update), beside two floors run the same way, as
// processes started without a shell: qpdf rewriting the same file with every
// stream inflated and deflated again (`qpdf --recompress-flate
// --compression-level=6`), and mupdf's `mutool clean` rewriting it. The same
// at 100 and 400 pages: the score's pages in turn, each with a content
// stream and link annotations of its own, as a score engraved at that length
// has them (made once, in the run's scratch folder, as an update of the
// score). RoundScoreSmooth rounds the same files with smooth stems
// (smoothStemOnHead). RoundRealPages and RoundRealPagesSmooth round 100 and
// 400 real distinct pages (fixtures/make-real-pages.sh, made once in the
// scratch folder), beside `mutool clean -gggg` (which also merges the
// objects that files copied more than once repeat) and `qpdf
// --recompress-flate` of the same file. Before any is timed, the rounding of
// each file is checked to give the same bytes with its pages rounded on the
// calling thread alone (`--threads 0`) and on the threads it chooses, under
// the settings it is timed with.
// Each side's processor time (user and system, the process and what it
// waited for) is its counter cpu_ms, set beside its floor's too; the size of
// what it wrote is out_kb, set beside the floors' output, and out_ratio that
// size over the input's (the same on every machine: the test
// omv_round_output_within_twice_its_input holds it). Peak memory is measured
// outside (docs/benchmarks.md): a spawned child's own figure counts the
// memory of the process that started it.
// Yardsticks: the rounding takes at most twice qpdf's time; at 100 and 400
// pages at most 0.8 times mutool's wall time and 3 times its processor
// time, in at most twice mutool's memory; its output within twice its input
// (three times with smooth stems).

#include "tests/bench/BenchFloors.h"
#include "tests/bench/BenchProcess.h"
#include "tools/omv/pdf/Flate.h"
#include "tools/omv/pdf/PdfDocument.h"
#include "tools/omv/pdf/PdfIncrementalWriter.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{
using omv::pdf::PdfValue;

const std::string score = QV_OMV_BENCH_SCORE;
const std::string fixtures = QV_OMV_FIXTURES;
const std::string out = qvbench::scratchFile ("rewritten.pdf");
const std::vector<std::string> smoothStems { "--set", "smoothStemOnHead=true" };

// The score's pages in turn up to `count`, each copy drawn by a stream of
// its own (its page's content behind a comment naming the copy, so no two
// are alike) and holding copies of its page's annotations, added as an
// update whose page tree lists them all.
std::string lengthened (const std::string& bytes, int count)
{
    const auto doc = omv::pdf::PdfDocument::load (bytes).get();
    const auto& pages = doc->getPages();
    const auto* catalog = doc->resolveDict (doc->getTrailer().get ("Root"));
    const auto treeRef = catalog->get ("Pages")->ref;
    omv::pdf::PdfIncrementalWriter writer (*doc);
    PdfValue kids;
    kids.kind = PdfValue::Array;
    for (int i = 0; i < count; ++i)
    {
        const auto& page = pages[static_cast<size_t> (i) % pages.size()];
        if (static_cast<size_t> (i) < pages.size())
        {
            kids.items.push_back (PdfValue::makeRef (page.ref));
            continue;
        }
        const auto content = doc->decodeStream (*doc->resolveStream (*page.dict->get ("Contents")));
        auto streamDict = PdfValue::makeDict();
        streamDict.set ("Filter", PdfValue::makeName ("FlateDecode"));
        const auto stream = writer.allocate().get();
        writer.setStream (stream, std::move (streamDict), omv::pdf::deflateData ("% copy " + std::to_string (i) + "\n" + content.get()));
        auto copy = *page.dict;
        copy.set ("Contents", PdfValue::makeRef (stream));
        copy.set ("Parent", PdfValue::makeRef (treeRef));
        if (const auto* annots = page.dict->get ("Annots"))
        {
            PdfValue own;
            own.kind = PdfValue::Array;
            for (const auto& annot : doc->resolve (*annots).items)
            {
                const auto ref = writer.allocate().get();
                writer.setObject (ref, doc->resolve (annot));
                own.items.push_back (PdfValue::makeRef (ref));
            }
            copy.set ("Annots", std::move (own));
        }
        const auto ref = writer.allocate().get();
        writer.setObject (ref, std::move (copy));
        kids.items.push_back (PdfValue::makeRef (ref));
    }
    auto tree = *doc->resolveDict (catalog->get ("Pages"));
    tree.set ("Kids", std::move (kids));
    tree.set ("Count", PdfValue::makeNumber (count));
    writer.setObject (treeRef, std::move (tree));
    return writer.write();
}

std::string bytesOf (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}

/** The score of that many pages, made once for the run. */
std::string scoreOf (int pages)
{
    if (pages == 20)
        return score;
    const auto path = qvbench::scratchFile ("bench-score-" + std::to_string (pages) + ".pdf");
    static std::map<int, bool> made;
    if (! made[pages])
    {
        std::ofstream (path, std::ios::binary) << lengthened (bytesOf (score), pages);
        made[pages] = true;
    }
    return path;
}

/** That many real distinct pages (fixtures/make-real-pages.sh), made once
    for the run; a path to no file when they could not be made. */
std::string realPagesOf (int pages)
{
    const auto path = qvbench::scratchFile ("real-pages-" + std::to_string (pages) + ".pdf");
    static std::map<int, bool> made;
    if (! made[pages])
    {
        made[pages] = true;
        if (qvbench::runProcess ({ fixtures + "/make-real-pages.sh", path, std::to_string (pages) }) != 0)
            std::remove (path.c_str());
    }
    return path;
}

/** Empty when the rounding of that file under those settings gives the same
    bytes with its pages rounded on the calling thread and on its threads;
    checked once a file and settings. */
const std::string& threadsProblem (const std::string& in, const std::vector<std::string>& settings)
{
    static std::map<std::string, std::string> problems;
    auto key = in;
    for (const auto& setting : settings)
        key += " " + setting;
    if (const auto found = problems.find (key); found != problems.end())
        return found->second;
    auto& problem = problems[key];
    const auto alone = qvbench::scratchFile ("alone.pdf");
    const auto many = qvbench::scratchFile ("many.pdf");
    std::vector<std::string> roundAlone { QV_OMV_PDF, "round", "--threads", "0" };
    std::vector<std::string> roundMany { QV_OMV_PDF, "round" };
    for (auto* command : { &roundAlone, &roundMany })
        command->insert (command->end(), settings.begin(), settings.end());
    roundAlone.insert (roundAlone.end(), { in, alone });
    roundMany.insert (roundMany.end(), { in, many });
    if (bytesOf (in).empty())
        problem = "the input could not be made (qpdf, which scripts/install-deps.sh installs, makes the real pages)";
    else if (qvbench::runProcess (roundAlone) != 0 || qvbench::runProcess (roundMany) != 0)
        problem = "omv-pdf round failed";
    else if (bytesOf (alone) != bytesOf (many))
        problem = "the rounding on threads differs from the rounding on one";
    std::remove (alone.c_str());
    std::remove (many.c_str());
    return problem;
}

/** Runs `command` on `in`, writing `out`, once an iteration; `settings` are
    those the rounding of `in` is checked under first. */
void runEach (benchmark::State& state, std::vector<std::string> command, const std::string& in, const std::vector<std::string>& settings,
              const char* failure)
{
    if (const auto& problem = threadsProblem (in, settings); ! problem.empty())
    {
        state.SkipWithError (problem.c_str());
        return;
    }
    command.insert (command.end(), { in, out });
    // What the processes this program waited for spent, as the system
    // accounts for it: each run's share of it is its own.
    const auto childrenCpu = []
    {
        struct rusage usage {};
        ::getrusage (RUSAGE_CHILDREN, &usage);
        return static_cast<double> (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
               + static_cast<double> (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    };
    double cpu = 0.0;
    for (auto _ : state)
    {
        const auto before = childrenCpu();
        if (qvbench::runProcess (command) != 0)
        {
            state.SkipWithError (failure);
            break;
        }
        cpu += childrenCpu() - before;
    }
    state.counters["cpu_ms"] = state.iterations() > 0 ? cpu * 1000.0 / static_cast<double> (state.iterations()) : 0.0;
    const auto written = static_cast<double> (bytesOf (out).size());
    state.counters["out_kb"] = written / 1000.0;
    state.counters["out_ratio"] = written / static_cast<double> (bytesOf (in).size());
    std::remove (out.c_str());
}

int pagesOf (const benchmark::State& state)
{
    return static_cast<int> (state.range (0));
}

std::vector<std::string> roundSmooth()
{
    std::vector<std::string> command { QV_OMV_PDF, "round" };
    command.insert (command.end(), smoothStems.begin(), smoothStems.end());
    return command;
}

void RoundScore (benchmark::State& state)
{
    runEach (state, { QV_OMV_PDF, "round" }, scoreOf (pagesOf (state)), {}, "omv-pdf round failed");
}
BENCHMARK (RoundScore)->Arg (20)->Arg (100)->Arg (400)->Unit (benchmark::kMillisecond)->UseRealTime();

void RoundScoreSmooth (benchmark::State& state)
{
    runEach (state, roundSmooth(), scoreOf (pagesOf (state)), smoothStems, "omv-pdf round failed");
}
BENCHMARK (RoundScoreSmooth)->Arg (20)->Arg (100)->Arg (400)->Unit (benchmark::kMillisecond)->UseRealTime();

void QpdfRecompress (benchmark::State& state)
{
    runEach (state, { "qpdf", "--recompress-flate", "--compression-level=6" }, scoreOf (pagesOf (state)), {},
             "qpdf failed (scripts/install-deps.sh installs it)");
}
BENCHMARK (QpdfRecompress)->Arg (20)->Arg (100)->Arg (400)->Unit (benchmark::kMillisecond)->UseRealTime();

void MutoolClean (benchmark::State& state)
{
    runEach (state, { "mutool", "clean" }, scoreOf (pagesOf (state)), {}, "mutool failed (scripts/install-deps.sh installs mupdf-tools)");
}
BENCHMARK (MutoolClean)->Arg (20)->Arg (100)->Arg (400)->Unit (benchmark::kMillisecond)->UseRealTime();

void RoundRealPages (benchmark::State& state)
{
    runEach (state, { QV_OMV_PDF, "round" }, realPagesOf (pagesOf (state)), {}, "omv-pdf round failed");
}
BENCHMARK (RoundRealPages)->Arg (100)->Arg (400)->Unit (benchmark::kMillisecond)->UseRealTime();

void RoundRealPagesSmooth (benchmark::State& state)
{
    runEach (state, roundSmooth(), realPagesOf (pagesOf (state)), smoothStems, "omv-pdf round failed");
}
BENCHMARK (RoundRealPagesSmooth)->Arg (100)->Arg (400)->Unit (benchmark::kMillisecond)->UseRealTime();

void QpdfRealPages (benchmark::State& state)
{
    runEach (state, { "qpdf", "--recompress-flate" }, realPagesOf (pagesOf (state)), {}, "qpdf failed (scripts/install-deps.sh installs it)");
}
BENCHMARK (QpdfRealPages)->Arg (100)->Arg (400)->Unit (benchmark::kMillisecond)->UseRealTime();

void MutoolCleanRealPages (benchmark::State& state)
{
    runEach (state, { "mutool", "clean", "-gggg" }, realPagesOf (pagesOf (state)), {}, "mutool failed (scripts/install-deps.sh installs mupdf-tools)");
}
BENCHMARK (MutoolCleanRealPages)->Arg (100)->Arg (400)->Unit (benchmark::kMillisecond)->UseRealTime();

// Each subject beside both floors of its input, by wall time, by processor
// time and by the size of what each wrote, a table each.
const bool floors = []
{
    struct Pairing
    {
        std::string subject, qpdf, mutool;
    };
    std::vector<Pairing> pairings;
    for (const std::string pages : { "20", "100", "400" })
        for (const std::string subject : { "RoundScore/", "RoundScoreSmooth/" })
            pairings.push_back ({ subject + pages, "QpdfRecompress/" + pages, "MutoolClean/" + pages });
    for (const std::string pages : { "100", "400" })
        for (const std::string subject : { "RoundRealPages/", "RoundRealPagesSmooth/" })
            pairings.push_back ({ subject + pages, "QpdfRealPages/" + pages, "MutoolCleanRealPages/" + pages });
    for (const std::string counter : { "", "cpu_ms", "out_kb" })
        for (const auto& pairing : pairings)
            for (const auto& floor : { pairing.qpdf, pairing.mutool })
                if (counter.empty())
                    qvbench::floorOf (pairing.subject, floor);
                else
                    qvbench::floorOf (pairing.subject, floor, counter);
    return true;
}();
} // namespace

int main (int argc, char** argv)
{
    return qvbench::runWithFloors (argc, argv);
}
