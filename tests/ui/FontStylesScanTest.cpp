// Text in the windows is set in the kit's named styles (ui/gfx/FontStyle.h),
// so that a face or a size is decided in one table: no window of ui/ or
// tools/ makes a font of its own or resizes one by hand. The few sources
// that may are listed by name, each with its reason.

#include "tests/support/SourceScan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace
{
struct Exception
{
    const char* file;
    const char* reason;
};

const Exception exceptions[] = {
    { "tools/omv/ui/Theme.cpp", "Omvelle's own named faces, the one place its views take their fonts from" },
    { "tools/kr/window/KrFonts.h", "Kelvra's script editor face, a monospace face the style table does not hold" },
    { "tools/brv/glyphs/BrvChordNameDrawer.cpp", "a chord name is drawn as glyphs sized against each other, its signs in the music face" },
    { "tools/syv/window/SignatureBuilder.cpp", "the clef, a glyph of the music face scaled to the staff" },
    { "tools/syv/glyphs/AccidentalImage.cpp", "an accidental, a glyph of the music face its properties name" },
};

// A font made by hand, and one resized by hand: withHeight or withPointHeight
// called on a font (a rectangle's withHeight is not one).
const qvtest::SourceScan fontsByHand {
    { "Font", "font" },
    std::regex (R"(\bjuce\s*::\s*Font\s*[({])"
                R"(|\b\w*[Ff]onts?\b\s*(::\s*\w+\s*)?(\([^;]*\))?\s*(\.|->)\s*with(Point)?Height\s*\()"),
    [] {
        std::set<std::string> allowed { "ui/gfx/" };
        for (const auto& e : exceptions)
            allowed.insert (e.file);
        return allowed;
    }(),
};

std::string sourceOf (const std::filesystem::path& file)
{
    std::ifstream in (file, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}

bool inWindows (const std::string& finding) { return finding.rfind ("ui/", 0) == 0 || finding.rfind ("tools/", 0) == 0; }
} // namespace

TEST (FontStyles, NoWindowMakesOrResizesAFontByHand)
{
    std::vector<std::string> found;
    for (const auto& f : fontsByHand.inProduct (QV_SOURCE_DIR))
        if (inWindows (f))
            found.push_back (f);
    EXPECT_TRUE (found.empty()) << "use gfx::getFont (style), getFont (style, points) or getFontOfHeight (style, height):\n"
                                << qvtest::joinFindings (found);

    // An exception that no longer makes a font of its own is no longer one.
    for (const auto& e : exceptions)
    {
        const auto file = std::filesystem::path (QV_SOURCE_DIR) / e.file;
        ASSERT_TRUE (std::filesystem::exists (file)) << e.file;
        EXPECT_FALSE (fontsByHand.inSource (e.file, sourceOf (file)).empty()) << e.file << " makes no font any more: take it off the list";
    }
}

TEST (FontStyles, TheScanTellsAFontByHandFromAStyleAndARectangle)
{
    struct Case
    {
        const char* line;
        bool byHand;
    };
    const Case cases[] = {
        { "g.setFont (juce::Font (14.0f));", true },
        { "label.setFont (juce::Font (16.0f, juce::Font::bold));", true },
        { "return juce::Font (\"Opus Std\", h, juce::Font::plain);", true },
        { "g.setFont (gfx::getFont (gfx::FontStyle::Caption).withHeight (18.0f));", true },
        { "const auto f = gfx::getFont (gfx::FontStyle::Display).withPointHeight (17.0f);", true },
        { "g.setFont (Fonts::getRoundsBlack().withHeight (22.0f));", true },
        { "font = font.withHeight (font.getHeight() * 0.75f);", true },
        { "auto f = g.getCurrentFont().withHeight (9.0f);", true },
        { "g.setFont (gfx::getFontOfHeight (gfx::FontStyle::Body, 14.0f));", false },
        { "gfx::setFont (g, gfx::FontStyle::Tiny);", false },
        { "const auto area = bounds.withHeight (20);", false },
        { "gfx::drawFittingText (g, text, area.withHeight (12.0f), font, 1);", false },
        { "juce::Font font = gfx::getFont (gfx::FontStyle::Body);", false },
        { "// juce::Font (12.0f) was used here", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (fontsByHand.inSource ("tools/x/View.cpp", c.line).size(), c.byHand ? 1u : 0u) << c.line;
}
