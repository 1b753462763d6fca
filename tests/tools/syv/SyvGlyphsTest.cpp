/*
 * Checks the size, format and placement of accidental images and the font name chosen for an
 * accidental, going from type to image to the top left corner that puts its anchor on a target
 * point.
 */
#include "tools/syv/glyphs/AccidentalImage.h"

#include <gtest/gtest.h>

using namespace syv;

// The music fonts are not on these machines: the system's fallback draws,
// so only the structure is checked, never the outlines.
TEST (SyvGlyphs, ImagesHaveTheAskedHeightAndStandOnTheirAnchors)
{
    struct Case
    {
        Accidental::Type type;
        const char* font;
        float anchorY;
    };
    const Case cases[] = {
        { Accidental::Flat, "Opus Std", 0.7f },
        { Accidental::Sharp, "Opus Std", 0.5f },
        { Accidental::QuarterFlat, "Opus Special Std", 0.7f },
        { Accidental::QuarterSharp, "Opus Special Std", 0.5f },
        { Accidental::Natural, "Opus Std", 0.5f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (Accidental::typeToString (c.type));
        const Accidental a (c.type);
        EXPECT_EQ (AccidentalImage::getFont (a, 20.0f).getTypefaceName(), c.font);

        const auto image = AccidentalImage::getImageWithHeight (a, 40.4f);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getHeight(), 40);
        EXPECT_GE (image.getWidth(), 1);
        EXPECT_EQ (image.getFormat(), juce::Image::ARGB);

        const auto topLeft = AccidentalImage::getImageTopLeftForTarget (a, { 100, 200 }, image);
        // The image is centred across the target, and anchorY is the share of its height above it:
        // at 40 pixels an anchor of 0.7 puts the top at 200 - 28 = 172, one of 0.5 at 180.
        EXPECT_EQ (topLeft.x, 100 - juce::roundToInt (image.getWidth() * 0.5f));
        EXPECT_EQ (topLeft.y, 200 - juce::roundToInt (40 * c.anchorY));
    }
}

TEST (SyvGlyphs, ATinyHeightStillGivesOnePixel)
{
    // A height of 0.2 would round to no pixels at all, so the result is held at one.
    const auto image = AccidentalImage::getImageWithHeight (Accidental (Accidental::Sharp), 0.2f);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getHeight(), 1);
}
