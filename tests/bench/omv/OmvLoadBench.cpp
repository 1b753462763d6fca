// Omvelle's reader loading a file of streams whose Length is wrong and that
// have no "endstream" (the shape of a 4.3 MB file that once took a minute to
// open: each stream searched to the end of the file), at about 430 KB and at
// ten times that, as a process (`omv-pdf info`), beside its floor, the
// process `qpdf --check` of the same objects written well formed (right
// Lengths, "endstream", a cross-reference table: qpdf's own reading of the
// damaged file is quadratic too, some four minutes at the larger size).
// Yardstick: the load stays within a small multiple of qpdf's check at both
// sizes, so it grows in proportion to the file.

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
BENCHMARK (LoadStreamsWithoutEnd)->Arg (6000)->Arg (60000)->Unit (benchmark::kMillisecond);

void QpdfCheck (benchmark::State& state)
{
    timeProcessOver (state, "qpdf", { "--check" }, wellFormedTwin (static_cast<int> (state.range (0))));
}
BENCHMARK (QpdfCheck)->Arg (6000)->Arg (60000)->Unit (benchmark::kMillisecond);

const bool floors = qvbench::floorOf ("LoadStreamsWithoutEnd/6000", "QpdfCheck/6000")
                    && qvbench::floorOf ("LoadStreamsWithoutEnd/60000", "QpdfCheck/60000");
} // namespace

int main (int argc, char** argv)
{
    return qvbench::runWithFloors (argc, argv);
}
