#include "music/MusicSymbols.h"
#include "resources/EmbeddedResources.h"
#include "ui/gfx/Fonts.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// The family a stand-in file's name says it holds: "LiberationSans-Bold.ttf"
// holds Liberation Sans, "FreeSerif.otf" FreeSerif.
juce::String familyInFileName (const juce::String& file)
{
    return file.upToFirstOccurrenceOf ("-", false, false).upToLastOccurrenceOf (".", false, false);
}

// How many pixels the text inks when drawn with the typeface.
int inkOf (juce::Typeface::Ptr typeface, const juce::String& text)
{
    juce::Image image (juce::Image::ARGB, 160, 60, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::black);
    g.setFont (juce::Font (typeface).withHeight (36.0f));
    g.drawText (text, image.getBounds(), juce::Justification::centred, false);
    int inked = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            inked += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
    return inked;
}
} // namespace

// The open faces once sat in files named after the faces they replaced
// (Tahoma.ttf held DejaVu Sans); each is now stored under its own name.
TEST (FontStandIns, EveryFaceTheKitAsksForResolvesToAFileOfThatRealFace)
{
    const char* asked[] = { "Tahoma", "Helvetica Neue", "Consolas", "Courier New", "Rounds Black", "Poppins", "Opus Std", "Opus Special Std" };
    std::set<juce::String> facesInTable;
    for (const auto& row : Fonts::standIns())
        facesInTable.insert (row.face);
    for (const auto* face : asked)
        EXPECT_EQ (facesInTable.count (face), 1u) << face << " has no stand-in";

    for (const auto& row : Fonts::standIns())
    {
        const juce::String file (row.file);
        SCOPED_TRACE (juce::String (row.face) + (row.bold ? " bold" : "") + " -> " + file);
        EXPECT_FALSE (resources::load ("fonts/" + file.toStdString()).empty());

        const auto typeface = Fonts::findSubstitute (row.face, row.bold ? "Bold" : "Regular");
        ASSERT_NE (typeface, nullptr);
        // The file is named as the face it holds, not as the face it replaces.
        EXPECT_EQ (typeface->getName().removeCharacters (" "), familyInFileName (file));
        EXPECT_FALSE (file.removeCharacters (" ").containsIgnoreCase (juce::String (row.face).removeCharacters (" ")));
        EXPECT_EQ (typeface->getStyle().containsIgnoreCase ("Bold"), row.bold && ! file.startsWith ("FreeSerif"));
        EXPECT_GT (inkOf (typeface, "Ag"), 50);
    }
}

TEST (FontStandIns, EveryEmbeddedFontIsInTheTableWithItsLicence)
{
    std::set<juce::String> files;
    for (const auto& row : Fonts::standIns())
        files.insert (row.file);
    int licences = 0;
    for (const auto& name : resources::list ("fonts/"))
    {
        const auto file = juce::String (name).fromFirstOccurrenceOf ("fonts/", false, false);
        if (file.startsWith ("LICENSE-"))
            ++licences;
        else
            EXPECT_EQ (files.count (file), 1u) << file << " is embedded but stands in for nothing";
    }
    // DejaVu, Liberation, Comfortaa, Manrope, FreeFont.
    EXPECT_EQ (licences, 5);
}

TEST (FontStandIns, TheMusicFaceDrawsClefsAndAccidentals)
{
    const auto music = Fonts::findSubstitute ("Opus Std", "Regular");
    ASSERT_NE (music, nullptr);
    EXPECT_EQ (Fonts::findSubstitute ("Opus Special Std", "Regular"), music);
    struct Case
    {
        const char* face;
        juce::String character;
    };
    const Case cases[] = { { "Opus Std", "&" }, { "Opus Std", "b" }, { "Opus Std", "#" }, { "Opus Std", "n" },
                           { "Opus Special Std", "B" }, { "Opus Special Std", juce::String::charToString (0xb5) } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.face) + " " + c.character);
        const auto symbol = music::toMusicSymbols (c.face, c.character);
        EXPECT_GE ((int) symbol[0], 0x2600); // a musical symbol, not the letter
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        music->getGlyphPositions (symbol, glyphs, offsets);
        ASSERT_EQ (glyphs.size(), 1);
        EXPECT_GT (glyphs[0], 0); // glyph 0 is the face's "missing" box
        EXPECT_GT (inkOf (music, symbol), 30);
    }
    // A text face's characters are left alone.
    EXPECT_EQ (music::toMusicSymbols ("Tahoma", "&b#"), "&b#");
    EXPECT_EQ (music::toMusicSymbols ("Opus Std", "x&"), juce::String ("x") + juce::String::charToString (0x1d11e));
}
