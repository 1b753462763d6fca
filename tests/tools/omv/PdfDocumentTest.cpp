/*
 * Checks what PdfDocument reads from a file and how it answers afterwards: the chain of
 * cross-reference tables, the fallback of finding objects by scanning, the walk of the page tree,
 * reference chains and stream decoding. Files are built with TestPdf, whose bytes and offsets can
 * be changed before finish writes the table, so a table can be made to disagree with its body. The
 * helper load expects success unless it is asked for the error, refusal expects a single
 * diagnostic, and decodedContents turns a stream or its failure into one string to compare.
 */
#include "tools/omv/pdf/PdfDocument.h"

#include "tests/tools/omv/TestPdf.h"
#include "tools/omv/pdf/Flate.h"

#include <gtest/gtest.h>

using namespace omv::pdf;
using omvtest::TestPdf;

namespace
{
// With errorOut given, a failure is handed to the caller, and a success leaves it empty; without
// it, a failure fails the test. The result is nullptr in both failing cases.
std::shared_ptr<PdfDocument> load (const std::string& bytes, std::string* errorOut = nullptr)
{
    auto read = PdfDocument::load (bytes);
    const auto error = read.ok() ? std::string() : read.getDiagnostics().front().message.toStdString();
    if (errorOut != nullptr)
        *errorOut = error;
    else
        EXPECT_TRUE (read.ok()) << error;
    return read.ok() ? read.get() : nullptr;
}

// Returns a default diagnostic if the file loads after all or the list is empty, so the caller's
// comparisons fail instead of reading a missing element.
lang::Diagnostic refusal (const std::string& bytes)
{
    const auto read = PdfDocument::load (bytes);
    EXPECT_FALSE (read.ok());
    EXPECT_EQ (read.getDiagnostics().size(), 1u);
    return read.ok() || read.getDiagnostics().empty() ? lang::Diagnostic() : read.getDiagnostics().front();
}

TestPdf simple()
{
    TestPdf pdf;
    pdf.onePage().stream (4, "", "0 0 m 10 10 l S");
    pdf.finish();
    return pdf;
}

// Failures come back as text starting with "error: ", so one expected string in a table can stand
// for either decoded data or a refusal.
std::string decodedContents (const PdfDocument& doc, int num)
{
    const auto* object = doc.getObject (num);
    EXPECT_NE (object, nullptr);
    if (object == nullptr)
        return "error: ";
    const auto decoded = doc.decodeStream (*object);
    if (! decoded.ok())
        return "error: " + decoded.getDiagnostics().front().message.toStdString();
    return decoded.get();
}

/** Replaces the first occurrence of `from`. */
std::string replaced (std::string text, const std::string& from, const std::string& to)
{
    // If the text is not there the test fails and the string comes back unchanged, so a case
    // cannot quietly run on an unaltered file.
    const auto at = text.find (from);
    EXPECT_NE (at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace (at, from.size(), to);
}
} // namespace

TEST (PdfDocument, LoadsAClassicFile)
{
    const auto doc = load (simple().bytes);
    ASSERT_NE (doc, nullptr);
    EXPECT_TRUE (doc->getHasXref());
    ASSERT_EQ (doc->getPages().size(), 1u);
    EXPECT_EQ (doc->getPages()[0].ref.num, 3);
    ASSERT_NE (doc->getPages()[0].resources, nullptr); // inherited from the tree
    EXPECT_NE (doc->getPages()[0].resources->get ("ProcSet"), nullptr);
    EXPECT_EQ (decodedContents (*doc, 4), "0 0 m 10 10 l S");
    EXPECT_EQ (doc->getObjectCount(), 5);
}

TEST (PdfDocument, RefusesWhatItCannotRewrite)
{
    // Each refusal keeps its sentence, and names the byte and the object it
    // was met at where the reader knows them.
    struct Case
    {
        // An offset of -1 and an empty object name mean that the refusal has no place to give.
        const char* what;
        std::string bytes;
        const char* sentence;
        long long offset;
        const char* object;
    };
    // The header now begins at byte 1020, which the checks at the end of this test treat as past
    // the window, whereas 1000 is within it.
    auto junkHeader = std::string (1020, ' ') + simple().bytes;
    auto xrefStream = simple().bytes;
    // The size is taken before anything is appended, so startxref points at the start of object
    // 12, the cross-reference stream itself.
    xrefStream += "12 0 obj\n<</Type /XRef>>\nstream\nx\nendstream\nendobj\nstartxref\n"
                  + std::to_string (xrefStream.size()) + "\n%%EOF\n";

    // The object stream declares no objects, yet its type alone is enough for the refusal.
    TestPdf objectStream;
    objectStream.onePage().stream (4, "", "").stream (5, "/Type /ObjStm /N 0 /First 0", "");
    objectStream.finish();

    TestPdf noPages;
    noPages.object (1, "<</Type /Catalog /Pages 2 0 R>>").object (2, "<</Type /Pages /Kids [] /Count 0>>");
    noPages.finish();

    TestPdf noTree;
    noTree.object (1, "<</Type /Catalog>>");
    noTree.finish();

    // Root leads to an object that exists but is a string, so there is no catalog to read.
    TestPdf noCatalog;
    noCatalog.object (1, "(not a dictionary)");
    noCatalog.finish();

    // The first "xref" followed by a line end is the table, as "startxref" comes later. Text put
    // into the trailer lies after the table and does not move this offset.
    const auto sectionOfSimple = (long long) simple().bytes.find ("xref\n");
    const auto at = [] (const TestPdf& pdf, int num)
    { return (long long) pdf.offsets.at (num); };

    // The encrypted case shows that an Encrypt entry refuses the file even when its value is null.
    const Case cases[] = {
        { "too short", "%PDF", "This file is not a PDF: it has no \"%PDF-\" header and no objects.", -1, "" },
        { "no header and no objects", std::string (2000, '#') + "trailer\n<</Root 1 0 R>>\n", "This file is not a PDF: it has no \"%PDF-\" header and no objects.", -1, "" },
        { "xref stream", xrefStream, "This PDF uses a compressed cross-reference stream (PDF 1.5 or later), which is not supported.", (long long) simple().bytes.size(), "object 12 0" },
        { "hybrid", replaced (simple().bytes, "/Root 1 0 R", "/Root 1 0 R /XRefStm 99"), "This PDF uses a hybrid cross-reference stream (PDF 1.5 or later), which is not supported.", sectionOfSimple, "trailer" },
        { "encrypted", replaced (simple().bytes, "/Root 1 0 R", "/Root 1 0 R /Encrypt null"), "Encrypted PDFs are not supported.", -1, "trailer" },
        { "object stream", objectStream.bytes, "This PDF stores objects in compressed object streams (PDF 1.5 or later), which are not supported.", at (objectStream, 5), "object 5 0" },
        { "no catalog", noCatalog.bytes, "The PDF has no document catalog.", -1, "trailer" },
        { "no page tree", noTree.bytes, "The PDF has no page tree.", at (noTree, 1), "object 1 0" },
        { "no pages", noPages.bytes, "No pages found in this PDF.", at (noPages, 2), "object 2 0" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto diagnostic = refusal (c.bytes);
        // The message, the byte and the object are compared separately, so a wrong place shows up
        // even when the sentence is right.
        EXPECT_EQ (diagnostic.message, c.sentence);
        EXPECT_EQ (diagnostic.offset, c.offset);
        EXPECT_EQ (diagnostic.object, c.object);
    }
    // What a caller that wants the place shows.
    EXPECT_EQ (refusal (objectStream.bytes).toString(),
               "byte " + juce::String (at (objectStream, 5)) + ": object 5 0: This PDF stores objects in compressed object streams (PDF 1.5 or later), which are not supported.");

    EXPECT_NE (load (std::string (1000, '#') + simple().bytes), nullptr); // header at 1000 is inside the window
    // A header past the window is none: the file is read from its objects,
    // as qpdf reads it, its table rebuilt since its offsets count from it.
    const auto headerless = load (junkHeader);
    // Losing the header also means losing the table, but the page is still found from the objects
    // themselves.
    ASSERT_NE (headerless, nullptr);
    EXPECT_FALSE (headerless->getHasHeader());
    EXPECT_FALSE (headerless->getHasXref());
    EXPECT_EQ (headerless->getPages().size(), 1u);
    EXPECT_TRUE (load (simple().bytes)->getHasHeader());
}

TEST (PdfDocument, FollowsTheChainOfUpdatesNewestFirst)
{
    TestPdf pdf;
    pdf.onePage().stream (4, "", "old").object (5, "(five, first)");
    // The returned position of each table becomes the Prev of the next one, which is what links
    // the updates together.
    const auto first = pdf.finish();
    pdf.object (5, "(five, second)");
    // The second section lists only object 5; object 4 has to be found by following Prev to the
    // first.
    const auto second = pdf.finish ("", static_cast<long long> (first), false, { 5 });
    pdf.stream (4, "", "newest");
    // This section is written by hand because it needs a free row for object 5. Its start is the
    // size after appending less the length of the text appended.
    pdf.bytes += "xref\n5 1\n0000000000 00000 f \n";
    // the newest section: 4 moves, 5 is freed
    const auto third = pdf.bytes.size() - std::string ("xref\n5 1\n0000000000 00000 f \n").size();
    // A table row is 20 bytes: ten digits, a space, five digits, a space, the letter, a space and
    // a line feed. The buffer of 32 also holds the closing null.
    char row[32];
    std::snprintf (row, sizeof (row), "%010zu 00000 n \n", pdf.offsets[4]);
    // A second subsection in the same section points object 4 at its newest body, and Prev leads
    // on to the second section.
    pdf.bytes += std::string ("4 1\n") + row + "trailer\n<</Size 6 /Root 1 0 R /Newest true /Prev "
                 + std::to_string (second) + ">>\nstartxref\n" + std::to_string (third) + "\n%%EOF\n";

    const auto doc = load (pdf.bytes);
    ASSERT_NE (doc, nullptr);
    // The tables must be the source here: a scan of the body would still come across the text of
    // object 5, which the newest row declares free.
    EXPECT_TRUE (doc->getHasXref());
    EXPECT_NE (doc->getTrailer().get ("Newest"), nullptr);
    EXPECT_EQ (doc->getStartXref(), static_cast<long long> (third));
    EXPECT_EQ (decodedContents (*doc, 4), "newest");
    EXPECT_EQ (doc->getObject (5), nullptr); // the newest row, an "f", hides the older ones
}

TEST (PdfDocument, FallsBackOnScanningWhenTheTablesDoNotMatch)
{
    // A Prev that loops back on itself ends the chain but loads.
    TestPdf loop;
    loop.onePage().stream (4, "", "x");
    const auto at = loop.finish();
    // Prev names the very table it belongs to. The text is inserted after the table, so the
    // position in startxref still holds.
    const auto looped = replaced (loop.bytes, "/Root 1 0 R", "/Root 1 0 R /Prev " + std::to_string (at));
    auto doc = load (looped);
    ASSERT_NE (doc, nullptr);
    EXPECT_FALSE (doc->getHasXref());
    EXPECT_EQ (doc->getPages().size(), 1u);

    // startxref into the middle of the body.
    auto middle = simple().bytes;
    // Everything before startxref is kept, so the table is still in the file but is no longer
    // pointed at.
    middle = middle.substr (0, middle.rfind ("startxref")) + "startxref\n20\n%%EOF\n";
    doc = load (middle);
    ASSERT_NE (doc, nullptr);
    EXPECT_FALSE (doc->getHasXref());
    EXPECT_EQ (doc->getPages().size(), 1u);

    // A row one byte too far: the object is found by its header instead.
    TestPdf shifted;
    shifted.onePage().stream (4, "", "body");
    // The row now points just behind the object number, at " 0 obj", so the header read there does
    // not match.
    shifted.offsets[4] += 1;
    shifted.finish();
    doc = load (shifted.bytes);
    ASSERT_NE (doc, nullptr);
    EXPECT_FALSE (doc->getHasXref());
    EXPECT_EQ (decodedContents (*doc, 4), "body");

    // A row on the white space just before the header still reads.
    TestPdf early;
    early.onePage().stream (4, "", "body");
    // One byte back is white space, which is skipped, so the table remains in use, unlike in the
    // case above.
    early.offsets[4] -= 1;
    early.finish();
    doc = load (early.bytes);
    ASSERT_NE (doc, nullptr);
    EXPECT_TRUE (doc->getHasXref());
}

TEST (PdfDocument, FindsTheCatalogWithoutAnyTable)
{
    TestPdf pdf;
    pdf.onePage().stream (4, "", "0 0 m");
    // finish is never called, so there is no table and no trailer: the Root entry has to be made
    // from the catalog object found by scanning.
    const auto doc = load (pdf.bytes);
    ASSERT_NE (doc, nullptr);
    EXPECT_FALSE (doc->getHasXref());
    EXPECT_EQ (doc->getTrailer().serialize(), "<</Root 1 0 R >>");
    EXPECT_EQ (doc->getPages().size(), 1u);
}

TEST (PdfDocument, StreamLengthsAndLineEnds)
{
    struct Case
    {
        const char* what;
        std::string object;
        std::string data;
    };
    // A wrong Length gives way to the position of "endstream", and the line end before that
    // keyword is not data: a Length of 1 still yields all of "abc" without its CR LF. The last
    // case keeps its Length in an object that comes after the stream.
    const Case cases[] = {
        { "too long", "4 0 obj\n<</Length 99>>\nstream\nabc\nendstream\nendobj\n", "abc" },
        { "too short", "4 0 obj\n<</Length 1>>\nstream\nabc\r\nendstream\nendobj\n", "abc" },
        { "CR alone", "4 0 obj\n<</Length 3>>\nstream\rabc\nendstream\nendobj\n", "abc" },
        { "CR LF", "4 0 obj\n<</Length 3>>\nstream\r\nabc\nendstream\nendobj\n", "abc" },
        { "LF", "4 0 obj\n<</Length 3>>\nstream\nabc endstream\nendobj\n", "abc" },
        { "Length after the stream", "4 0 obj\n<</Length 9 0 R>>\nstream\nab\ncd\nendstream\nendobj\n9 0 obj 5 endobj\n", "ab\ncd" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TestPdf pdf;
        pdf.onePage();
        // The object's text is appended as raw bytes, so its offset has to be noted by hand,
        // before appending, for finish to write a correct row.
        pdf.offsets[4] = pdf.bytes.size();
        pdf.bytes += c.object;
        // Only the last case has an object 9; it needs a row of its own so that the Length
        // reference can be resolved through the table.
        if (c.object.find ("9 0 obj") != std::string::npos)
            pdf.offsets[9] = pdf.bytes.find ("9 0 obj");
        pdf.finish();
        const auto doc = load (pdf.bytes);
        ASSERT_NE (doc, nullptr);
        EXPECT_EQ (decodedContents (*doc, 4), c.data);
    }

    // Without "endstream" the stream has no end to find. The object is dropped, but the document
    // still loads.
    TestPdf unended;
    unended.onePage().object (4, "<</Length 3>>\nstream\nabc");
    unended.finish();
    const auto doc = load (unended.bytes);
    ASSERT_NE (doc, nullptr);
    EXPECT_EQ (doc->getObject (4), nullptr);
}

TEST (PdfDocument, PageTreeCyclesRepeatsAndDepth)
{
    TestPdf pdf;
    pdf.object (1, "<</Type /Catalog /Pages 2 0 R>>");
    // The list holds page 3 twice, the node itself, a further node and a page written in place.
    // Walked in order, it gives pages 3, 3, 6 and the direct one.
    pdf.object (2, "<</Type /Pages /Kids [3 0 R 3 0 R 2 0 R 5 0 R <</Type /Page>>]>>");
    pdf.object (3, "<</Type /Page /Parent 2 0 R>>");
    // This node has no Type and is taken as a node for its Kids; its link back to object 2 is not
    // followed.
    pdf.object (5, "<</Kids [2 0 R 6 0 R]>>");
    pdf.object (6, "<</Type /Page /Kids [3 0 R] /Resources <</Own true>> >>"); // a page with Kids is a page
    pdf.finish();
    const auto doc = load (pdf.bytes);
    ASSERT_NE (doc, nullptr);
    // A page listed twice counts twice, as other readers count it; the tree
    // node met again is not walked again; a page placed in Kids is a page,
    // held by the node's object.
    const auto& pages = doc->getPages();
    ASSERT_EQ (pages.size(), 4u);
    EXPECT_EQ (pages[0].ref.num, 3);
    EXPECT_EQ (pages[1].ref.num, 3);
    // Both entries point at the same dictionary, so the repeated page is not a copy.
    EXPECT_EQ (pages[1].dict, pages[0].dict);
    EXPECT_EQ (pages[2].ref.num, 6);
    EXPECT_NE (pages[2].resources->get ("Own"), nullptr);
    EXPECT_TRUE (pages[3].direct);
    EXPECT_EQ (pages[3].holder.num, 2);

    // 70 levels: only the pages at levels up to 64 are listed.
    TestPdf deep;
    // Node 100 + L stands at level L and holds page 200 + L and the next node. Levels 0 to 63
    // therefore contribute the 64 pages counted below.
    deep.object (1, "<</Type /Catalog /Pages 100 0 R>>");
    for (int level = 0; level < 70; ++level)
        deep.object (100 + level, "<</Type /Pages /Kids [" + std::to_string (200 + level) + " 0 R " + std::to_string (101 + level) + " 0 R]>>");
    for (int level = 0; level < 70; ++level)
        deep.object (200 + level, "<</Type /Page>>");
    deep.finish();
    const auto deepDoc = load (deep.bytes);
    ASSERT_NE (deepDoc, nullptr);
    EXPECT_EQ (deepDoc->getPages().size(), 64u); // the page of level L stands at level L + 1
    EXPECT_EQ (deepDoc->getPageTreeLeftOut(), juce::StringArray ("page tree nested deeper than 64 levels (limit maxPageTreeDepth)"));
}

// A page at the deepest level the walk takes is found; one level deeper it
// is left out, and the document says which limit left it. (A page at the
// root keeps a document of no other page readable.)
TEST (PdfDocument, PageTreeDepthAtItsBoundAndOnePast)
{
    // The two rounds place the deep page at level 64, which is still walked, and at level 65,
    // which is not.
    for (const int pageLevel : { limits::maxPageTreeDepth.value, limits::maxPageTreeDepth + 1 })
    {
        SCOPED_TRACE (pageLevel);
        TestPdf pdf;
        pdf.object (1, "<</Type /Catalog /Pages 100 0 R>>");
        pdf.object (2, "<</Type /Page>>");
        // Page 2 hangs directly under the root at level 1, so one page is left even when the deep
        // one is cut off.
        pdf.object (100, "<</Type /Pages /Kids [2 0 R 101 0 R]>>");
        // Builds a single chain of nodes: for level 64 they are objects 101 to 163, and the page
        // is object 164.
        for (int level = 1; level < pageLevel; ++level)
            pdf.object (100 + level, "<</Type /Pages /Kids [" + std::to_string (101 + level) + " 0 R]>>");
        pdf.object (100 + pageLevel, "<</Type /Page>>");
        pdf.finish();
        const auto doc = load (pdf.bytes);
        ASSERT_NE (doc, nullptr);
        const bool walked = pageLevel <= limits::maxPageTreeDepth;
        EXPECT_EQ (doc->getPages().size(), walked ? 2u : 1u);
        EXPECT_EQ (doc->getPageTreeLeftOut(),
                   walked ? juce::StringArray() : juce::StringArray ("page tree nested deeper than 64 levels (limit maxPageTreeDepth)"));
    }
}

// The walk visits maxPageTreeNodes entries of Kids arrays and stops at the
// next: a thousand nodes share one array, so the tree is small and its walk
// long; numbers in the root's Kids make up the count exactly.
TEST (PdfDocument, PageTreeEntriesAtTheirBoundAndOnePast)
{
    constexpr int nodes = 1000, shared = 1000;
    for (const int past : { 0, 1 })
    {
        SCOPED_TRACE (past);
        // The 2 stands for the pages at either end of the list. With a bound of 1048576, that
        // leaves 1048576 - 2 - 1000 - 1000000 = 47574 numbers to add, or one more for the round
        // that goes past it.
        const int filler = limits::maxPageTreeNodes - 2 - nodes - nodes * shared + past;
        TestPdf pdf;
        pdf.object (1, "<</Type /Catalog /Pages 2 0 R>>");
        std::string kids = "3 0 R ";
        for (int n = 0; n < nodes; ++n)
        {
            // Kids is a reference to the one array in object 5, whose 1000 entries count again for
            // every node that leads to it.
            pdf.object (10 + n, "<</Type /Pages /Kids 5 0 R>>");
            kids += std::to_string (10 + n) + " 0 R ";
        }
        // A number is neither a page nor a node, but it still counts as a visited entry.
        for (int i = 0; i < filler; ++i)
            kids += "0 ";
        // The order matters: page 4 is the very last entry, so it is the one lost when the count
        // goes one over.
        pdf.object (2, "<</Type /Pages /Kids [" + kids + "4 0 R]>>"); // a page first and one last of all
        pdf.object (3, "<</Type /Page>>");
        pdf.object (4, "<</Type /Page>>");
        std::string numbers;
        for (int i = 0; i < shared; ++i)
            numbers += "0 ";
        pdf.object (5, "[" + numbers + "]");
        pdf.finish();
        const auto doc = load (pdf.bytes);
        ASSERT_NE (doc, nullptr);
        EXPECT_EQ (doc->getPages().size(), past == 0 ? 2u : 1u);
        EXPECT_EQ (doc->getPageTreeLeftOut(),
                   past == 0 ? juce::StringArray() : juce::StringArray ("more than 1048576 entries of Kids arrays (limit maxPageTreeNodes)"));
    }
}

TEST (PdfDocument, ResolvesReferenceChainsUpToEight)
{
    TestPdf pdf;
    pdf.onePage().stream (4, "", "");
    // Objects 10 to 17 each hold only a reference to the next, and 18 holds the dictionary.
    // Starting from a reference to 10 takes nine steps, from 11 eight.
    for (int i = 10; i < 18; ++i)
        pdf.object (i, std::to_string (i + 1) + " 0 R");
    pdf.object (18, "<</End true>>");
    // An object that refers to itself: the limit on steps is what ends the lookup, and the answer
    // is Null.
    pdf.object (20, "20 0 R");
    for (int i = 30; i < 39; ++i)
        pdf.object (i, std::to_string (i + 1) + " 0 R");
    pdf.object (39, "<</End true>>");
    pdf.finish();
    const auto doc = load (pdf.bytes);
    ASSERT_NE (doc, nullptr);

    EXPECT_EQ (doc->resolve (PdfValue::makeRef ({ 10, 0 })).kind, PdfValue::Null); // 9 references
    EXPECT_EQ (doc->resolve (PdfValue::makeRef ({ 11, 0 })).kind, PdfValue::Dict); // 8 references
    EXPECT_EQ (doc->resolve (PdfValue::makeRef ({ 20, 0 })).kind, PdfValue::Null);
    // No object 99 exists, and a reference to it also resolves to Null instead of failing.
    EXPECT_EQ (doc->resolve (PdfValue::makeRef ({ 99, 0 })).kind, PdfValue::Null);
    // The result is the document's own object, not a copy. Object 3 is a page dictionary without
    // data, so it gives nullptr.
    EXPECT_EQ (doc->resolveStream (PdfValue::makeRef ({ 4, 0 })), doc->getObject (4));
    EXPECT_EQ (doc->resolveStream (PdfValue::makeRef ({ 3, 0 })), nullptr);
    EXPECT_EQ (doc->resolveDict (nullptr), nullptr);
}

TEST (PdfDocument, DecodesFlateAndRefusesOtherFilters)
{
    const auto packed = deflateData ("1 0 0 1 0 0 cm");
    struct Case
    {
        std::string entries;
        std::string data;
        std::string result;
    };
    // A single Flate filter is accepted by its full or short name, alone or in an array, and
    // predictor 1 means that none was applied. Cutting off the last 4 bytes removes only zlib's
    // checksum, so the data still decode. A Filter that is not a name leaves the data as they are.
    const Case cases[] = {
        { "/Filter /FlateDecode", packed, "1 0 0 1 0 0 cm" },
        { "/Filter /Fl", packed, "1 0 0 1 0 0 cm" },
        { "/Filter [/FlateDecode]", packed, "1 0 0 1 0 0 cm" },
        { "/Filter /FlateDecode /DecodeParms <</Predictor 1>>", packed, "1 0 0 1 0 0 cm" },
        { "/Filter /FlateDecode /DecodeParms [<</Predictor 12>>]", packed, "error: Flate predictors are not supported" },
        { "/Filter [/FlateDecode /FlateDecode]", packed, "error: unsupported filter /FlateDecode" },
        { "/Filter /LZWDecode", "x", "error: unsupported filter /LZWDecode" },
        { "/Filter /FlateDecode", "not zlib at all", "error: corrupt Flate data" },
        { "/Filter /FlateDecode", packed.substr (0, packed.size() - 4), "1 0 0 1 0 0 cm" }, // no checksum
        { "/Filter 7", "raw", "raw" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.entries);
        TestPdf pdf;
        // The entries go into the stream's dictionary as text, so each case can form its filter
        // freely.
        pdf.onePage().stream (4, c.entries, c.data);
        pdf.finish();
        const auto doc = load (pdf.bytes);
        ASSERT_NE (doc, nullptr);
        EXPECT_EQ (decodedContents (*doc, 4), c.result);

        // A refusal names the stream's object, placed at the object, or at
        // its data when they are what is broken.
        const auto decoded = doc->decodeStream (*doc->getObject (4));
        if (! decoded.ok())
        {
            const auto& diagnostic = decoded.getDiagnostics().front();
            EXPECT_EQ (diagnostic.object, "object 4 0");
            // Corrupt data are reported at the first byte of the data; an unsupported filter or
            // predictor at the start of the object, since there the dictionary is the reason.
            const bool brokenData = c.result == "error: corrupt Flate data";
            EXPECT_EQ (diagnostic.offset, (juce::int64) (brokenData ? pdf.bytes.find (c.data) : pdf.offsets[4]));
        }
    }

    const auto doc = load (simple().bytes);
    // Object 3 exists but is only a dictionary, so decoding it is an error of its own and not an
    // empty result.
    const auto decoded = doc->decodeStream (*doc->getObject (3));
    ASSERT_FALSE (decoded.ok());
    EXPECT_EQ (decoded.getDiagnostics().front().message, "not a stream");
}
