#include "tests/tools/zlt/ZltTestSupport.h"
#include "tools/zlt/ui/Constants.h"
#include "tools/zlt/ui/ZltMidiClipPreviewRenderer.h"

using zlttest::json;

namespace
{
const juce::Colour background { 0xff76a172 };

// An import clip of notes {tick, length, pitch}.
juce::var importClip (std::initializer_list<std::array<int, 3>> notes)
{
    juce::String list;
    for (const auto& [tick, length, pitch] : notes)
        list << (list.isEmpty() ? "" : ", ") << R"({"relativeTicks": )" << tick << R"(, "duration": )" << length << R"(, "pitch": )" << pitch << "}";
    return json (R"({"staffList": [{"relativeStaffIndex": 0, "noteList": [)" + list + "]}]}");
}

juce::Image render (const juce::var& clip, int width = 100, int height = 80)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    zlt::ZltMidiClipPreviewRenderer::renderToImage (clip, image, background);
    return image;
}

bool isNote (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y) == zlt::Constants::kDraggerNoteColor; }

// The rows (from the top, in pixels) in which column x shows a note.
std::vector<int> noteRows (const juce::Image& image, int x)
{
    std::vector<int> rows;
    for (int y = 0; y < image.getHeight(); ++y)
        if (isNote (image, x, y))
            rows.push_back (y);
    return rows;
}
} // namespace

TEST (ZltPreview, ThePitchRangeSpansAtLeastEightRowsAndStaysWithinMidi)
{
    // 80 px over 8 rows: 10 px a row; the row of pitch p is (high - p).
    const struct
    {
        std::initializer_list<std::array<int, 3>> notes;
        int pitch;
        int high;
    } cases[] = {
        { { { 0, 100, 60 } }, 60, 64 },                 // 57 to 64
        { { { 0, 50, 2 }, { 50, 50, 4 } }, 2, 7 },      // 0 to 7
        { { { 0, 100, 125 } }, 125, 127 },              // 120 to 127
        { { { 0, 100, 0 } }, 0, 7 },                    // 0 to 7
    };
    for (const auto& c : cases)
    {
        const auto image = render (importClip (c.notes));
        const auto rows = noteRows (image, 10);
        ASSERT_EQ (rows.size(), 10u) << c.pitch;
        EXPECT_EQ (rows.front(), (c.high - c.pitch) * 10) << c.pitch;
    }

    // A wide range: 61 rows from 40 to 100, the lowest note on the last row.
    const auto wide = render (importClip ({ { 0, 50, 40 }, { 50, 50, 100 } }), 100, 61);
    EXPECT_EQ (noteRows (wide, 10), std::vector<int> { 60 });
    EXPECT_EQ (noteRows (wide, 60), std::vector<int> { 0 });
}

TEST (ZltPreview, AnImportClipsTimeAxisEndsAtItsLastNoteAndEveryNoteIsAPixelWide)
{
    // Pitches 60 and 62 widen to rows 58 to 65, 10 px each.
    const auto image = render (importClip ({ { 0, 250, 60 }, { 750, 250, 62 } }));
    EXPECT_TRUE (isNote (image, 0, 55));
    EXPECT_TRUE (isNote (image, 24, 55));
    EXPECT_FALSE (isNote (image, 26, 55));
    EXPECT_TRUE (isNote (image, 99, 35)); // the last note reaches the right edge

    // A zero-length note of an export clip still shows one pixel.
    const auto clip = json (R"({"barList": [{"barNumber": 1, "meter": "4/4", "length": 1024}],
        "staffList": [{"staffBarList": [{"barNumber": 1, "potList": [
            {"position": 512, "duration": 0, "voice": 1, "noteList": [{"pitch": 60}]}], "commandList": []}]}]})");
    const auto thin = render (clip);
    int columns = 0;
    for (int x = 0; x < thin.getWidth(); ++x)
        columns += isNote (thin, x, 45) ? 1 : 0;
    EXPECT_EQ (columns, 1);
    EXPECT_TRUE (isNote (thin, 50, 45));
}

TEST (ZltPreview, AnExportClipKeepsItsEmptyBarsOnTheRight)
{
    // Two bars, the only note fills the first: the second stays empty.
    const auto clip = json (R"({"barList": [{"barNumber": 1, "meter": "4/4", "length": 1024}, {"barNumber": 2, "meter": "4/4", "length": 1024}],
        "staffList": [{"staffBarList": [{"barNumber": 1, "potList": [
            {"position": 0, "duration": 1024, "voice": 1, "noteList": [{"pitch": 60}]}], "commandList": []}]}]})");
    const auto image = render (clip);
    EXPECT_TRUE (isNote (image, 0, 45));
    EXPECT_TRUE (isNote (image, 49, 45));
    EXPECT_FALSE (isNote (image, 51, 45));
    EXPECT_EQ (image.getPixelAt (99, 45), background);
}

TEST (ZltPreview, NoNotesLeaveTheBackgroundAndAnEmptyImageIsLeftAlone)
{
    for (const auto& clip : { json (R"({"staffList": []})"), json (R"({"barList": [1], "staffList": []})"), json ("[1, 2]"), juce::var (7) })
    {
        const auto image = render (clip);
        EXPECT_EQ (image.getPixelAt (50, 40), background) << zlttest::line (clip);
        EXPECT_EQ (image.getPixelAt (0, 0), background) << zlttest::line (clip);
    }
    juce::Image none;
    zlt::ZltMidiClipPreviewRenderer::renderToImage (importClip ({ { 0, 10, 60 } }), none, background);
    EXPECT_FALSE (none.isValid());
}
