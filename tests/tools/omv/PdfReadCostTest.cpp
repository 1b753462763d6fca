// The PDF reader's work stays in proportion to the file however the file is
// broken, counted by the bytes its reads pass over (getBytesParsed), never
// timed: each case here once read the rest of the file once an object, a
// section or a stream (80,000 open strings in 1.3 MB took 41 s).

#include "tools/omv/pdf/PdfDocument.h"

#include "tests/tools/omv/TestPdf.h"

#include <gtest/gtest.h>

using omv::pdf::PdfDocument;

namespace
{
// One page, then `objects`, then a trailer naming the catalog; no
// cross-reference table, so every object is found by scanning, as in the
// files that showed the fault.
std::string withoutTables (const std::string& objects)
{
    return "%PDF-1.4\n1 0 obj\n<</Type /Catalog /Pages 2 0 R>>\nendobj\n"
           "2 0 obj\n<</Type /Pages /Kids [3 0 R] /Count 1>>\nendobj\n"
           "3 0 obj\n<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100]>>\nendobj\n"
           + objects + "\ntrailer\n<</Root 1 0 R>>\n%%EOF\n";
}

// `count` objects from number 10, each `body` after its header, on one line.
std::string objectsOf (int count, const std::string& body)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += std::to_string (10 + i) + " 0 obj " + body;
    return out;
}

std::shared_ptr<PdfDocument> load (const std::string& bytes)
{
    auto read = PdfDocument::load (bytes);
    EXPECT_TRUE (read.ok()) << read.errorText().toStdString();
    return read.ok() ? read.get() : nullptr;
}
} // namespace

TEST (OmvPdfReadCost, OpenStringsHexStringsAndCommentsCostWhatAPlainFileDoes)
{
    constexpr int count = 80000;
    const auto plain = load (withoutTables (objectsOf (count, "(0123456789abcdef) endobj\n")));
    ASSERT_NE (plain, nullptr);
    EXPECT_LE (plain->getBytesParsed(), plain->getData().size());

    struct Case
    {
        const char* what;
        const char* body; // no line break, so that nothing but the object's end closes it
        const char* late; // a late object's value, ended by the next header; null: no object
    };
    const Case cases[] = {
        { "literal strings", "(0123456789abcdef ", "(0123456789abcdef " },
        { "nested literal strings", "((((0123456789abcdef ", "((((0123456789abcdef " },
        { "hexadecimal strings", "<0123456789abcdef ", "<0123456789abcdef " },
        { "comments", "%0123456789abcdef ", nullptr },
        { "arrays of open strings", "[(0123456789abcdef ", nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto doc = load (withoutTables (objectsOf (count, c.body)));
        ASSERT_NE (doc, nullptr);
        EXPECT_EQ (doc->getPages().size(), 1u);
        const auto ratio = static_cast<double> (doc->getBytesParsed()) / static_cast<double> (plain->getBytesParsed());
        EXPECT_LE (ratio, 2.0) << doc->getBytesParsed() << " bytes read for a file of " << doc->getData().size();

        const auto* late = doc->getObject (10 + count - 2);
        if (c.late == nullptr)
        {
            EXPECT_EQ (late, nullptr);
        }
        else
        {
            ASSERT_NE (late, nullptr);
            EXPECT_EQ (late->value().text, c.late);
        }
    }
}

// A header the scan finds inside an object's string does not cut the object:
// the few objects that meet one are read again past it.
TEST (OmvPdfReadCost, AHeaderInsideAStringDoesNotCutItsObject)
{
    const auto doc = load ("%PDF-1.4\n1 0 obj\n<</Type /Catalog /Pages 2 0 R /Note (see 7 0 obj here)>>\nendobj\n"
                           "2 0 obj\n<</Type /Pages /Kids [3 0 R] /Count 1>>\nendobj\n"
                           "3 0 obj\n<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100]>>\nendobj\n"
                           "4 0 obj (a (7 0 obj) b 8 0 obj c) endobj\ntrailer\n<</Root 1 0 R>>\n%%EOF\n");
    ASSERT_NE (doc, nullptr);
    EXPECT_EQ (doc->getPages().size(), 1u);
    ASSERT_NE (doc->getObject (4), nullptr);
    EXPECT_EQ (doc->getObject (4)->value().text, "(a (7 0 obj) b 8 0 obj c)");
}

// Each section of a Prev chain read its trailer whole, and a trailer may open
// a string that the end of the file closes: 20,000 such sections read the
// file 20,000 times. A trailer ends at the next one, as scanned ones do.
TEST (OmvPdfReadCost, TrailersOfAPrevChainEndAtTheNextTrailer)
{
    constexpr int sections = 20000;
    std::string pdf = withoutTables ("");
    long long previous = -1;
    for (int i = 0; i < sections; ++i)
    {
        const auto at = pdf.size();
        pdf += "xref 0 0 trailer <</Root 1 0 R" + (previous >= 0 ? " /Prev " + std::to_string (previous) : std::string()) + " /S (";
        previous = static_cast<long long> (at);
    }
    for (int i = 0; i < sections; ++i)
        pdf += ")>>";
    pdf += " startxref " + std::to_string (previous) + " %%EOF";

    const auto doc = load (pdf);
    ASSERT_NE (doc, nullptr);
    EXPECT_EQ (doc->getPages().size(), 1u);
    EXPECT_FALSE (doc->getHasXref());
    EXPECT_LE (doc->getBytesParsed(), 2 * pdf.size());
}

// 20,000 streams whose Length names one object that does not parse, 200 KB
// long: each stream read it again.
TEST (OmvPdfReadCost, ALengthObjectManyStreamsNameIsReadOnce)
{
    std::string objects = "9 0 obj <</A (" + std::string (200000, 'x') + "\n";
    for (int i = 0; i < 20000; ++i)
        objects += std::to_string (10 + i) + " 0 obj\n<</Length 9 0 R>>\nstream\n0 0 m\nendstream\nendobj\n";
    const auto bytes = withoutTables (objects);

    const auto doc = load (bytes);
    ASSERT_NE (doc, nullptr);
    EXPECT_EQ (doc->getObject (9), nullptr);
    ASSERT_NE (doc->getObject (10), nullptr);
    EXPECT_EQ (doc->decodeStream (*doc->getObject (10)).valueOr ({}), "0 0 m");
    EXPECT_LE (doc->getBytesParsed(), 2 * bytes.size());
}
