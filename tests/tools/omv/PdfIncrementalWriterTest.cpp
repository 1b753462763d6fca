/*
 * Checks the bytes that an incremental update adds to a PDF held in memory. Small files built with
 * TestPdf are loaded, changed through setObject and setStream, and written, and what follows the
 * input in the output is compared with the expected text. Offsets in a table count from the start
 * of the whole file, so an expected offset inside the update is the input's size plus a position
 * in the update.
 */
#include "tools/omv/pdf/PdfIncrementalWriter.h"

#include "tests/tools/omv/TestPdf.h"
#include "tools/omv/pdf/Flate.h"

#include <gtest/gtest.h>

using namespace omv::pdf;
using omvtest::TestPdf;

namespace
{
// A failed load is recorded and gives null, since a fatal assertion cannot be used in a function
// that returns a value. Callers check for null before they go on.
std::shared_ptr<PdfDocument> load (const std::string& bytes)
{
    auto read = PdfDocument::load (bytes);
    EXPECT_TRUE (read.ok()) << read.errorText().toStdString();
    return read.ok() ? read.get() : nullptr;
}

/** The file with its trailer's Size set just below the 32-bit limit. */
std::string withHugeSize (std::string bytes)
{
    const auto at = bytes.find ("/Size ");
    // The search starts after the six characters of "/Size ", so it ends at the space behind the
    // number, and that space stays in place.
    const auto end = bytes.find (' ', at + 6);
    return bytes.replace (at, end - at, "/Size 2147483646");
}

// The page is object 3 and its content stream object 4, which makes 5 the next free number.
std::string classic()
{
    TestPdf pdf;
    pdf.onePage().stream (4, "", "0 0 m 10 10 l S");
    pdf.finish();
    return pdf.bytes;
}

std::string after (const std::string& whole, const std::string& prefix)
{
    EXPECT_EQ (whole.compare (0, prefix.size(), prefix), 0) << "the input is not a prefix of the output";
    return whole.substr (prefix.size());
}
} // namespace

TEST (PdfIncrementalWriter, NoEntriesGiveTheInputBack)
{
    for (const auto& bytes : { classic(), classic() + "% no line end" })
    {
        const auto doc = load (bytes);
        ASSERT_NE (doc, nullptr);
        EXPECT_EQ (PdfIncrementalWriter (*doc).write(), bytes);
    }
}

TEST (PdfIncrementalWriter, AppendsAnUpdateThatPointsBack)
{
    auto bytes = classic();
    // The update must now bring its own line break first, which is why object 5 is expected at
    // bytes.size() + 1.
    bytes.pop_back(); // ends in "%%EOF" without a line end
    const auto doc = load (bytes);
    ASSERT_NE (doc, nullptr);

    PdfIncrementalWriter writer (*doc);
    auto page = *doc->getPages()[0].dict;
    const auto stream = writer.allocate().get();
    EXPECT_EQ (stream.num, 5);
    auto dict = PdfValue::makeDict();
    dict.set ("Filter", PdfValue::makeName ("FlateDecode"));
    // The dictionary carries no Length: the writer adds it from the five bytes given. The bytes go
    // out as they are, although the Filter names a compression.
    writer.setStream (stream, dict, "12345");
    page.set ("Contents", PdfValue::makeRef (stream));
    writer.setObject ({ 3, 0 }, page);

    const auto out = writer.write();
    EXPECT_EQ (out, writer.write()); // deterministic, and write changes nothing
    const auto update = after (out, bytes);
    const auto xrefAt = bytes.size() + update.find ("xref\n");
    // The new object first, then the replaced one.
    const std::string expected =
        "\n5 0 obj\n<</Filter /FlateDecode /Length 5 >>\nstream\n12345\nendstream\nendobj\n"
        "3 0 obj\n<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 5 0 R >>\nendobj\n"
        "xref\n3 1\n"
        + [&]
    { char r[32]; std::snprintf (r, sizeof (r), "%010zu 00000 n \n", bytes.size() + update.find ("3 0 obj")); return std::string (r); }()
        + "5 1\n" + [&]
    { char r[32]; std::snprintf (r, sizeof (r), "%010zu 00000 n \n", bytes.size() + 1); return std::string (r); }()
        + "trailer\n<</Size 6 /Root 1 0 R /Prev " + std::to_string (doc->getStartXref()) + " >>\nstartxref\n"
        + std::to_string (xrefAt) + "\n%%EOF\n";
    // Objects follow the order of the calls, 5 then 3, while the table is sorted by number. As 4
    // is not part of the update, 3 and 5 get a section each. Size is the highest number plus one,
    // and Prev is the start of the input's own table.
    EXPECT_EQ (update, expected);

    const auto reread = load (out);
    ASSERT_NE (reread, nullptr);
    EXPECT_TRUE (reread->getHasXref());
    EXPECT_EQ (reread->getPages()[0].dict->get ("Contents")->ref.num, 5);
}

TEST (PdfIncrementalWriter, RunsOfConsecutiveNumbers)
{
    TestPdf pdf;
    pdf.onePage().stream (4, "", "");
    pdf.object (15, "null").finish();
    const auto doc = load (pdf.bytes);
    ASSERT_NE (doc, nullptr);

    PdfIncrementalWriter writer (*doc);
    writer.setObject ({ 7, 0 }, PdfValue::makeNumber (7));
    writer.setObject ({ 8, 2 }, PdfValue::makeNumber (8));
    writer.setObject ({ 15, 0 }, PdfValue::makeNumber (15));
    const auto fresh = writer.allocate().get();
    ASSERT_EQ (fresh.num, 16);
    writer.setObject (fresh, PdfValue::makeNumber (1));
    writer.setStream (fresh, PdfValue::makeDict(), ""); // the later call replaces the earlier
    const auto update = after (writer.write(), pdf.bytes);

    // 7 and 8 make one run of two, 15 and 16 another. Object 16 was set twice but counts once, or
    // the second header would read "15 3".
    EXPECT_NE (update.find ("xref\n7 2\n"), std::string::npos);
    EXPECT_NE (update.find (" 00002 n \n15 2\n"), std::string::npos);
    EXPECT_NE (update.find ("16 0 obj\n<</Length 0 >>\nstream\n\nendstream\nendobj\n"), std::string::npos);
    EXPECT_NE (update.find ("/Size 17 "), std::string::npos); // the table's Size was 16
}

TEST (PdfIncrementalWriter, StandaloneTableAfterAScan)
{
    TestPdf pdf;
    pdf.onePage().stream (4, "", "x");
    for (int i = 5; i <= 9; ++i)
        pdf.object (i, "(" + std::to_string (i) + ")");
    // Prev, XRefStm and Size are wrong for this file on purpose. The next number must come from
    // the objects found, 1 to 9, and not from the Size of 3.
    pdf.bytes += "trailer\n<</Root 1 0 R /Prev 7 /XRefStm 9 /Size 3>>\n"; // no startxref: a scan
    const auto doc = load (pdf.bytes);
    ASSERT_NE (doc, nullptr);
    ASSERT_FALSE (doc->getHasXref());

    PdfIncrementalWriter writer (*doc);
    const auto fresh = writer.allocate().get();
    EXPECT_EQ (fresh.num, 10);
    writer.setObject (fresh, PdfValue::makeNumber (10));
    const auto out = writer.write();
    const auto update = after (out, pdf.bytes);

    // With no earlier table to point back to, this one has to list the whole file: the free entry
    // 0, the nine scanned objects and the new one, eleven rows.
    std::string table = "xref\n0 11\n0000000000 65535 f \n";
    for (int i = 1; i <= 9; ++i)
    {
        char row[32];
        std::snprintf (row, sizeof (row), "%010zu 00000 n \n", pdf.offsets[i]);
        table += row;
    }
    char last[32];
    std::snprintf (last, sizeof (last), "%010zu 00000 n \n", pdf.bytes.size());
    table += last;
    EXPECT_NE (update.find (table), std::string::npos) << update;
    EXPECT_NE (update.find ("trailer\n<</Root 1 0 R /Size 11 >>\n"), std::string::npos) << update;

    const auto reread = load (out);
    ASSERT_NE (reread, nullptr);
    EXPECT_TRUE (reread->getHasXref());
}

TEST (PdfIncrementalWriter, AHugeSizeDoesNotWrapObjectNumbers)
{
    TestPdf pdf;
    pdf.onePage().stream (4, "", "");
    pdf.finish();
    const auto doc = load (withHugeSize (pdf.bytes));
    ASSERT_NE (doc, nullptr);
    PdfIncrementalWriter writer (*doc);
    // The last number handed out equals the Size read. One more would need a Size of 2147483648,
    // which a signed 32-bit integer cannot hold, so it is refused.
    EXPECT_EQ (writer.allocate().get().num, 2147483646);
    const auto past = writer.allocate();
    ASSERT_FALSE (past.ok());
    EXPECT_EQ (past.errorText(), "object numbers exhausted");
}
