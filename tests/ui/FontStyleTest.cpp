#include "ui/gfx/Conversions.h"
#include "ui/gfx/FontStyle.h"
#include "ui/gfx/Fonts.h"

#include "tests/ui/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
juce::Font style (int number)
{
    return gfx::getFont (gfx::FontStyle { number });
}

// The stand-in families inside the embedded files.
constexpr const char* kTahoma = "DejaVu Sans";
constexpr const char* kHelvetica = "Liberation Sans";
constexpr const char* kConsolas = "Liberation Mono";
constexpr const char* kRounds = "Comfortaa";
constexpr const char* kPoppins = "Manrope";
} // namespace

TEST (FontStyle, EveryStyleResolvesToItsFaceWeightAndPointHeight)
{
    struct Case
    {
        int style;
        const char* family;
        bool bold;
        float points;
    };
    const Case cases[] = {
        { 0, kTahoma, false, 12 }, { 1, kTahoma, false, 10 }, { 2, kTahoma, false, 9 }, { 3, kTahoma, true, 12 },
        { 4, kTahoma, true, 14 }, { 5, kRounds, true, 32 }, { 6, kRounds, true, 28 }, { 7, kHelvetica, true, 14 },
        { 8, kHelvetica, false, 12 }, { 10, kHelvetica, false, 13 }, { 16, kHelvetica, true, 18 }, { 17, kHelvetica, true, 18 },
        { 18, kHelvetica, true, 7 }, { 19, kHelvetica, true, 33 }, { 20, kHelvetica, true, 25 }, { 21, kHelvetica, false, 16 },
        { 23, kConsolas, false, 13 }, { 24, kHelvetica, false, 12 }, { 26, kHelvetica, true, 10 }, { 27, kPoppins, true, 32 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.style);
        const auto font = style (c.style);
        EXPECT_EQ (font.getTypefaceName(), c.family);
        EXPECT_EQ (font.getTypefaceStyle().containsIgnoreCase ("Bold"), c.bold) << font.getTypefaceStyle();
        EXPECT_NEAR (font.getHeightInPoints(), c.points, 0.01f);
    }
}

TEST (FontStyle, NumbersOutsideTheTableGiveHelveticaNeueRegular12)
{
    for (int number : { 28, -1, 1000 })
    {
        SCOPED_TRACE (number);
        const auto font = style (number);
        EXPECT_EQ (font.getTypefaceName(), kHelvetica);
        EXPECT_FALSE (font.isBold());
        EXPECT_NEAR (font.getHeightInPoints(), 12.0f, 0.01f);
    }
}

TEST (FontStyle, PoppinsTitleIsKernedTighter)
{
    EXPECT_FLOAT_EQ (style (27).getExtraKerningFactor(), -0.04f);
    EXPECT_FLOAT_EQ (style (5).getExtraKerningFactor(), 0.0f);
}

TEST (FontStyle, EmbeddedFacesDrawGlyphsWithoutTheKitsLook)
{
    // A face that failed to load would draw nothing at all.
    for (int number : { 0, 3, 5, 8, 11, 23, 27 })
    {
        SCOPED_TRACE (number);
        const auto image = qvtest::paintToImage (120, 40, [number] (juce::Graphics& g) {
            g.setColour (juce::Colours::black);
            gfx::setFont (g, gfx::FontStyle { number });
            g.drawText ("Kit", 0, 0, 120, 40, juce::Justification::centred, false);
        });
        int inked = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                inked += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
        EXPECT_GT (inked, 20);
    }
}

TEST (FontStyle, DisplayTypefacesAreCreatedOnce)
{
    EXPECT_EQ (Fonts::getRoundsBlack().getTypefacePtr(), Fonts::getRoundsBlack().getTypefacePtr());
    EXPECT_EQ (Fonts::getPoppinsBold().getTypefacePtr(), Fonts::getPoppinsBold().getTypefacePtr());
    EXPECT_EQ (Fonts::findSubstitute ("Tahoma", "Bold"), Fonts::findSubstitute ("Tahoma", "Bold"));
    EXPECT_EQ (Fonts::findSubstitute ("Comic Sans", "Regular"), nullptr);
}

TEST (Conversions, NumbersAreReadLeniently)
{
    struct Case
    {
        const char* text;
        int asInt;
        float asFloat;
    };
    const Case cases[] = {
        { "  -42abc", -42, -42.0f },
        { "abc", 0, 0.0f },
        { "", 0, 0.0f },
        { "+7", 7, 7.0f },
        { "1.5e1", 1, 15.0f },
        { "  3.25 cm", 3, 3.25f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (gfx::stringToInt (c.text), c.asInt);
        EXPECT_FLOAT_EQ (gfx::stringToDouble (c.text), c.asFloat);
    }

    // Narrowed to single precision: the float nearest 0.1, not the double.
    EXPECT_EQ (gfx::stringToDouble ("0.1"), 0.1f);
}
