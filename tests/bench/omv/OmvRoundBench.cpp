// Omvelle's rounding: the 20-page LilyPond score rounded with the default
// settings, from loading its bytes to the written update, beside qpdf
// rewriting the same file with `qpdf --recompress-flate
// --compression-level=6` (every stream inflated and deflated again).
// Yardstick: the rounding takes at most twice qpdf's time.

#include "tools/omv/rounding/PageDriver.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
const std::string& scoreBytes()
{
    static const std::string bytes = []
    {
        std::ifstream in (QV_OMV_BENCH_SCORE, std::ios::binary);
        return std::string (std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

void RoundScore (benchmark::State& state)
{
    const auto& bytes = scoreBytes();
    if (bytes.empty())
    {
        state.SkipWithError ("the benchmark score is missing");
        return;
    }
    size_t written = 0;
    for (auto _ : state)
    {
        std::string error;
        const auto doc = omv::pdf::PdfDocument::load (bytes, error);
        const auto result = omv::rounding::roundPdf (*doc, omv::rounding::RoundOptions {}, -1, nullptr, nullptr);
        written = result.pdf.size();
        benchmark::DoNotOptimize (written);
    }
    state.counters["bytes"] = static_cast<double> (written);
}
BENCHMARK (RoundScore)->Unit (benchmark::kMillisecond);

void QpdfRecompress (benchmark::State& state)
{
    const std::string out = QV_OMV_BENCH_OUT;
    const std::string command = "qpdf --recompress-flate --compression-level=6 '" QV_OMV_BENCH_SCORE "' '" + out + "'";
    for (auto _ : state)
        if (std::system (command.c_str()) != 0)
        {
            state.SkipWithError ("qpdf failed (scripts/install-deps.sh installs it)");
            break;
        }
    std::remove (out.c_str());
}
BENCHMARK (QpdfRecompress)->Unit (benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
