/*
 * Runs a PdfiumRenderer with its default backend on real PDF files and holds its answers against
 * command-line programs: page sizes against pdfinfo, ink against pdftoppm. qpdf makes the locked
 * file, so all three programs have to be installed. The fixture turns each asynchronous load or
 * render into a call that pumps messages until the callback has run, which lets the tests read
 * from top to bottom.
 */
#include "tests/support/RunProgram.h"
#include "tests/support/TestSupport.h"
#include "tools/omv/ui/PdfiumRenderer.h"

#include <gtest/gtest.h>

using omv::PageSize;
using omv::PdfiumRenderer;

namespace
{
juce::File fixture (const char* name) { return juce::File (QV_OMV_FIXTURES).getChildFile (name); }

PdfiumRenderer::Bytes bytesOf (const juce::File& f)
{
    juce::MemoryBlock block;
    f.loadFileAsData (block);
    // The size is passed along because a PDF is binary: without it the string would end at the
    // first zero byte.
    return std::make_shared<const std::string> (static_cast<const char*> (block.getData()), block.getSize());
}

juce::String run (const juce::StringArray& args)
{
    // Only the program's output is kept. Callers notice a failed run by its result, such as a
    // missing file or an invalid image.
    return qvtest::runProgram (args, 20000).out;
}

struct PopplerFixture : ::testing::Test
{
    PdfiumRenderer renderer;

    std::pair<std::vector<PageSize>, juce::String> load (PdfiumRenderer::Bytes pdf)
    {
        std::optional<std::pair<std::vector<PageSize>, juce::String>> result;
        renderer.loadDocument (pdf, [&] (std::vector<PageSize> p, juce::String e) { result.emplace (p, e); });
        // EXPECT rather than ASSERT, since a function that returns a value cannot use ASSERT. If
        // time runs out, the test is marked failed and the caller gets an empty pair.
        EXPECT_TRUE (qvtest::runUntil ([&] { return result.has_value(); }, 20000));
        return result.value_or (std::pair<std::vector<PageSize>, juce::String> {});
    }

    juce::Image render (PdfiumRenderer::Bytes pdf, int page, double scale, double x, double y, int w, int h)
    {
        juce::Image image;
        renderer.render (0, { pdf, page, scale, x, y, w, h }, [&] (juce::Image i, PdfiumRenderer::RenderRequest) { image = i; });
        // The callback is the only sign of success, so a render that gives no picture shows up
        // here as a timeout and an invalid image.
        EXPECT_TRUE (qvtest::runUntil ([&] { return image.isValid(); }, 20000));
        return image;
    }
};

bool hasInk (const juce::Image& image)
{
    // Ink is a single pixel darker than half brightness; light grey smoothing at the edges does
    // not count.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getBrightness() < 0.5f)
                return true;
    return false;
}
} // namespace

TEST_F (PopplerFixture, PageSizesAreThoseThatPdfinfoReports)
{
    for (auto name : { "waltz.pdf", "three-pages.pdf", "reel.pdf", "noteheads.pdf" })
    {
        const auto file = fixture (name);
        const auto [sizes, error] = load (bytesOf (file));
        EXPECT_EQ (error, "") << name;
        const auto info = juce::StringArray::fromLines (
            run ({ "pdfinfo", "-f", "1", "-l", juce::String ((int) sizes.size()), file.getFullPathName() }));
        std::vector<PageSize> expected;
        for (auto line : info)
            if (line.startsWith ("Page") && line.contains (" size:"))
            {
                // A line such as "Page 1 size: 612 x 792 pts" leaves the tokens 612, x, 792 and so
                // on, so the width is token 0 and the height token 2.
                auto tokens = juce::StringArray::fromTokens (line.fromFirstOccurrenceOf ("size:", false, false), " ", "");
                tokens.removeEmptyStrings();
                expected.push_back ({ tokens[0].getDoubleValue(), tokens[2].getDoubleValue() });
            }
        // Has to stop the test on a mismatch, because the loop below indexes both lists with one
        // counter.
        ASSERT_EQ (sizes.size(), expected.size()) << name;
        for (size_t i = 0; i < sizes.size(); ++i)
        {
            EXPECT_NEAR (sizes[i].width, expected[i].width, 0.5) << name << " page " << i;
            EXPECT_NEAR (sizes[i].height, expected[i].height, 0.5) << name << " page " << i;
        }
    }
}

TEST_F (PopplerFixture, LockedAndGarbageFilesGiveTheirTexts)
{
    qvtest::TempFolder temp;
    const auto locked = temp / "locked.pdf";
    // The two words are the user and the owner password, 256 is the key length, and the double
    // dash ends the encryption options.
    run ({ "qpdf", "--encrypt", "user-secret", "owner-secret", "256", "--", fixture ("waltz.pdf").getFullPathName(),
           locked.getFullPathName() });
    ASSERT_TRUE (locked.existsAsFile());
    EXPECT_EQ (load (bytesOf (locked)).second, "password protected");
    EXPECT_EQ (load (std::make_shared<const std::string> ("this is not a PDF at all")).second, "not a PDF or corrupted");
    // An empty string is still a document, so it gets the same text as garbage.
    EXPECT_EQ (load (std::make_shared<const std::string> ()).second, "not a PDF or corrupted");
}

TEST_F (PopplerFixture, ACroppedRenderHasInkWherePdftoppmHasInk)
{
    const auto file = fixture ("waltz.pdf");
    const auto pdf = bytesOf (file);
    ASSERT_EQ (load (pdf).second, "");
    qvtest::TempFolder temp;
    // Regions of a letter page at 72 pixels per point: the top margin, the
    // first system and the bottom margin, at two sizes.
    const std::tuple<int, int, int, int> regions[] = { { 0, 0, 612, 30 }, { 40, 60, 520, 200 }, { 300, 100, 80, 80 }, { 0, 770, 612, 22 } };
    int inked = 0;
    for (const auto& [x, y, w, h] : regions)
    {
        const auto image = render (pdf, 0, 1.0, x, y, w, h);
        ASSERT_EQ (image.getWidth(), w);
        ASSERT_EQ (image.getHeight(), h);
        const auto out = temp / "crop";
        // 72 dots per inch is one pixel per point, the same as scale 1.0 above, so the crop
        // numbers mean the same area in both programs. With -singlefile no page number is added
        // and the output is crop.png.
        run ({ "pdftoppm", "-r", "72", "-x", juce::String (x), "-y", juce::String (y), "-W", juce::String (w), "-H",
               juce::String (h), "-gray", "-singlefile", "-png", file.getFullPathName(), out.getFullPathName() });
        const auto reference = juce::ImageFileFormat::loadFrom (temp / "crop.png");
        ASSERT_TRUE (reference.isValid());
        // Only the presence of ink is compared, not the pixels, so differences in edge smoothing
        // do not matter.
        EXPECT_EQ (hasInk (image), hasInk (reference)) << x << "," << y << " " << w << "x" << h;
        inked += hasInk (reference) ? 1 : 0;
    }
    // Both kinds of region are there, or the comparison proves nothing.
    EXPECT_GT (inked, 0);
    EXPECT_LT (inked, 4);
}
