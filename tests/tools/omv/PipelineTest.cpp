#include "tools/omv/pipeline/Pipeline.h"

#include "tests/tools/omv/TestPdf.h"

#include <gtest/gtest.h>

using omv::pipeline::Pipeline;
using omvtest::TestPdf;

namespace
{
struct Folder
{
    juce::TemporaryFile temp;
    juce::File dir = temp.getFile();
    Folder() { dir.createDirectory(); }
    ~Folder() { dir.deleteRecursively(); }

    juce::File put (const juce::String& name, const std::string& bytes) const
    {
        auto f = dir.getChildFile (name);
        f.replaceWithData (bytes.data(), bytes.size());
        return f;
    }
};

std::string page (const std::string& contents) { return "<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents " + contents + ">>"; }

/** Five pages, of which the last three cannot be rounded, each for its own
    reason. */
std::string threeBrokenPages()
{
    TestPdf pdf;
    pdf.object (1, "<</Type /Catalog /Pages 2 0 R>>");
    pdf.object (2, "<</Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R 7 0 R] /Count 5>>");
    pdf.object (3, page ("8 0 R"));
    pdf.object (4, page ("8 0 R"));
    pdf.object (5, page ("<</Length 0>>"));
    pdf.object (6, page ("9 0 R"));
    pdf.object (7, page ("10 0 R"));
    pdf.stream (8, "", "2 w 0 0 m 0 10 l S");
    pdf.stream (9, " /Filter /LZWDecode", "x");
    pdf.stream (10, " /Filter /FlateDecode", "not flate");
    pdf.finish();
    return pdf.bytes;
}

/** One page whose trailer claims every object number: the writer has none
    left for the rounded page. */
std::string noObjectNumbersLeft()
{
    TestPdf pdf;
    pdf.onePage().stream (4, "", "2 w 0 0 m 0 10 l S");
    pdf.finish();
    auto bytes = pdf.bytes;
    const auto at = bytes.find ("/Size ");
    return bytes.replace (at, bytes.find (' ', at + 6) - at, "/Size 2147483647");
}
} // namespace

// Each way a file is refused before rounding, as the view shows it: the
// messages as they are, and a placed fault with its place.
TEST (OmvPipeline, OpeningRefusalsSayWhyAndWhere)
{
    Folder folder;
    TestPdf encrypted;
    encrypted.onePage().stream (4, "", "");
    encrypted.finish();
    auto bytes = encrypted.bytes;
    bytes.replace (bytes.find ("/Root 1 0 R"), 11, "/Root 1 0 R /Encrypt null");
    TestPdf noPages;
    noPages.object (1, "<</Type /Catalog /Pages 2 0 R>>").object (2, "<</Type /Pages /Kids [] /Count 0>>");
    noPages.finish();

    struct Case
    {
        juce::File file;
        juce::String text;
    };
    const Case cases[] = {
        { folder.dir.getChildFile ("missing.pdf"), "Could not read missing.pdf." },
        { folder.put ("garbage.pdf", "garbage"), "Could not open garbage.pdf: This file is not a PDF: it has no \"%PDF-\" header and no objects." },
        { folder.put ("locked.pdf", bytes), "Could not open locked.pdf: trailer: Encrypted PDFs are not supported." },
        { folder.put ("empty.pdf", noPages.bytes),
          "Could not open empty.pdf: byte " + juce::String ((int) noPages.offsets.at (2)) + ": object 2 0: No pages found in this PDF." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        const auto opened = Pipeline::open (c.file);
        ASSERT_FALSE (opened.ok());
        EXPECT_EQ (opened.errorText(), c.text);
    }
    EXPECT_EQ (Pipeline::check (folder.dir.getChildFile ("score.txt")).errorText(), "Please choose a PDF file.");
    EXPECT_TRUE (Pipeline::check (folder.dir.getChildFile ("score.PDF")).ok());
}

// A broken score opens, and its round says every page it left as it was,
// one message each, not only the first.
TEST (OmvPipeline, ABrokenScoreGivesEveryMessage)
{
    Folder folder;
    const auto opened = Pipeline::open (folder.put ("broken.pdf", threeBrokenPages()));
    ASSERT_TRUE (opened.ok()) << opened.errorText();
    const auto rounded = Pipeline::round (*opened.get(), {}, -1, nullptr, nullptr);
    ASSERT_TRUE (rounded.ok()) << rounded.errorText();
    EXPECT_EQ (rounded.errorText(), "Page 3: left unchanged (unsupported stream object)\n"
                                    "Page 4: left unchanged (unsupported filter /LZWDecode)\n"
                                    "Page 5: left unchanged (corrupt Flate data)");

    // Written, the notes come with the file for the view to keep in sight.
    const auto target = folder.dir.getChildFile ("broken - Rounded.pdf");
    const auto written = Pipeline::write (target, rounded->pdf, rounded.getDiagnostics());
    ASSERT_TRUE (written.ok());
    EXPECT_EQ (written.errorText(), rounded.errorText());
    EXPECT_EQ (target.getSize(), (juce::int64) rounded->pdf.size());
}

// The writer's failures reach the pipeline's caller as outcomes: a
// document the writer cannot extend, and a target that cannot be written.
// Neither throws, and a failed write leaves the old file.
TEST (OmvPipeline, WriterFailuresAreOutcomesNotExceptions)
{
    Folder folder;
    const auto opened = Pipeline::open (folder.put ("full.pdf", noObjectNumbersLeft()));
    ASSERT_TRUE (opened.ok()) << opened.errorText();
    std::optional<lang::Outcome<omv::rounding::RoundResult>> rounded;
    EXPECT_NO_THROW (rounded.emplace (Pipeline::round (*opened.get(), {}, -1, nullptr, nullptr)));
    ASSERT_TRUE (rounded.has_value());
    ASSERT_FALSE (rounded->ok());
    EXPECT_EQ (rounded->errorText(), "Rounding failed: object numbers exhausted");

    const auto folderInTheWay = folder.dir.getChildFile ("taken.pdf");
    folderInTheWay.createDirectory();
    const auto notAFolder = folder.put ("plain", "x").getChildFile ("out.pdf");
    for (const auto& target : { folderInTheWay, notAFolder })
    {
        SCOPED_TRACE (target.getFullPathName());
        const auto written = Pipeline::write (target, "%PDF-1.4\n");
        ASSERT_FALSE (written.ok());
        // The system's reason follows the path.
        EXPECT_TRUE (written.errorText().startsWith ("Could not write " + target.getFullPathName() + ": ")) << written.errorText();
        EXPECT_GT (written.errorText().length(), ("Could not write " + target.getFullPathName() + ": .").length()) << written.errorText();
    }
    EXPECT_TRUE (folderInTheWay.isDirectory());
}
