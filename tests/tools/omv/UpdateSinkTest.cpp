// A rounding run handed to a sink writes the file piece by piece, never
// whole in memory: the pieces are the bytes the run returns without one,
// in order, on files whose updates list only their own objects, stand alone,
// or turn pages placed in Kids into objects.

#include "tools/omv/pdf/PdfDocument.h"
#include "tools/omv/pdf/PdfIncrementalWriter.h"
#include "tools/omv/rounding/PageDriver.h"

#include "tests/tools/omv/TestPdf.h"

#include <gtest/gtest.h>

using omv::pdf::PdfDocument;

namespace
{
std::string fixture (const char* name)
{
    auto bytes = omvtest::fixtureBytes (QV_OMV_FIXTURES, name);
    EXPECT_FALSE (bytes.empty()) << name;
    return bytes;
}
} // namespace

TEST (OmvUpdateSink, TheSinkGetsTheBytesTheRunReturns)
{
    omv::rounding::RoundOptions everything;
    everything.roundStrokes = true;
    everything.lineBulgePct = 40;
    everything.smoothStemOnHead = true;
    for (const auto* file : { "bench-score.pdf", "noteheads.pdf", "no-xref-table.pdf", "real-direct-pages.pdf", "real-leading-bytes.pdf" })
    {
        SCOPED_TRACE (file);
        const auto read = PdfDocument::load (fixture (file));
        ASSERT_TRUE (read.ok());
        const auto& doc = *read.get();
        const auto whole = omv::rounding::roundPdf (doc, everything, -1, nullptr, nullptr).valueOr ({});
        std::string pieces;
        int count = 0;
        const auto streamed = omv::rounding::roundPdf (doc, everything, -1, nullptr, nullptr, [&] (std::string_view piece)
        {
            pieces.append (piece);
            ++count;
        }).valueOr ({});
        EXPECT_TRUE (streamed.pdf.empty());
        EXPECT_EQ (pieces, whole.pdf);
        EXPECT_GT (count, 2); // the document, each object, the table
        EXPECT_EQ (streamed.notes, whole.notes);
    }

    // Nothing to write: the document alone, once.
    const auto doc = PdfDocument::load (fixture ("reel.pdf")).get();
    std::string pieces;
    omv::pdf::PdfIncrementalWriter (*doc).writeTo ([&] (std::string_view piece) { pieces.append (piece); });
    EXPECT_EQ (pieces, doc->getData());
}
