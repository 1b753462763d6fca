// Omvelle's reader rebuilding the cross-reference table of a file that has
// none, as the format's readers rebuild it: object headers written inside
// strings, comments and stream data are no objects; a page the tree names
// that cannot be read keeps its place, never left out; object 0 is never
// the catalog; and what the rebuilt table holds stays in proportion to the
// file. Counted by this program's own allocator, never timed.

#include "tools/omv/pdf/PdfDocument.h"
#include "tools/omv/pdf/PdfIncrementalWriter.h"

#include "tests/tools/omv/CountingAllocator.h"

#include <gtest/gtest.h>

namespace
{
using omvtest::heap::liveBytes;
using omvtest::heap::peakBytes;
using omv::pdf::PdfDocument;
using omv::pdf::PdfValue;

std::string objectText (int num, const std::string& body)
{
    return std::to_string (num) + " 0 obj\n" + body + "\nendobj\n";
}

std::string streamText (int num, const std::string& data)
{
    return objectText (num, "<</Length " + std::to_string (data.size()) + ">>\nstream\n" + data + "\nendstream");
}

/** A file without any table of `pages` pages: page k is object 10 + 2k,
    drawn by stream 11 + 2k; `page` gives each page's extra entries, `data`
    its stream's data, `between` what follows the page object. */
template <typename Page, typename Data, typename Between>
std::string tableLess (int pages, Page&& page, Data&& data, Between&& between)
{
    std::string kids;
    for (int k = 0; k < pages; ++k)
        kids += std::to_string (10 + 2 * k) + " 0 R ";
    std::string pdf = "%PDF-1.4\n" + objectText (1, "<</Type /Catalog /Pages 2 0 R>>")
                      + objectText (2, "<</Type /Pages /Kids [" + kids + "] /Count " + std::to_string (pages) + ">>");
    for (int k = 0; k < pages; ++k)
    {
        pdf += objectText (10 + 2 * k, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents " + std::to_string (11 + 2 * k)
                                           + " 0 R" + page (k) + ">>");
        pdf += between (k);
        pdf += streamText (11 + 2 * k, data (k));
    }
    return pdf + "trailer\n<</Root 1 0 R>>\n%%EOF\n";
}

std::string nothing (int) { return {}; }
std::string drawing (int k) { return "0 0 m " + std::to_string (k) + " 10 l S"; }

lang::Outcome<std::shared_ptr<PdfDocument>> load (const std::string& bytes) { return PdfDocument::load (bytes); }
} // namespace

// 4,000 pages whose dictionaries quote later objects' headers used up the
// budget of reads again: 1,880 pages were read and nothing said so. A page
// whose stream held a copy of a page object (an embedded file, say) lost its
// dictionary and its stream to the copy, and so did one followed by a
// comment quoting a header.
TEST (OmvRebuiltTable, HeadersInStringsCommentsAndStreamsAreNoObjects)
{
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    const auto quoting = [] (int k) { return " /T (see " + std::to_string (12 + 2 * k) + " 0 obj and " + std::to_string (13 + 2 * k) + " 0 obj)"; };
    const auto embedding = [] (int k)
    {
        const auto page = std::to_string (10 + 2 * k);
        return "q\n" + page + " 0 obj\n<</Type /Page /MediaBox [0 0 5 5] /Contents 9 0 R>>\nendobj\n" + std::to_string (11 + 2 * k)
               + " 0 obj\n<</Length 1>>\nstream\nx\nendstream\nendobj\nQ " + drawing (k);
    };
    const auto commenting = [] (int k) { return "% this page once was " + std::to_string (11 + 2 * k) + " 0 obj\n"; };
    const Case cases[] = {
        { "headers in the pages' strings", tableLess (4000, quoting, drawing, nothing) },
        { "page objects in the pages' streams", tableLess (500, nothing, embedding, nothing) },
        { "headers in comments after the pages", tableLess (500, nothing, drawing, commenting) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto read = load (c.bytes);
        ASSERT_TRUE (read.ok()) << read.errorText().toStdString();
        const auto& doc = *read.get();
        EXPECT_FALSE (doc.getHasXref());
        const auto& pages = doc.getPages();
        const int count = static_cast<int> (pages.size());
        ASSERT_EQ (count, c.bytes.find ("/Count 4000") != std::string::npos ? 4000 : 500);
        for (int k = 0; k < count; ++k)
        {
            const auto& page = pages[static_cast<size_t> (k)];
            ASSERT_EQ (page.ref.num, 10 + 2 * k);
            ASSERT_EQ (doc.resolve (*page.dict->get ("MediaBox")).items.size(), 4u);
            ASSERT_EQ (page.dict->get ("MediaBox")->items[2].text, "100") << "page " << k + 1;
            const auto* stream = doc.resolveStream (*page.dict->get ("Contents"));
            ASSERT_NE (stream, nullptr) << "page " << k + 1;
            const auto content = doc.decodeStream (*stream).valueOr ({});
            ASSERT_EQ (content.substr (content.size() - drawing (k).size()), drawing (k)) << "page " << k + 1;
        }
    }
}

// A page whose object stands in the file but does not read, or that a string
// of the object before it holds, was left out of the page list, and out of
// a rewrite whose rebuilt table lists only what was read; then the whole
// file was refused for it. It keeps its place now as a page of nothing, the
// other pages keep their numbers, and an update lists it where it stands,
// so that a reader of the update finds it as it did before.
TEST (OmvRebuiltTable, APageThatCannotBeReadKeepsItsPlaceAndTheUpdateListsIt)
{
    struct Case
    {
        const char* what;
        std::string page2; // what stands where page 2 (object 12) would
        // No object 12 was read: it keeps its place as a page of nothing,
        // and the update lists its header where it stands, so that a
        // reader of the update finds it as before. One that was read (a
        // string holding the page's text) is no page, as the format's
        // readers read it, in the file and in the update.
        bool listedWhereItStands;
        size_t pages;
    };
    const Case cases[] = {
        { "a page that does not read", objectText (12, "<</Type /Page /MediaBox [0 0 100 100] /Contents 13 0 R /Rotate )>>"), true, 3 },
        { "a page inside a string", objectText (12, "(a string left open") + objectText (12, "<</Type /Page /Contents 13 0 R>>") + "(closed) )", false, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto bytes = tableLess (3, nothing, drawing, nothing);
        const auto from = bytes.find ("12 0 obj");
        const auto to = bytes.find ("13 0 obj");
        bytes.replace (from, to - from, c.page2);
        const auto read = load (bytes);
        ASSERT_TRUE (read.ok()) << read.errorText().toStdString();
        const auto& doc = *read.get();
        ASSERT_EQ (doc.getPages().size(), c.pages);
        if (c.listedWhereItStands)
        {
            EXPECT_EQ (doc.getPages()[1].ref.num, 12);
            EXPECT_EQ (doc.getPages()[1].dict->get ("Contents"), nullptr);
        }
        EXPECT_EQ (doc.getPages().back().ref.num, 14);
        ASSERT_EQ (doc.getUnreadablePages().size(), 1u);
        const auto& unreadable = doc.getUnreadablePages().front();
        EXPECT_EQ (unreadable.page, 2);
        EXPECT_EQ (unreadable.ref.num, 12);
        EXPECT_EQ (unreadable.at, (std::uint64_t) bytes.rfind ("12 0 obj", bytes.find ("13 0 obj")));

        // An update of the first page: the second stays as the file has it.
        omv::pdf::PdfIncrementalWriter writer (doc);
        auto dict = *doc.getPages()[0].dict.get();
        dict.set ("Rotate", PdfValue::makeNumber (90));
        ASSERT_TRUE (writer.setPage (doc.getPages()[0], dict).ok());
        const auto updated = writer.write();
        char row[32];
        std::snprintf (row, sizeof (row), "%010llu 00000 n", (unsigned long long) unreadable.at);
        EXPECT_EQ (updated.find (row, bytes.size()) != std::string::npos, c.listedWhereItStands) << updated.substr (bytes.size());
        const auto again = load (updated);
        ASSERT_TRUE (again.ok()) << again.errorText().toStdString();
        EXPECT_EQ (again.get()->getPages().size(), c.pages);
    }

    // A reference to an object the file does not hold is null, as other
    // readers read it: no page, and no refusal.
    auto dangling = tableLess (2, nothing, drawing, nothing);
    dangling.replace (dangling.find ("/Kids ["), 7, "/Kids [99 0 R ");
    const auto read = load (dangling);
    ASSERT_TRUE (read.ok()) << read.errorText().toStdString();
    EXPECT_EQ (read.get()->getPages().size(), 2u);
}

// A catalog numbered 0 was taken as the Root, and the update written then
// named object 0, which its own table marks as the head of the free list.
TEST (OmvRebuiltTable, ObjectZeroIsNeverTheCatalog)
{
    const auto pages = objectText (2, "<</Type /Pages /Kids [3 0 R] /Count 1>>") + objectText (3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100]>>");
    const auto zero = objectText (0, "<</Type /Catalog /Pages 2 0 R>>");

    const auto alone = load ("%PDF-1.4\n" + zero + pages + "trailer\n<</Size 4>>\n%%EOF\n");
    ASSERT_FALSE (alone.ok());
    EXPECT_EQ (alone.getDiagnostics().front().message, "The PDF has no document catalog.");

    const auto named = load ("%PDF-1.4\n" + zero + pages + "trailer\n<</Size 4 /Root 0 0 R>>\n%%EOF\n");
    ASSERT_FALSE (named.ok());

    // Beside a real catalog, that one is the Root, and the update names it.
    const auto bytes = "%PDF-1.4\n" + zero + pages + objectText (1, "<</Type /Catalog /Pages 2 0 R>>") + "trailer\n<</Size 4>>\n%%EOF\n";
    const auto both = load (bytes);
    ASSERT_TRUE (both.ok()) << both.errorText().toStdString();
    const auto& doc = *both.get();
    EXPECT_EQ (doc.getObject (0), nullptr);
    EXPECT_EQ (doc.getTrailer().get ("Root")->ref.num, 1);
    omv::pdf::PdfIncrementalWriter writer (doc);
    auto page = *doc.getPages().front().dict;
    page.set ("Rotate", PdfValue::makeNumber (90));
    ASSERT_TRUE (writer.setPage (doc.getPages().front(), page).ok());
    const auto written = writer.write();
    const auto update = written.substr (bytes.size());
    EXPECT_NE (update.find ("0000000000 65535 f \n"), std::string::npos);
    EXPECT_NE (update.find ("/Root 1 0 R"), std::string::npos) << update;
    const auto again = load (written);
    ASSERT_TRUE (again.ok()) << again.errorText().toStdString();
    EXPECT_TRUE (again.get()->getHasXref());
    EXPECT_NE (again.get()->getPages().front().dict->get ("Rotate"), nullptr);
}

// A 252 MB file without a table took 2.6 GB to load and aborted under a
// 2 GB cap. The heap a load holds at its peak, past the file's own bytes,
// stays within a small multiple of the file: for a file of the smallest
// objects, each a header and a number, and for a file of pages.
TEST (OmvRebuiltTable, WhatTheLoadHoldsIsInProportionToTheFile)
{
    std::string tiny = "%PDF-1.4\n" + objectText (1, "<</Type /Catalog /Pages 2 0 R>>") + objectText (2, "<</Type /Pages /Kids [3 0 R] /Count 1>>")
                       + objectText (3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 9 9]>>");
    for (int num = 10; num < 400010; ++num)
        tiny += std::to_string (num) + " 0 obj 1 ";
    tiny += "trailer <</Root 1 0 R>>";
    const auto quoting = [] (int k) { return " /T (see " + std::to_string (12 + 2 * k) + " 0 obj)"; };

    struct Case
    {
        const char* what;
        std::string bytes;
        double factor; // peak heap over the file's size
    };
    const Case cases[] = {
        { "400,000 objects of one number each", tiny, 5.0 },
        { "20,000 pages", tableLess (20000, quoting, drawing, nothing), 2.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto bytes = c.bytes;
        const auto size = static_cast<double> (bytes.size());
        const auto before = liveBytes.load();
        peakBytes = before;
        const auto read = PdfDocument::load (std::move (bytes)); // moved in, not copied
        ASSERT_TRUE (read.ok()) << read.errorText().toStdString();
        const auto held = static_cast<double> (peakBytes.load() - before) - size;
        EXPECT_LT (held / size, c.factor) << held << " bytes held at the peak for a file of " << size;
    }
}
