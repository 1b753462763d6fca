// One page among thousands whose object stands in the file but does not
// read refused the whole file: a musician wants the rest of the score
// rounded. The page is left as it stands in the file, with a note naming
// it, and every other page is rounded and keeps its number. And an export
// name's dots were taken for an extension: "Symphony No. 5" was saved as
// "Symphony No.pdf".

#include "tools/omv/pipeline/Pipeline.h"
#include "tools/omv/pipeline/Session.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using omv::pipeline::Pipeline;

namespace
{
std::string objectText (int num, const std::string& body) { return std::to_string (num) + " 0 obj\n" + body + "\nendobj\n"; }

// A score of `pages` pages drawn with thick lines and no table, as a
// damaged file is met; page `broken` (from 1) stands in the file but does
// not read.
std::string scoreWithABrokenPage (int pages, int broken)
{
    std::string kids;
    for (int k = 0; k < pages; ++k)
        kids += std::to_string (10 + 2 * k) + " 0 R ";
    std::string pdf = "%PDF-1.4\n" + objectText (1, "<</Type /Catalog /Pages 2 0 R>>")
                      + objectText (2, "<</Type /Pages /Kids [" + kids + "] /Count " + std::to_string (pages) + ">>");
    for (int k = 0; k < pages; ++k)
    {
        const auto contents = std::to_string (11 + 2 * k) + " 0 R";
        pdf += objectText (10 + 2 * k, k + 1 == broken ? "<</Type /Page /MediaBox [0 0 100 100] /Contents " + contents + " /Rotate )>>"
                                                       : "<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents " + contents + ">>");
        const std::string data = "4 w 10 10 m 90 10 l 90 90 l S";
        pdf += objectText (11 + 2 * k, "<</Length " + std::to_string (data.size()) + ">>\nstream\n" + data + "\nendstream");
    }
    return pdf + "trailer\n<</Root 1 0 R>>\n%%EOF\n";
}
} // namespace

TEST (OmvUnreadablePage, IsLeftAsItStandsWithANoteAndTheRestOfTheScoreIsRounded)
{
    qvtest::TempFolder folder;
    const int pages = 40, broken = 17;
    const auto source = folder / "Score.pdf";
    const auto bytes = scoreWithABrokenPage (pages, broken);
    ASSERT_TRUE (source.replaceWithData (bytes.data(), bytes.size()));

    const auto opened = Pipeline::open (source);
    ASSERT_TRUE (opened.ok()) << opened.errorText();
    const auto& doc = *opened.get();
    ASSERT_EQ ((int) doc.getPages().size(), pages);

    const auto rounded = Pipeline::round (doc, {}, -1, nullptr, nullptr);
    ASSERT_TRUE (rounded.ok()) << rounded.errorText();
    const auto notes = rounded.getDiagnostics();
    ASSERT_FALSE (notes.empty());
    EXPECT_EQ (notes.front().toString(), "Page 17 of this PDF could not be read; it is left as it stands in the file.");
    for (const auto& note : notes)
        EXPECT_FALSE (note.toString().startsWith ("page ") && ! note.toString().startsWith ("page 17")) << note.toString();

    // Written, the copy opens again with every page in its place, each
    // rounded page drawn anew and the broken one as it was.
    const auto target = folder / "Score - Rounded.pdf";
    ASSERT_TRUE (Pipeline::write (target, rounded->pdf).ok());
    const auto again = Pipeline::open (target);
    ASSERT_TRUE (again.ok()) << again.errorText();
    ASSERT_EQ ((int) again.get()->getPages().size(), pages);
    ASSERT_EQ (again.get()->getUnreadablePages().size(), 1u);
    EXPECT_EQ (again.get()->getUnreadablePages().front().page, broken);
    int redrawn = 0;
    for (int k = 0; k < pages; ++k)
    {
        const auto* contents = again.get()->getPages()[(size_t) k].dict->get ("Contents");
        redrawn += contents != nullptr && contents->ref.num != 11 + 2 * k;
    }
    EXPECT_EQ (redrawn, pages - 1);
    EXPECT_EQ (again.get()->getPages()[(size_t) broken - 1].dict->get ("Contents"), nullptr);

    // The preview of the broken page says so too, and rounds nothing.
    const auto shown = Pipeline::round (doc, {}, broken - 1, nullptr, nullptr);
    ASSERT_TRUE (shown.ok()) << shown.errorText();
    ASSERT_FALSE (shown.getDiagnostics().empty());
    EXPECT_EQ (shown.getDiagnostics().front().toString(), "Page 17 of this PDF could not be read; it is left as it stands in the file.");
}

// "Air - J.S.Bach" was saved as "Air - J.S.pdf", "Symphony No.5a" as
// "Symphony No.pdf" and "Vol.II" as "Vol.pdf": what followed the last dot
// was taken for an extension and replaced. Now nothing typed is dropped,
// and a name that would be hidden or is empty is refused with a sentence.
TEST (OmvExportName, ASaveNameEndsInPdfAndKeepsEverythingTyped)
{
    struct Case
    {
        const char* chosen;
        const char* written; // nullptr: refused
        const char* says = "";
    };
    const Case cases[] = {
        { "/s/Air - J.S.Bach", "/s/Air - J.S.Bach.pdf" },
        { "/s/Symphony No.5a", "/s/Symphony No.5a.pdf" },
        { "/s/Vol.II", "/s/Vol.II.pdf" },
        { "/s/Symphony No. 5", "/s/Symphony No. 5.pdf" },
        { "/s/Sonata Op. 27.2", "/s/Sonata Op. 27.2.pdf" },
        { "/s/Mozart K.545", "/s/Mozart K.545.pdf" },
        { "/s/Quartet.final", "/s/Quartet.final.pdf" },
        { "/s/name", "/s/name.pdf" },
        { "/s/name.txt", "/s/name.txt.pdf" },
        { "/s/Take.mscz", "/s/Take.mscz.pdf" },
        { "/s/score.", "/s/score..pdf" },
        { "/s/name.PDF", "/s/name.PDF" },
        { "/s/name.Pdf", "/s/name.Pdf" },
        { "/s/a.b.pdf", "/s/a.b.pdf" },
        { "/s/...", nullptr, "The rounded PDF cannot be named \"....pdf\": a name that begins with a dot is hidden." },
        { "/s/.hidden", nullptr, "The rounded PDF cannot be named \".hidden.pdf\"" },
        { "/s/.pdf", nullptr, "The rounded PDF needs a name" },
        { "/s/   .pdf", nullptr, "The rounded PDF needs a name" },
        { "", nullptr, "The rounded PDF needs a name" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen);
        const auto named = omv::pipeline::Session::withPdfExtension (c.chosen);
        ASSERT_EQ (named.ok(), c.written != nullptr) << named.errorText();
        if (c.written != nullptr)
            EXPECT_EQ (named.get(), c.written);
        else
            EXPECT_TRUE (named.errorText().startsWith (c.says)) << named.errorText();
    }
}
