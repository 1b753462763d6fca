// Omvelle's rounding of the 20-page LilyPond score with the default
// settings, as a whole process (omv-pdf round: loading the bytes, rounding
// every page, writing the update), beside two floors run the same way, as
// processes started without a shell: qpdf rewriting the same file with every
// stream inflated and deflated again (`qpdf --recompress-flate
// --compression-level=6`), and mupdf's `mutool clean` rewriting it. The same
// at 100 and 400 pages: the score's pages in turn, each with a content
// stream and link annotations of its own, as a score engraved at that length
// has them (made once, in the run's scratch folder, as an update of the
// score). Before any is timed, the rounding of each file is checked to give
// the same bytes with its pages rounded on the calling thread alone
// (`--threads 0`) and on the threads it chooses.
// Each side's processor time (user and system, the process and what it
// waited for) is its counter cpu_ms, set beside its floor's too. Peak memory
// is measured outside (docs/benchmarks.md): a spawned child's own figure
// counts the memory of the process that started it.
// Yardsticks: the rounding takes at most twice qpdf's time; at 100 and 400
// pages at most 0.8 times mutool's wall time and 3 times its processor
// time, in at most twice mutool's memory.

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

namespace
{
using omv::pdf::PdfValue;

const std::string score = QV_OMV_BENCH_SCORE;
const std::string out = qvbench::scratchFile ("rewritten.pdf");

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

/** Empty when the rounding of that score gives the same bytes with its
    pages rounded on the calling thread and on its threads; checked once a
    score. */
const std::string& threadsProblem (int pages)
{
    static std::map<int, std::string> problems;
    if (const auto found = problems.find (pages); found != problems.end())
        return found->second;
    auto& problem = problems[pages];
    const auto alone = qvbench::scratchFile ("alone.pdf");
    const auto many = qvbench::scratchFile ("many.pdf");
    if (qvbench::runProcess ({ QV_OMV_PDF, "round", "--threads", "0", scoreOf (pages), alone }) != 0
        || qvbench::runProcess ({ QV_OMV_PDF, "round", scoreOf (pages), many }) != 0)
        problem = "omv-pdf round failed";
    else if (bytesOf (alone) != bytesOf (many))
        problem = "the rounding on threads differs from the rounding on one";
    std::remove (alone.c_str());
    std::remove (many.c_str());
    return problem;
}

void runEach (benchmark::State& state, std::vector<std::string> command, const char* failure)
{
    const auto pages = static_cast<int> (state.range (0));
    if (const auto& problem = threadsProblem (pages); ! problem.empty())
    {
        state.SkipWithError (problem.c_str());
        return;
    }
    command.insert (command.end(), { scoreOf (pages), out });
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
    std::remove (out.c_str());
}

void RoundScore (benchmark::State& state)
{
    runEach (state, { QV_OMV_PDF, "round" }, "omv-pdf round failed");
}
BENCHMARK (RoundScore)->Arg (20)->Arg (100)->Arg (400)->Unit (benchmark::kMillisecond)->UseRealTime();

void QpdfRecompress (benchmark::State& state)
{
    runEach (state, { "qpdf", "--recompress-flate", "--compression-level=6" }, "qpdf failed (scripts/install-deps.sh installs it)");
}
BENCHMARK (QpdfRecompress)->Arg (20)->Arg (100)->Arg (400)->Unit (benchmark::kMillisecond)->UseRealTime();

void MutoolClean (benchmark::State& state)
{
    runEach (state, { "mutool", "clean" }, "mutool failed (scripts/install-deps.sh installs mupdf-tools)");
}
BENCHMARK (MutoolClean)->Arg (20)->Arg (100)->Arg (400)->Unit (benchmark::kMillisecond)->UseRealTime();

const bool floors = qvbench::floorOf ("RoundScore/20", "QpdfRecompress/20") && qvbench::floorOf ("RoundScore/20", "MutoolClean/20")
                    && qvbench::floorOf ("RoundScore/100", "QpdfRecompress/100") && qvbench::floorOf ("RoundScore/100", "MutoolClean/100")
                    && qvbench::floorOf ("RoundScore/400", "QpdfRecompress/400") && qvbench::floorOf ("RoundScore/400", "MutoolClean/400");

const bool processorFloors = qvbench::floorOf ("RoundScore/100", "MutoolClean/100", "cpu_ms") && qvbench::floorOf ("RoundScore/400", "MutoolClean/400", "cpu_ms");
} // namespace

int main (int argc, char** argv)
{
    return qvbench::runWithFloors (argc, argv);
}
