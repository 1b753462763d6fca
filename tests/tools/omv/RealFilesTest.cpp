// Omvelle's reader on damaged and unusual files as they come from elsewhere
// (fixtures/sources/realfiles.py writes them), read as other readers read
// them; and on hostile files, each of which once took minutes or gigabytes
// and now ends at once. No time is measured here: the test's time-out
// catches a hang.

#include "tools/omv/pdf/PdfDocument.h"
#include "tools/omv/pdf/PdfIncrementalWriter.h"
#include "tools/omv/rounding/PageDriver.h"

#include "tests/tools/omv/TestPdf.h"

#include <gtest/gtest.h>

using omv::pdf::PdfDocument;
using omv::pdf::PdfValue;

namespace
{
std::string fixture (const char* name)
{
    auto bytes = omvtest::fixtureBytes (QV_OMV_FIXTURES, name);
    EXPECT_FALSE (bytes.empty()) << name;
    return bytes;
}

/** "pages: N, xref: complete|rebuilt", or the refusal's sentence. */
std::string info (const std::string& bytes)
{
    const auto read = PdfDocument::load (bytes);
    if (! read.ok())
        return read.getDiagnostics().front().message.toStdString();
    return "pages: " + std::to_string (read.get()->getPages().size()) + ", xref: " + (read.get()->getHasXref() ? "complete" : "rebuilt");
}

/** Every page's Contents in page order, as the file reads again. */
std::string contentsOf (const PdfDocument& doc)
{
    std::string out;
    for (const auto& page : doc.getPages())
        out += doc.resolve (page.dict->get ("Contents") != nullptr ? *page.dict->get ("Contents") : PdfDocument::nullValue()).serialize() + ";";
    return out;
}

/** A chain of `updates` sections, each listing nothing, before the one
    that lists the objects of a one-page file. */
std::string longPrevChain (int updates)
{
    std::string bytes = "%PDF-1.4\n";
    std::vector<size_t> at;
    const char* objects[] = { "<</Type /Catalog /Pages 2 0 R>>", "<</Type /Pages /Kids [3 0 R] /Count 1>>",
                              "<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100]>>" };
    for (int n = 1; n <= 3; ++n)
    {
        at.push_back (bytes.size());
        bytes += std::to_string (n) + " 0 obj\n" + objects[n - 1] + "\nendobj\n";
    }
    auto previous = bytes.size();
    bytes += "xref\n0 4\n0000000000 65535 f \n";
    for (const auto offset : at)
    {
        char row[32];
        std::snprintf (row, sizeof (row), "%010zu 00000 n \n", offset);
        bytes += row;
    }
    bytes += "trailer\n<</Size 4 /Root 1 0 R>>\n";
    for (int i = 0; i < updates; ++i)
    {
        const auto section = bytes.size();
        bytes += "xref\ntrailer\n<</Size 4 /Root 1 0 R /Prev " + std::to_string (previous) + ">>\n";
        previous = section;
    }
    return bytes + "startxref\n" + std::to_string (previous) + "\n%%EOF\n";
}
} // namespace

TEST (OmvRealFiles, ReadAsOtherReadersReadThem)
{
    struct Case
    {
        const char* file;
        const char* info;
    };
    const Case cases[] = {
        // The offsets count from the header, past a mail wrapper's bytes.
        { "real-leading-bytes.pdf", "pages: 1, xref: complete" },
        // Its last trailer, which the rebuilt table took, names no
        // encryption: the file was read as one page, its streams garbled.
        { "real-encrypted-leading-bytes.pdf", "Encrypted PDFs are not supported." },
        // startxref on "3 0 obj" was refused as a cross-reference stream.
        { "real-stale-startxref.pdf", "pages: 1, xref: rebuilt" },
        // /Prev [542] ended the chain silently: the catalog, listed only in
        // the older section, was not found.
        { "real-array-prev.pdf", "pages: 1, xref: rebuilt" },
        // Direct page dictionaries gave "No pages found in this PDF."
        { "real-direct-pages.pdf", "pages: 2, xref: complete" },
        // A page listed twice was counted once.
        { "real-page-listed-twice.pdf", "pages: 2, xref: complete" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        EXPECT_EQ (info (fixture (c.file)), c.info);
    }

    // The same file with and without the wrapper reads to the same pages.
    const auto wrapped = PdfDocument::load (fixture ("real-leading-bytes.pdf"));
    ASSERT_TRUE (wrapped.ok());
    const auto& doc = *wrapped.get();
    EXPECT_GT (doc.getHeaderOffset(), 0u);
    const auto bare = PdfDocument::load (doc.getData().substr (doc.getHeaderOffset()));
    ASSERT_TRUE (bare.ok());
    EXPECT_EQ (contentsOf (doc), contentsOf (*bare.get()));
    EXPECT_EQ (bare.get()->getObject (4)->offset + doc.getHeaderOffset(), doc.getObject (4)->offset);
}

// Each rewrite reads back as the same pages, rounded; the shell check
// (check-fixtures.sh real-files) holds the same files to qpdf --check.
TEST (OmvRealFiles, RoundedFilesReadBackWithTheirPages)
{
    for (const auto* file : { "real-leading-bytes.pdf", "real-stale-startxref.pdf", "real-array-prev.pdf", "real-direct-pages.pdf", "real-page-listed-twice.pdf" })
    {
        SCOPED_TRACE (file);
        const auto bytes = fixture (file);
        const auto read = PdfDocument::load (bytes);
        ASSERT_TRUE (read.ok());
        const auto& doc = *read.get();
        const auto result = omv::rounding::roundPdf (doc, {}, -1, nullptr, nullptr).valueOr ({});
        EXPECT_TRUE (result.notes.empty()) << result.notes.front();
        ASSERT_EQ (result.pdf.compare (0, bytes.size(), bytes), 0);

        const auto again = PdfDocument::load (result.pdf);
        ASSERT_TRUE (again.ok()) << again.errorText().toStdString();
        const auto& rounded = *again.get();
        EXPECT_TRUE (rounded.getHasXref());
        ASSERT_EQ (rounded.getPages().size(), doc.getPages().size());
        // Every page now draws a stream of the update, and none is direct.
        for (const auto& page : rounded.getPages())
        {
            EXPECT_FALSE (page.direct);
            const auto* contents = page.dict->get ("Contents");
            ASSERT_NE (contents, nullptr);
            EXPECT_GE (contents->ref.num, doc.getObjectCount());
        }
    }

    // The two listings of one page stay one page object with one new stream.
    const auto twice = omv::rounding::roundPdf (*PdfDocument::load (fixture ("real-page-listed-twice.pdf")).get(), {}, -1, nullptr, nullptr).valueOr ({});
    EXPECT_EQ (twice.stats.counts[omv::rounding::RoundStats::pagesRewritten], 1);
}

// The update's offsets count from the header too: an update of a wrapped
// file reads with its tables complete, and its rows point at its objects.
TEST (OmvRealFiles, AnUpdateOfAWrappedFileCountsFromItsHeader)
{
    const auto bytes = fixture ("real-leading-bytes.pdf");
    const auto doc = PdfDocument::load (bytes).get();
    omv::pdf::PdfIncrementalWriter writer (*doc);
    auto page = *doc->getPages().front().dict;
    page.set ("Rotate", PdfValue::makeNumber (90));
    writer.setPage (doc->getPages().front(), page);
    const auto out = writer.write();

    const auto again = PdfDocument::load (out);
    ASSERT_TRUE (again.ok());
    EXPECT_TRUE (again.get()->getHasXref());
    EXPECT_NE (again.get()->getPages().front().dict->get ("Rotate"), nullptr);
    const auto* object = again.get()->getObject (3);
    ASSERT_NE (object, nullptr);
    EXPECT_EQ (out.compare (object->offset, 7, "3 0 obj"), 0);
    EXPECT_GE (object->offset, bytes.size());
}

// Each of these once took from fourteen seconds to hours, or gigabytes: the
// time-out of this test catches one that no longer ends.
TEST (OmvRealFiles, HostileFilesEnd)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* info;
    };
    const Case cases[] = {
        { "direct Kids dictionaries sharing one array (2 to the 64th nodes)", fixture ("hostile-shared-kids.pdf"), "pages: 3, xref: complete" },
        { "20,000 unterminated strings (bad_alloc at 2 GB)", fixture ("hostile-open-strings.pdf"), "pages: 1, xref: rebuilt" },
        { "120,000 unfinished trailers (40 s)", fixture ("hostile-open-trailers.pdf"), "pages: 1, xref: rebuilt" },
        { "a Prev chain of 300,000 sections (14 s)", longPrevChain (300000), "pages: 1, xref: complete" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (info (c.bytes), c.info);
    }
}

// 1,000 pages sharing one stream that inflates to 250 MiB: each page inflated
// it again (over a minute). It is inflated once, no further than the page
// budget, and its reason kept for every page.
TEST (OmvRealFiles, PagesSharingAStreamPastThePageBudgetInflateItOnce)
{
    const auto bytes = fixture ("hostile-shared-content-bomb.pdf");
    const auto doc = PdfDocument::load (bytes).get();
    ASSERT_EQ (doc->getPages().size(), 1000u);
    const auto result = omv::rounding::roundPdf (*doc, {}, -1, nullptr, nullptr).valueOr ({});
    EXPECT_EQ (result.pdf, bytes);
    ASSERT_EQ (result.notes.size(), 1000u);
    EXPECT_EQ (result.notes.back(), "Page 1000: left unchanged (content of more than 67108864 bytes (limit maxPageContentBytes))");
}

// 2,000 font names for one font whose file inflates past the reader's bound,
// with stems blended into noteheads: each name decoded it again (over a
// minute). The failed font is remembered, and the page is rounded.
TEST (OmvRealFiles, AFontThatDoesNotDecodeIsDecodedOnce)
{
    const auto doc = PdfDocument::load (fixture ("hostile-font-bomb.pdf")).get();
    omv::rounding::RoundOptions options;
    options.smoothStemOnHead = true;
    const auto result = omv::rounding::roundPdf (*doc, options, -1, nullptr, nullptr).valueOr ({});
    EXPECT_TRUE (result.notes.empty());
    EXPECT_EQ (result.stats.counts[omv::rounding::RoundStats::pagesRewritten], 1);
}
