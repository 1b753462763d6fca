// Omvelle's reader loading a file of streams whose Length is wrong and that
// have no "endstream" (the shape of a 4.3 MB file that once took a minute to
// open: each stream searched to the end of the file), at about 430 KB and at
// ten times that, as a process (`omv-pdf info`), beside its floor, the
// process `qpdf --check` of the same objects written well formed (right
// Lengths, "endstream", a cross-reference table: qpdf's own reading of the
// damaged file is quadratic too, some four minutes at the larger size).
// Yardstick: the load stays within a small multiple of qpdf's check at both
// sizes, so it grows in proportion to the file.
//
// Then objects that each leave a literal string, a hexadecimal string or a
// comment open, with no line break (the shape of a 1.3 MB file of 80,000
// such objects that took 41 s: each ran on to the end of the file), at
// 20,000, 40,000 and 80,000 objects, beside the floor of the same reader
// loading the same objects closed, as a process each. Yardstick: within
// twice the floor at every size.

#include "tests/bench/BenchFloors.h"
#include "tests/bench/BenchProcess.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{
std::string streamsWithoutEnd (int count)
{
    std::string pdf = "%PDF-1.4\n1 0 obj\n<</Type /Catalog /Pages 2 0 R>>\nendobj\n"
                      "2 0 obj\n<</Type /Pages /Kids [3 0 R] /Count 1>>\nendobj\n"
                      "3 0 obj\n<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100]>>\nendobj\n";
    for (int i = 0; i < count; ++i)
        pdf += std::to_string (4 + i) + " 0 obj\n<</Length 99999999>>\nstream\n0 0 m 10 10 l S 0 0 m 10 10 l S\n";
    pdf += "trailer\n<</Size " + std::to_string (4 + count) + " /Root 1 0 R>>\n%%EOF\n";
    return pdf;
}

// The same objects, each stream with its Length and "endstream", and a
// cross-reference table.
std::string wellFormedTwin (int count)
{
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    const auto object = [&] (const std::string& body)
    {
        offsets.push_back (pdf.size());
        pdf += std::to_string (offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    object ("<</Type /Catalog /Pages 2 0 R>>");
    object ("<</Type /Pages /Kids [3 0 R] /Count 1>>");
    object ("<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100]>>");
    const std::string content = "0 0 m 10 10 l S 0 0 m 10 10 l S";
    for (int i = 0; i < count; ++i)
        object ("<</Length " + std::to_string (content.size()) + ">>\nstream\n" + content + "\nendstream");
    const auto xref = pdf.size();
    pdf += "xref\n0 " + std::to_string (offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const auto at : offsets)
    {
        char row[24];
        std::snprintf (row, sizeof (row), "%010zu 00000 n \n", at);
        pdf += row;
    }
    pdf += "trailer\n<</Size " + std::to_string (offsets.size() + 1) + " /Root 1 0 R>>\nstartxref\n" + std::to_string (xref) + "\n%%EOF\n";
    return pdf;
}

// One page, then `count` objects from number 10, each opening one of a
// literal string, a hexadecimal string and a comment in turn, all on one
// line; or, `closed`, the same objects each closed and ended. No
// cross-reference table: the reader finds every object by scanning.
std::string openObjects (int count, bool closed)
{
    const char* open[] = { "(0123456789abcdef ", "<0123456789abcdef ", "%0123456789abcdef " };
    const char* shut[] = { "(0123456789abcdef) endobj\n", "<0123456789abcdef> endobj\n", "%0123456789abcdef\nnull endobj\n" };
    std::string pdf = "%PDF-1.4\n1 0 obj\n<</Type /Catalog /Pages 2 0 R>>\nendobj\n"
                      "2 0 obj\n<</Type /Pages /Kids [3 0 R] /Count 1>>\nendobj\n"
                      "3 0 obj\n<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100]>>\nendobj\n";
    for (int i = 0; i < count; ++i)
        pdf += std::to_string (10 + i) + " 0 obj " + (closed ? shut : open)[i % 3];
    return pdf + "\ntrailer\n<</Root 1 0 R>>\n%%EOF\n";
}

/** Times `program FILE` over a file of `text`, written into the run's
    scratch folder and removed after it. */
void timeProcessOver (benchmark::State& state, const std::string& program, const std::vector<std::string>& options, const std::string& text)
{
    const std::string path = qvbench::scratchFile ("streams-" + std::to_string (state.range (0)) + ".pdf");
    std::ofstream (path, std::ios::binary) << text;
    auto args = options;
    args.insert (args.begin(), program);
    args.push_back (path);

    for (auto _ : state)
        if (qvbench::runProcess (args) != 0)
        {
            state.SkipWithError ((program + " failed (scripts/install-deps.sh installs the tools)").c_str());
            break;
        }
    state.counters["bytes"] = static_cast<double> (text.size());
    std::remove (path.c_str());
}

void LoadStreamsWithoutEnd (benchmark::State& state)
{
    timeProcessOver (state, QV_OMV_PDF, { "info" }, streamsWithoutEnd (static_cast<int> (state.range (0))));
}
BENCHMARK (LoadStreamsWithoutEnd)->Arg (6000)->Arg (60000)->Unit (benchmark::kMillisecond)->UseRealTime();

void QpdfCheck (benchmark::State& state)
{
    timeProcessOver (state, "qpdf", { "--check" }, wellFormedTwin (static_cast<int> (state.range (0))));
}
BENCHMARK (QpdfCheck)->Arg (6000)->Arg (60000)->Unit (benchmark::kMillisecond)->UseRealTime();

void LoadOpenObjects (benchmark::State& state)
{
    timeProcessOver (state, QV_OMV_PDF, { "info" }, openObjects (static_cast<int> (state.range (0)), false));
}
BENCHMARK (LoadOpenObjects)->Arg (20000)->Arg (40000)->Arg (80000)->Unit (benchmark::kMillisecond)->UseRealTime();

void LoadClosedObjects (benchmark::State& state)
{
    timeProcessOver (state, QV_OMV_PDF, { "info" }, openObjects (static_cast<int> (state.range (0)), true));
}
BENCHMARK (LoadClosedObjects)->Arg (20000)->Arg (40000)->Arg (80000)->Unit (benchmark::kMillisecond)->UseRealTime();

const bool openFloors = qvbench::floorOf ("LoadOpenObjects/20000", "LoadClosedObjects/20000")
                        && qvbench::floorOf ("LoadOpenObjects/40000", "LoadClosedObjects/40000")
                        && qvbench::floorOf ("LoadOpenObjects/80000", "LoadClosedObjects/80000");

const bool floors = qvbench::floorOf ("LoadStreamsWithoutEnd/6000", "QpdfCheck/6000")
                    && qvbench::floorOf ("LoadStreamsWithoutEnd/60000", "QpdfCheck/60000");
} // namespace

int main (int argc, char** argv)
{
    return qvbench::runWithFloors (argc, argv);
}
