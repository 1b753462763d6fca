/*
 * Checks roundPdf from end to end: small PDFs are built in memory with TestPdf, loaded, rounded,
 * and judged by the returned bytes, statistics and notes. A rewritten file is expected to begin
 * with the input's own bytes and to carry its new objects after them, so several searches start at
 * the input's size. The helpers pages and page build the common skeleton, Progress records the two
 * callbacks of a run, and newStreams unpacks the appended streams so that their operators can be
 * compared as text.
 */
#include "tools/omv/pdf/Flate.h"
#include "tools/omv/rounding/PageDriver.h"

#include "tests/tools/omv/TestPdf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

using namespace omv::rounding;
using omv::pdf::PdfDocument;
using omvtest::TestPdf;

namespace
{
const std::string stroke = "2 w 0 0 m 0 10 l S";

// A failed load is recorded with its error text and gives nullptr; EXPECT_TRUE, unlike
// ASSERT_TRUE, lets the function go on to its return.
std::shared_ptr<PdfDocument> load (const std::string& bytes)
{
    auto read = PdfDocument::load (bytes);
    EXPECT_TRUE (read.ok()) << read.errorText().toStdString();
    return read.ok() ? read.get() : nullptr;
}

/** Catalog 1, pages 2; the pages' own objects follow from 3 by the caller. */
TestPdf pages (const std::vector<int>& kids, const std::string& resources = "")
{
    TestPdf pdf;
    std::string list;
    for (int k : kids)
        list += std::to_string (k) + " 0 R ";
    pdf.object (1, "<</Type /Catalog /Pages 2 0 R>>");
    // The resources text is spliced in right after the Count number, so it has to start with a
    // space, as " /Resources ..." does. The caller still has to add the kids and call finish.
    pdf.object (2, "<</Type /Pages /Kids [" + list + "] /Count " + std::to_string (kids.size()) + resources + ">>");
    return pdf;
}

// The contents go in as written, so a case can give a reference, an array of references, or a
// dictionary that is no stream at all.
std::string page (const std::string& contents) { return "<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents " + contents + ">>"; }

/** Three pages, each with its own content stream. */
std::string threePages()
{
    auto pdf = pages ({ 3, 4, 5 });
    for (int i = 0; i < 3; ++i)
    {
        // Page objects 3, 4 and 5 point at streams 6, 7 and 8: for i = 1, page 4 reads stream 7.
        pdf.object (3 + i, page (std::to_string (6 + i) + " 0 R"));
        pdf.stream (6 + i, "", stroke);
    }
    pdf.finish();
    return pdf.bytes;
}

// Runs roundPdf while noting each progress call and counting the polls for cancelling. Neither is
// reset between runs, so calls has to be compared before the same object runs again.
struct Progress
{
    std::vector<std::pair<int, int>> calls;
    int polls = 0;
    // Compared with the poll count after it is raised, so 1 cancels at the first poll; -1 is never
    // met by a count that rises from 0.
    int cancelAt = -1;

    RoundResult run (const PdfDocument& doc, int pageIndex, const RoundOptions& options = {})
    {
        auto rounded = roundPdf (
            doc, options, pageIndex, [this] (int done, int total) { calls.emplace_back (done, total); },
            [this] { return ++polls == cancelAt; });
        EXPECT_TRUE (rounded.ok()) << rounded.errorText();
        return rounded.ok() ? std::move (rounded.get()) : RoundResult {};
    }
};

/** The decoded data of the new stream objects of an update. */
std::vector<std::string> newStreams (const std::string& input, const std::string& output)
{
    std::vector<std::string> out;
    // The output must be at least as long as the input, or substr throws; a cancelled run's empty
    // result cannot be passed here.
    const auto update = output.substr (input.size());
    // Matches the end of a stream's dictionary together with the keyword, so the "stream" inside
    // "endstream" is not taken for a start. It depends on the exact line ends the writer uses.
    const std::string mark = ">>\nstream\n";
    for (auto at = update.find (mark); at != std::string::npos; at = update.find (mark, at + 1))
    {
        const auto start = at + mark.size();
        const auto end = update.find ("endstream", start);
        std::string decoded;
        omv::pdf::inflateData (std::string_view (update).substr (start, end - start), decoded);
        out.push_back (decoded);
    }
    return out;
}
} // namespace

TEST (PageDriver, ProgressAndPageSelection)
{
    const auto bytes = threePages();
    const auto doc = load (bytes);

    Progress all;
    const auto every = all.run (*doc, -1);
    // One call comes with 0 done and one more for each page, which makes four calls for three
    // pages.
    EXPECT_EQ (all.calls, (std::vector<std::pair<int, int>> { { 0, 3 }, { 1, 3 }, { 2, 3 }, { 3, 3 } }));
    EXPECT_EQ (every.stats[RoundStats::pagesRewritten], 3);
    EXPECT_EQ (every.pdf.compare (0, bytes.size(), bytes), 0);

    Progress one;
    // Page indexes count from 0, so index 1 is page object 4, and the total reported is the one
    // page selected, not the file's three.
    const auto second = one.run (*doc, 1);
    EXPECT_EQ (one.calls, (std::vector<std::pair<int, int>> { { 0, 1 }, { 1, 1 } }));
    EXPECT_EQ (second.stats[RoundStats::pagesRewritten], 1);
    EXPECT_NE (second.pdf.find ("4 0 obj"), std::string::npos);
    EXPECT_EQ (second.pdf.find ("3 0 obj", bytes.size()), std::string::npos);

    // An index past the last page is no error: neither callback is called and the input comes back
    // byte for byte.
    Progress beyond;
    const auto none = beyond.run (*doc, 5);
    EXPECT_TRUE (beyond.calls.empty());
    EXPECT_EQ (beyond.polls, 0);
    EXPECT_EQ (none.pdf, bytes);

    // The same file and settings always give the same bytes, and no number
    // written has more than four decimals.
    EXPECT_EQ (all.run (*doc, -1).pdf, every.pdf);
    for (const auto& s : newStreams (bytes, every.pdf))
        EXPECT_FALSE (std::regex_search (s, std::regex ("\\.[0-9]{5}"))) << s;
}

TEST (PageDriver, CancellingBeforeTheSecondPage)
{
    const auto doc = load (threePages());
    Progress p;
    // The second poll answers true, when one page has already been rewritten. The statistics keep
    // that page's work, but no partial file is returned.
    p.cancelAt = 2;
    const auto result = p.run (*doc, -1);
    EXPECT_TRUE (result.cancelled);
    EXPECT_TRUE (result.pdf.empty());
    EXPECT_EQ (result.stats[RoundStats::pagesRewritten], 1);
    EXPECT_EQ (result.stats[RoundStats::roundedLines], 1);
}

TEST (PageDriver, PagesLeftUnchangedAndTheirNotes)
{
    // Objects 3 to 7 are pages 1 to 5 in the notes. A page without Contents and one with an empty
    // array are left alone silently; the other three each give a note with the reason.
    auto pdf = pages ({ 3, 4, 5, 6, 7 });
    pdf.object (3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100]>>");
    pdf.object (4, page ("[]"));
    pdf.object (5, page ("<</Length 0>>"));
    pdf.object (6, page ("8 0 R"));
    pdf.object (7, page ("9 0 R"));
    pdf.stream (8, " /Filter /LZWDecode", "x");
    pdf.stream (9, " /Filter /FlateDecode", "not flate");
    pdf.finish();
    const auto doc = load (pdf.bytes);
    // Both callbacks may be null. If rounding failed, valueOr would give an empty result and the
    // comparison with the input would fail.
    const auto result = roundPdf (*doc, {}, -1, nullptr, nullptr).valueOr ({});
    EXPECT_EQ (result.pdf, pdf.bytes);
    EXPECT_EQ (result.notes, (std::vector<std::string> { "Page 3: left unchanged (unsupported stream object)",
                                                          "Page 4: left unchanged (unsupported filter /LZWDecode)",
                                                          "Page 5: left unchanged (corrupt Flate data)" }));
}

TEST (PageDriver, JoinedAndSharedContentStreams)
{
    auto pdf = pages ({ 3, 4 });
    // The first page sets its line width in stream 5 and draws in stream 6, which the second page
    // uses alone. Changing stream 6 in place would therefore alter both pages, so each page gets a
    // new stream.
    pdf.object (3, page ("[5 0 R 6 0 R]"));
    pdf.object (4, page ("6 0 R"));
    pdf.stream (5, "", "2 w");
    pdf.stream (6, "", "0 0 m 0 10 l S");
    pdf.finish();
    const auto doc = load (pdf.bytes);
    RoundOptions plain;
    // With no line radius the stroke stays a stroke, so the expected text shows only how the
    // streams were joined.
    plain.lineRadiusPt = 0;
    const auto result = roundPdf (*doc, plain, -1, nullptr, nullptr).valueOr ({});
    const auto streams = newStreams (pdf.bytes, result.pdf);
    EXPECT_EQ (streams, (std::vector<std::string> { "2 w\n0 0 m\n0 10 l\nS\n", "0 0 m\n0 10 l\nS\n" }));
    EXPECT_EQ (result.pdf.find ("6 0 obj", pdf.bytes.size()), std::string::npos); // the shared stream stays
    EXPECT_NE (result.pdf.find ("/Contents 7 0 R", pdf.bytes.size()), std::string::npos);
    EXPECT_NE (result.pdf.find ("/Contents 8 0 R", pdf.bytes.size()), std::string::npos);
}

TEST (PageDriver, FormXObjects)
{
    // Fm1 (no resources of its own) is drawn on both pages, scaled by 2 and
    // under a red stroke colour on the first; Fm2 is drawn by Fm1 and uses a predictor; Im1 is an image.
    auto pdf = pages ({ 3, 4 }, " /Resources <</XObject <</Fm1 7 0 R /Fm2 8 0 R /Im1 9 0 R>> >>");
    // Neither page has resources of its own: the form names are found through the page tree's
    // dictionary.
    pdf.object (3, page ("5 0 R"));
    pdf.object (4, page ("6 0 R"));
    pdf.stream (5, "", "q 2 0 0 2 0 0 cm 1 0 0 RG /Fm1 Do Q /Im1 Do");
    pdf.stream (6, "", "/Fm1 Do /Fm1 Do");
    pdf.stream (7, " /Subtype /Form /BBox [0 0 50 50] /Matrix [1 0 0 1 5 0]", "2 w 0 0 m 0 10 l S /Fm2 Do");
    pdf.stream (8, " /Subtype /Form /BBox [0 0 50 50] /Filter /FlateDecode /DecodeParms <</Predictor 12>>", omv::pdf::deflateData ("0 0 m 1 1 l S"));
    pdf.stream (9, " /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray", "x");
    pdf.finish();
    const auto doc = load (pdf.bytes);
    const auto result = roundPdf (*doc, {}, -1, nullptr, nullptr).valueOr ({});
    // Fm1 is drawn three times over the two pages but rewritten once, and the note about Fm2
    // likewise appears once.
    EXPECT_EQ (result.stats[RoundStats::formsRewritten], 1);
    EXPECT_EQ (result.notes, (std::vector<std::string> { "Page 1, form Fm2: skipped (Flate predictors are not supported)" }));
    const auto update = result.pdf.substr (pdf.bytes.size());
    const auto form = update.substr (update.find ("7 0 obj"), 100);
    // A search backwards limited to position 0 tests for a prefix: the form keeps its number and
    // its own entries in order, and the new Length and Filter follow them.
    EXPECT_EQ (form.rfind ("7 0 obj\n<</Subtype /Form /BBox [0 0 50 50] /Matrix [1 0 0 1 5 0] /Length ", 0), 0u) << form;
    EXPECT_NE (form.find (" /Filter /FlateDecode >>"), std::string::npos) << form;
    EXPECT_EQ (update.find ("9 0 obj"), std::string::npos);
    // Rounded with the scale and colour of its first use: the radius of 0.3
    // points is 0.15 in the form's own space, and the stroke is filled red.
    const auto streams = newStreams (pdf.bytes, result.pdf);
    // Two page streams and one form stream.
    ASSERT_EQ (streams.size(), 3u);
    const auto formStream = std::find_if (streams.begin(), streams.end(), [] (const auto& s) { return s.find ("/Fm2 Do") != std::string::npos; });
    ASSERT_NE (formStream, streams.end());
    // Half the width of 2 puts the left side at x = -1, and the outline starts one radius above
    // the corner at y = 0.
    EXPECT_NE (formStream->find ("q\n1 0 0 rg\n-1 .15 m\n"), std::string::npos) << *formStream;
}
