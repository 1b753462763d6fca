// Omvelle's reader and rounding on files built to exhaust them: each case
// here once took minutes or gigabytes, or refused a file others open.

#include "tools/omv/pdf/Flate.h"
#include "tools/omv/pdf/PdfDocument.h"
#include "tools/omv/rounding/ContentParser.h"
#include "tools/omv/rounding/PageDriver.h"

#include "tests/tools/omv/TestPdf.h"

#include <gtest/gtest.h>

using omv::pdf::PdfDocument;
using omvtest::TestPdf;

namespace
{
std::shared_ptr<PdfDocument> load (const std::string& bytes, std::string& error)
{
    auto read = PdfDocument::load (bytes);
    error = read.ok() ? std::string() : read.getDiagnostics().front().message.toStdString();
    return read.ok() ? read.get() : nullptr;
}
} // namespace

// A /Contents array naming one 64 MiB stream thirty-two times was joined
// whole (2 GiB) and then tokenized, ending in bad_alloc.
TEST (OmvHardening, APageWhoseContentIsTooLargeIsLeftUnchangedWithItsLimit)
{
    const auto big = omv::pdf::deflateData (std::string (omv::rounding::maxPageContentBytes / 2, ' '));
    TestPdf pdf;
    pdf.onePage();
    std::string refs;
    for (int i = 0; i < 32; ++i)
        refs += "4 0 R ";
    pdf.object (3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents [" + refs + "]>>");
    pdf.stream (4, " /Filter /FlateDecode", big);
    pdf.finish();

    std::string error;
    const auto doc = load (pdf.bytes, error);
    ASSERT_NE (doc, nullptr) << error;
    const auto result = omv::rounding::roundPdf (*doc, {}, -1, nullptr, nullptr).valueOr ({});
    EXPECT_EQ (result.pdf, pdf.bytes);
    ASSERT_EQ (result.notes.size(), 1u);
    EXPECT_NE (result.notes[0].find ("Page 1: left unchanged"), std::string::npos) << result.notes[0];
    EXPECT_NE (result.notes[0].find ("maxPageContentBytes"), std::string::npos) << result.notes[0];
}

// A token costs tens of times its byte: a stream of single-digit numbers is
// refused by its count, whole, and a stream within the count reads as before.
TEST (OmvHardening, AContentStreamPastItsTokenCountIsRefused)
{
    std::vector<omv::rounding::ContentOp> ops;
    EXPECT_TRUE (omv::rounding::parseContentWithin ("1 0 0 1 5 5 cm [1 2] 0 d", 13, ops)); // "[" and "]" count too
    EXPECT_EQ (ops.size(), 2u);
    EXPECT_FALSE (omv::rounding::parseContentWithin ("1 0 0 1 5 5 cm [1 2] 0 d", 12, ops));
    EXPECT_TRUE (ops.empty());
    EXPECT_GT (omv::rounding::maxContentTokens, 1'000'000u); // a dense engraved page holds some ten thousand
}

// Streams without "endstream" each searched to the end of the file: a 4.3 MB
// file of them took a minute to open. Every stream's end is now found in
// one scan of the file, so this opens at once, with the same result.
TEST (OmvHardening, StreamsWithoutTheirEndAreFoundInOneScan)
{
    TestPdf pdf;
    pdf.onePage();
    pdf.stream (4, "", "0 0 m 10 10 l S");
    for (int i = 0; i < 20000; ++i)
        pdf.object (5 + i, "<</Length 999999>>\nstream\nxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");
    pdf.finish();

    std::string error;
    const auto doc = load (pdf.bytes, error);
    ASSERT_NE (doc, nullptr) << error;
    EXPECT_EQ (doc->getPages().size(), 1u);
    EXPECT_EQ (doc->getObject (5), nullptr); // no end: no object, as before
    ASSERT_NE (doc->getObject (4), nullptr);
    auto content = doc->decodeStream (*doc->getObject (4));
    ASSERT_TRUE (content.ok()) << content.errorText().toStdString();
    EXPECT_EQ (content.get(), "0 0 m 10 10 l S");

    // A Length that is wrong still finds the next "endstream".
    TestPdf wrong;
    wrong.onePage();
    wrong.object (4, "<</Length 3>>\nstream\n0 0 m 10 10 l S\nendstream");
    wrong.finish();
    const auto again = load (wrong.bytes, error);
    ASSERT_NE (again, nullptr) << error;
    content = again->decodeStream (*again->getObject (4));
    ASSERT_TRUE (content.ok()) << content.errorText().toStdString();
    EXPECT_EQ (content.get(), "0 0 m 10 10 l S");
}

// A stale startxref that lands on blanks before some object's header was
// taken for a compressed cross-reference stream, and the file refused,
// though other readers open it by rebuilding the table.
TEST (OmvHardening, AStaleStartxrefOnBlanksRebuildsTheTable)
{
    TestPdf pdf;
    pdf.onePage();
    const auto beforeContent = pdf.bytes.size();
    pdf.bytes += "   \n";
    pdf.stream (4, "", "0 0 m 10 10 l S");
    pdf.finish();
    // Point startxref at the blanks before "4 0 obj".
    const auto keyword = pdf.bytes.rfind ("startxref\n");
    pdf.bytes = pdf.bytes.substr (0, keyword) + "startxref\n" + std::to_string (beforeContent) + "\n%%EOF\n";

    std::string error;
    const auto doc = load (pdf.bytes, error);
    ASSERT_NE (doc, nullptr) << error;
    EXPECT_FALSE (doc->getHasXref());
    EXPECT_EQ (doc->getPages().size(), 1u);

    // A real cross-reference stream at the offset is still named for what it is.
    TestPdf stream;
    stream.onePage();
    stream.stream (4, "", "0 0 m 10 10 l S");
    const auto at = stream.bytes.size();
    stream.stream (5, " /Type /XRef /Size 6 /Root 1 0 R", "");
    stream.bytes += "startxref\n" + std::to_string (at) + "\n%%EOF\n";
    EXPECT_EQ (load (stream.bytes, error), nullptr);
    EXPECT_NE (error.find ("compressed cross-reference stream"), std::string::npos) << error;
}
