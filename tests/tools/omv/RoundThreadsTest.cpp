// A rounding run rounds its pages on threads of its own: the update, its
// notes and counters are the same with none of them and with many, on the
// engraved scores, on the files whose pages share streams, list a page
// twice, hold pages directly, draw forms or are left unchanged, and on
// generated files of many such pages. The numbers the rounding
// builds are formatted only when the content is written, by a path of their
// own that must give the text the PDF number form always gave.

#include "tools/omv/pdf/PdfDocument.h"
#include "tools/omv/pdf/PdfValue.h"
#include "tools/omv/rounding/PageDriver.h"

#include "tests/tools/omv/TestPdf.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>

using namespace omv::rounding;
using omv::pdf::PdfDocument;
using omvtest::TestPdf;

namespace
{
const std::string fixtures = QV_OMV_FIXTURES;

// Pages that draw forms (one drawing another, one drawn by two pages) and
// share a content stream, and a form that the page tree also lists as a
// page, so that a stream stored late would replace the page stored before it.
std::string formsAndSharedStreams()
{
    TestPdf pdf;
    pdf.object (1, "<</Type /Catalog /Pages 2 0 R>>");
    pdf.object (2, "<</Type /Pages /Kids [3 0 R 4 0 R 5 0 R 9 0 R] /Count 4 /Resources <</XObject <</Fm1 9 0 R /Fm2 10 0 R>> >> >>");
    for (int k = 0; k < 3; ++k)
        pdf.object (3 + k, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents [" + std::to_string (6 + k) + " 0 R 8 0 R]>>");
    pdf.stream (6, "", "2 w 0 0 m 0 10 l S /Fm1 Do");
    pdf.stream (7, "", "1 0 0 RG 3 w 0 0 m 20 5 l S /Fm2 Do");
    pdf.stream (8, "", "0 0 10 10 re f 0.5 w 5 5 m 5 30 l S");
    pdf.stream (9, " /Type /Page /Parent 2 0 R /Subtype /Form /BBox [0 0 50 50]", "2 w 0 0 m 0 10 l S /Fm2 Do");
    pdf.stream (10, " /Subtype /Form /BBox [0 0 50 50] /Matrix [2 0 0 2 0 0]", "1.5 w 0 0 m 10 10 l S");
    pdf.finish();
    return pdf.bytes;
}

// `pages` pages drawing random strokes, boxes, beams and curves, forms
// (drawn by many pages under their own matrices, some drawing others),
// streams shared by several pages, pages listed twice, and streams that do
// not decode, so that any page stored, noted or counted out of order, or a
// form first rounded from another page, shows in the result.
std::string manyPages (std::mt19937& random, int pages)
{
    auto pick = [&random] (int below) { return std::uniform_int_distribution<int> (0, below - 1) (random); };
    auto number = [&pick] { return std::to_string (pick (5000) / 10.0); };
    auto content = [&] (int forms)
    {
        std::string text;
        for (int n = 1 + pick (12); n > 0; --n)
            switch (pick (7))
            {
                case 0: text += number() + " w " + number() + " 10 m " + number() + " 10 l S\n"; break;
                case 1: { const auto x = number(); text += "1.2 w " + x + " 5 m " + x + " " + number() + " l S\n"; break; }
                case 2: text += number() + " " + number() + " 30 4 re f\n"; break;
                case 3: text += "10 10 m 40 12 l 40 16 l 10 14 l h f\n"; break;
                case 4: text += "2 w 0 0 m 10 " + number() + " 20 5 30 0 c S\n"; break;
                case 5: text += pick (2) == 0 ? "1 0 0 RG\n" : "0.5 g\n"; break;
                default:
                    if (forms > 0)
                        text += "q " + std::to_string (1 + pick (3)) + " 0 0 1 " + number() + " " + number() + " cm /Fm" + std::to_string (pick (forms)) + " Do Q\n";
            }
        return text;
    };

    constexpr int forms = 6, formBase = 10, sharedBase = 20, sharedCount = 4, pageBase = 100;
    const int streamBase = pageBase + pages;
    TestPdf pdf;
    std::string xobjects, kids;
    for (int f = 0; f < forms; ++f)
        xobjects += "/Fm" + std::to_string (f) + " " + std::to_string (formBase + f) + " 0 R ";
    int listed = 0;
    for (int k = 0; k < pages; ++k)
    {
        kids += std::to_string (pageBase + k) + " 0 R ";
        ++listed;
        if (k > 0 && pick (15) == 0)
        {
            kids += std::to_string (pageBase + pick (k)) + " 0 R ";
            ++listed;
        }
    }
    pdf.object (1, "<</Type /Catalog /Pages 2 0 R>>");
    pdf.object (2, "<</Type /Pages /Kids [" + kids + "] /Count " + std::to_string (listed) + " /Resources <</XObject <<" + xobjects + ">> >> >>");
    for (int f = 0; f < forms; ++f)
        pdf.stream (formBase + f, " /Subtype /Form /BBox [0 0 50 50]" + std::string (pick (2) == 0 ? " /Matrix [2 0 0 2 0 0]" : ""),
                    content (forms));
    for (int s = 0; s < sharedCount; ++s)
        pdf.stream (sharedBase + s, "", content (forms));
    for (int k = 0; k < pages; ++k)
    {
        std::string contents = std::to_string (streamBase + k) + " 0 R";
        if (pick (5) == 0)
            contents = pick (2) == 0 ? std::to_string (sharedBase + pick (sharedCount)) + " 0 R " + contents
                                     : contents + " " + std::to_string (sharedBase + pick (sharedCount)) + " 0 R";
        pdf.object (pageBase + k, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents [" + contents + "]>>");
        if (k % 17 == 5)
            pdf.stream (streamBase + k, " /Filter /FlateDecode", "not flate");
        else
            pdf.stream (streamBase + k, "", content (forms));
    }
    pdf.finish();
    return pdf.bytes;
}

struct Rounded
{
    bool ok = false;
    std::string pdf;
    std::vector<std::string> notes;
    std::array<std::int32_t, RoundStats::counterCount> counts {};
    bool cancelled = false;
    std::vector<std::pair<int, int>> progress;

    bool operator== (const Rounded&) const = default;
};

Rounded roundOn (const PdfDocument& doc, const RoundOptions& options, int threads, int cancelAtPoll = -1)
{
    Rounded out;
    int polls = 0;
    auto rounded = roundPdf (doc, options, -1, [&out] (int done, int total) { out.progress.emplace_back (done, total); },
                             [&] { return ++polls == cancelAtPoll; }, {}, threads);
    out.ok = rounded.ok();
    if (rounded.ok())
    {
        out.pdf = rounded.get().pdf;
        out.notes = rounded.get().notes;
        out.counts = rounded.get().stats.counts;
        out.cancelled = rounded.get().cancelled;
    }
    return out;
}

RoundOptions everyFeature()
{
    RoundOptions o;
    o.roundStrokes = true;
    o.lineBulgePct = 40;
    o.smoothStemOnHead = true;
    o.bulgeRandomPct = 20;
    return o;
}

std::string roundWith (const PdfDocument& doc, const RoundOptions& options, int threads, bool toSink)
{
    std::string streamed;
    auto rounded = roundPdf (doc, options, -1, nullptr, nullptr,
                             toSink ? std::function<void (std::string_view)> ([&streamed] (std::string_view piece) { streamed += piece; })
                                    : std::function<void (std::string_view)>(),
                             threads);
    EXPECT_TRUE (rounded.ok()) << rounded.errorText();
    return ! rounded.ok() ? std::string() : toSink ? streamed : rounded.get().pdf;
}

// formatNumber as it was written before numbers had a path of their own:
// to_chars at four decimals of the value rounded to ten-thousandths.
std::string referenceNumber (double value)
{
    if (! std::isfinite (value))
        return "0";
    const double rounded = std::floor (value * 10000.0 + 0.5) / 10000.0;
    if (rounded == 0.0 || ! std::isfinite (rounded))
        return "0";
    char buffer[400];
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), rounded, std::chars_format::fixed, 4);
    std::string text (buffer, result.ec == std::errc() ? result.ptr : buffer);
    if (text.empty())
        return "0";
    if (text.find ('.') != std::string::npos)
    {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}
} // namespace

TEST (RoundThreads, TheUpdateIsTheSameBytesWithOneThreadAndWithMany)
{
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        { "bench-score.pdf", omvtest::fixtureBytes (fixtures, "bench-score.pdf") },
        { "three-pages.pdf", omvtest::fixtureBytes (fixtures, "three-pages.pdf") },
        { "noteheads.pdf", omvtest::fixtureBytes (fixtures, "noteheads.pdf") },
        { "rounding.pdf", omvtest::fixtureBytes (fixtures, "rounding.pdf") },
        { "handmade-corrupt-flate.pdf", omvtest::fixtureBytes (fixtures, "handmade-corrupt-flate.pdf") },
        { "handmade-multiple-contents.pdf", omvtest::fixtureBytes (fixtures, "handmade-multiple-contents.pdf") },
        { "real-direct-pages.pdf", omvtest::fixtureBytes (fixtures, "real-direct-pages.pdf") },
        { "real-page-listed-twice.pdf", omvtest::fixtureBytes (fixtures, "real-page-listed-twice.pdf") },
        { "hostile-shared-kids.pdf", omvtest::fixtureBytes (fixtures, "hostile-shared-kids.pdf") },
        { "forms and shared streams", formsAndSharedStreams() },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_FALSE (c.bytes.empty());
        const auto read = PdfDocument::load (c.bytes);
        ASSERT_TRUE (read.ok()) << read.errorText();
        for (const auto& options : { RoundOptions {}, everyFeature() })
        {
            const auto alone = roundWith (*read.get(), options, 0, false);
            ASSERT_GT (alone.size(), 0u);
            for (const int threads : { 1, 3, maxRoundingThreads.value })
                for (const bool toSink : { false, true })
                {
                    SCOPED_TRACE (std::to_string (threads) + (toSink ? " threads, to a sink" : " threads"));
                    EXPECT_TRUE (roundWith (*read.get(), options, threads, toSink) == alone);
                }
        }
    }
}

TEST (RoundThreads, ManyPagesGiveTheSameUpdateNotesAndCountersOnAnyNumberOfThreads)
{
    const auto seed = std::random_device {}();
    SCOPED_TRACE ("seed " + std::to_string (seed));
    std::mt19937 random (seed);
    for (int file = 0; file < 3; ++file)
    {
        const auto bytes = manyPages (random, 40 + 40 * file);
        const auto read = PdfDocument::load (bytes);
        ASSERT_TRUE (read.ok()) << read.errorText();
        const auto& doc = *read.get();
        const int cancelAt = 2 + std::uniform_int_distribution<int> (0, static_cast<int> (doc.getPages().size()) - 2) (random);
        for (const auto& options : { RoundOptions {}, everyFeature() })
        {
            const auto alone = roundOn (doc, options, 0);
            ASSERT_TRUE (alone.ok);
            ASSERT_GT (alone.counts[RoundStats::formsRewritten], 0);
            ASSERT_FALSE (alone.notes.empty());
            const auto stopped = roundOn (doc, options, 0, cancelAt);
            ASSERT_TRUE (stopped.cancelled);
            for (const int threads : { 1, 2, 5, maxRoundingThreads.value })
            {
                SCOPED_TRACE ("file " + std::to_string (file) + ", " + std::to_string (threads) + " threads, cancelled at poll "
                              + std::to_string (cancelAt));
                EXPECT_TRUE (roundOn (doc, options, threads) == alone);
                EXPECT_TRUE (roundOn (doc, options, threads, cancelAt) == stopped);
            }
        }
    }
}

// A long table's objects are checked on several threads at load: the
// document, and the update rounded from it on one thread and on eight, are
// the same as when one thread checks them all. The file lists 70,000
// objects, streams whose Length is an object of its own, and one object
// whose string holds another's header at the offset its row gives, which
// is read again on the calling thread.
TEST (RoundThreads, ADocumentCheckedOnOneThreadAndOnManyRoundsToTheSameBytes)
{
    std::mt19937 random (90);
    TestPdf pdf;
    pdf.bytes = manyPages (random, 60);
    // Its objects without their table, which is written again with theirs.
    pdf.bytes = pdf.bytes.substr (0, pdf.bytes.rfind ("xref\n"));
    const auto listed = PdfDocument::load (pdf.bytes);
    ASSERT_TRUE (listed.ok()) << listed.errorText();
    for (const auto& object : listed.get()->getObjects())
        pdf.offsets[object.ref.num] = static_cast<size_t> (object.offset);
    for (int k = 0; k < 70000; ++k)
    {
        const int num = 1000 + 2 * k;
        if (k % 7 == 0)
        {
            pdf.object (num, "<</Length " + std::to_string (num + 1) + " 0 R>>\nstream\n0 0 m 5 5 l S\nendstream");
            pdf.object (num + 1, "13");
        }
        else
            pdf.object (num, "<</Type /Annot /Subtype /Link /Rect [1 2 3 4] /A <</S /URI /URI (textedit:///score.ly:" + std::to_string (k) + ")>> >>");
    }
    pdf.object (900000, "(a note quoting 900001 0 obj (x) endobj here)");
    pdf.offsets[900001] = pdf.bytes.rfind ("900001 0 obj");
    pdf.finish();

    const auto one = PdfDocument::load (pdf.bytes, 1);
    const auto many = PdfDocument::load (pdf.bytes, 8);
    ASSERT_TRUE (one.ok()) << one.errorText();
    ASSERT_TRUE (many.ok()) << many.errorText();
    const auto& a = *one.get();
    const auto& b = *many.get();
    EXPECT_TRUE (a.getHasXref());
    EXPECT_EQ (b.getHasXref(), a.getHasXref());
    ASSERT_EQ (b.getObjects().size(), a.getObjects().size());
    EXPECT_GT (a.getObjects().size(), 70000u);
    for (size_t i = 0; i < a.getObjects().size(); ++i)
    {
        const auto& x = a.getObjects()[i];
        const auto& y = b.getObjects()[i];
        ASSERT_EQ (y.ref.num, x.ref.num);
        ASSERT_EQ (y.offset, x.offset);
        ASSERT_EQ (y.hasStream, x.hasStream) << "object " << x.ref.num;
        ASSERT_EQ (y.streamStart, x.streamStart) << "object " << x.ref.num;
        ASSERT_EQ (y.streamLength, x.streamLength) << "object " << x.ref.num;
        ASSERT_EQ (y.value().serialize(), x.value().serialize()) << "object " << x.ref.num;
    }
    EXPECT_EQ (a.getObject (900000)->value().serialize(), "(a note quoting 900001 0 obj (x) endobj here)");
    EXPECT_EQ (a.getObject (900001)->value().serialize(), "(x)");
    EXPECT_EQ (a.getObject (1000)->streamLength, 13u); // its Length, an object of its own

    const auto alone = roundWith (a, everyFeature(), 1, false);
    ASSERT_GT (alone.size(), pdf.bytes.size());
    EXPECT_TRUE (roundWith (b, everyFeature(), maxRoundingThreads, false) == alone);
}

TEST (RoundThreads, ARunThatStopsWithStreamsStillBeingCompressedEndsCleanly)
{
    // The writer runs out of object numbers at the fourth page, and a run is
    // cancelled before its fourth, while earlier pages' streams may still be
    // on the threads.
    TestPdf exhausted;
    TestPdf cancelled;
    for (auto* pdf : { &exhausted, &cancelled })
    {
        pdf->object (1, "<</Type /Catalog /Pages 2 0 R>>");
        pdf->object (2, "<</Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R 7 0 R] /Count 5>>");
        for (int k = 0; k < 5; ++k)
        {
            pdf->object (3 + k, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents " + std::to_string (8 + k) + " 0 R>>");
            pdf->stream (8 + k, "", "2 w 0 0 m 0 10 l S 1 w 5 5 m 50 50 l S");
        }
    }
    exhausted.finish();
    cancelled.finish();
    const auto size = exhausted.bytes.find ("/Size ");
    exhausted.bytes.replace (size, exhausted.bytes.find (' ', size + 6) - size, "/Size 2147483644");

    const auto full = PdfDocument::load (exhausted.bytes);
    ASSERT_TRUE (full.ok()) << full.errorText();
    const auto refused = roundPdf (*full.get(), {}, -1, nullptr, nullptr, {}, 3);
    ASSERT_FALSE (refused.ok());
    EXPECT_NE (refused.errorText().indexOf ("object numbers exhausted"), -1) << refused.errorText();

    const auto doc = PdfDocument::load (cancelled.bytes);
    ASSERT_TRUE (doc.ok());
    int polls = 0;
    const auto stopped = roundPdf (*doc.get(), {}, -1, nullptr, [&polls] { return ++polls == 4; }, {}, 3);
    ASSERT_TRUE (stopped.ok()) << stopped.errorText();
    EXPECT_TRUE (stopped.get().cancelled);
    EXPECT_TRUE (stopped.get().pdf.empty());
}

TEST (RoundThreads, NumbersAreWrittenInThePdfNumberFormAsBefore)
{
    const auto seed = std::random_device {}();
    SCOPED_TRACE ("seed " + std::to_string (seed));
    std::mt19937_64 random (seed);

    std::vector<double> values = { 0.0, -0.0, 0.00005, -0.00005, 0.000049999, 1.00005, -1.00005, 2.5, 1e9, -1e9, 999999999.99995,
                                   1e13, 1e15, 1e300, -1e300, 5e-324, std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() };
    // Every magnitude a content stream holds and past it, as raw doubles and
    // as the ten-thousandths and their halves that rounding meets.
    for (int i = 0; i < 200000; ++i)
    {
        const int exponent = std::uniform_int_distribution<int> (-8, 16) (random);
        const double magnitude = std::pow (10.0, exponent) * std::uniform_real_distribution<double> (0.0, 10.0) (random);
        const double value = (random() & 1) != 0 ? -magnitude : magnitude;
        values.push_back (value);
        values.push_back (std::floor (value * 10000.0) / 10000.0 + 0.00005);
        values.push_back (std::floor (value * 10000.0) / 10000.0);
    }

    int wrong = 0;
    for (const double value : values)
    {
        const auto expected = referenceNumber (value);
        std::string appended = "x";
        omv::pdf::appendNumber (appended, value);
        if (omv::pdf::formatNumber (value) != expected || appended != "x" + expected)
        {
            ADD_FAILURE() << "value " << std::hexfloat << value << ": " << omv::pdf::formatNumber (value) << " and " << appended.substr (1)
                          << ", expected " << expected;
            if (++wrong == 10)
                break;
        }
    }
}
