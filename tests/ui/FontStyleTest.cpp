/*
 * Checks the named font styles, the typeface lookup under them and the lenient number parsing of
 * the conversions. Styles are resolved through gfx::getFont and compared by their metrics and by
 * the pixels they paint, because a font object can look right and still draw nothing. Most tests
 * run without the kit's look; the one that compares whole images installs it first.
 */
#include "ui/gfx/Conversions.h"
#include "ui/gfx/FontStyle.h"
#include "ui/gfx/Fonts.h"

#include "tests/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using gfx::FontStyle;

juce::Font style (FontStyle s) { return gfx::getFont (s); }

// Every named style, Body (0) to Brand (27).
std::vector<FontStyle> namedStyles()
{
    std::vector<FontStyle> all;
    // The walk relies on the styles being numbered without gaps, and a style numbered after Brand
    // is not covered until this bound moves.
    for (int number = static_cast<int> (FontStyle::Body); number <= static_cast<int> (FontStyle::Brand); ++number)
        all.push_back (FontStyle { number });
    return all;
}

// The pixels a word paints in the font, black on nothing: a face that failed
// to load paints none, a heavier weight paints more.
int inkOf (const juce::Font& font)
{
    const auto image = qvtest::paintToImage (200, 60, [&] (juce::Graphics& g) {
        g.setColour (juce::Colours::black);
        g.setFont (font);
        g.drawText ("Kit", 0, 0, 200, 60, juce::Justification::centred, false);
    });
    // Only pixels more than half opaque count, so the faint antialiased fringe does not blur the
    // comparison of two weights.
    int inked = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            inked += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
    return inked;
}
} // namespace

// No ScopedKitLook is created here, so a style that needs the kit's look to find its face would
// fail.
TEST (FontStyle, EveryNamedStyleResolvesToAnEmbeddedFaceThatDrawsWithoutTheKitsLook)
{
    for (const auto s : namedStyles())
    {
        SCOPED_TRACE (static_cast<int> (s));
        const auto font = style (s);
        ASSERT_NE (font.getTypefacePtr(), nullptr);
        EXPECT_TRUE (font.getTypefaceName().isNotEmpty());
        EXPECT_GT (font.getHeightInPoints(), 0.0f);
        EXPECT_GT (inkOf (font), 20);
    }
}

TEST (FontStyle, BoldStylesAreHeavierThanTheirRegularTwinsOfTheSameFaceAndSize)
{
    struct Case
    {
        FontStyle regular, bold;
    };
    const Case cases[] = {
        { FontStyle::Body, FontStyle::BodyBold },
        { FontStyle::Plain, FontStyle::NoteName },
        { FontStyle::Prose, FontStyle::ProseBold },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (static_cast<int> (c.bold));
        const auto regular = style (c.regular), bold = style (c.bold);
        // Face and size have to match first; otherwise the larger ink count at the end could come
        // from a bigger font instead of a heavier one.
        EXPECT_EQ (regular.getTypefaceName(), bold.getTypefaceName());
        EXPECT_NEAR (regular.getHeightInPoints(), bold.getHeightInPoints(), 0.01f);
        EXPECT_FALSE (regular.getTypefaceStyle().containsIgnoreCase ("Bold"));
        EXPECT_TRUE (bold.getTypefaceStyle().containsIgnoreCase ("Bold"));
        EXPECT_GT (inkOf (bold), inkOf (regular));
    }
}

TEST (FontStyle, SmallerNamesAreSmallerAndTitlesLargerThanBodyText)
{
    // Only the order of the sizes is fixed, so the sizes themselves can change as long as Tiny <
    // Small < Body and the titles stay above Heading.
    EXPECT_LT (style (FontStyle::Tiny).getHeightInPoints(), style (FontStyle::Small).getHeightInPoints());
    EXPECT_LT (style (FontStyle::Small).getHeightInPoints(), style (FontStyle::Body).getHeightInPoints());
    EXPECT_LT (style (FontStyle::Display).getHeightInPoints(), style (FontStyle::DisplayLarge).getHeightInPoints());
    for (const auto title : { FontStyle::Display, FontStyle::WizardTitle, FontStyle::AlertTitle, FontStyle::Brand })
        EXPECT_GT (style (title).getHeightInPoints(), style (FontStyle::Heading).getHeightInPoints());
}

TEST (FontStyle, NumbersOutsideTheNamesGiveThePlainStyle)
{
    const auto plain = style (FontStyle::Plain);
    // 28 is the first number after Brand and -1 the last before Body, so both ends of the range
    // are tried, and 1000 is far outside.
    for (int number : { 28, -1, 1000 })
    {
        SCOPED_TRACE (number);
        const auto font = style (FontStyle { number });
        EXPECT_EQ (font.getTypefaceName(), plain.getTypefaceName());
        EXPECT_FALSE (font.isBold());
        EXPECT_NEAR (font.getHeightInPoints(), plain.getHeightInPoints(), 0.01f);
    }
}

TEST (FontStyle, TheBrandTitleAloneIsKernedTighter)
{
    for (const auto s : namedStyles())
    {
        SCOPED_TRACE (static_cast<int> (s));
        // The kerning factor is added between characters in proportion to the font height, so a
        // negative one draws them closer together.
        if (s == FontStyle::Brand)
            EXPECT_LT (style (s).getExtraKerningFactor(), 0.0f);
        else
            EXPECT_FLOAT_EQ (style (s).getExtraKerningFactor(), 0.0f);
    }
}

TEST (FontStyle, DisplayTypefacesAreCreatedOnce)
{
    // These compare pointers, not names: two calls have to return the same typeface object, so a
    // face rebuilt on each call would fail even if it drew the same.
    EXPECT_EQ (Fonts::getRoundsBlack().getTypefacePtr(), Fonts::getRoundsBlack().getTypefacePtr());
    EXPECT_EQ (Fonts::getPoppinsBold().getTypefacePtr(), Fonts::getPoppinsBold().getTypefacePtr());
    EXPECT_EQ (Fonts::findSubstitute ("Tahoma", "Bold"), Fonts::findSubstitute ("Tahoma", "Bold"));
    // An unknown face gives null instead of some default, so a caller has to check the result
    // before using it.
    EXPECT_EQ (Fonts::findSubstitute ("Comic Sans", "Regular"), nullptr);
}

// The windows that made their own fonts (a plain font of a height, the
// display face resized) now ask the named styles for them; the text must
// draw pixel for pixel as it did, under the kit's look as the kit runs.
TEST (FontStyle, ResizedStylesDrawExactlyAsTheFontsTheyReplaced)
{
    // The look comes before the table because a plain juce::Font finds its typeface through the
    // default look and feel. It has to stay in place until the last image is painted.
    qvtest::ScopedKitLook look;
    struct Case
    {
        const char* what;
        juce::Font before, after;
    };
    // Height and point size are different measures: getFontOfHeight pairs with withHeight, and
    // getFont with a second argument pairs with withPointHeight. Swapping them would change the
    // size and fail the height check.
    const Case cases[] = {
        { "plain 11", juce::Font (11.0f), gfx::getFontOfHeight (FontStyle::Body, 11.0f) },
        { "plain 15", juce::Font (15.0f), gfx::getFontOfHeight (FontStyle::Body, 15.0f) },
        { "bold 14", juce::Font (14.0f, juce::Font::bold), gfx::getFontOfHeight (FontStyle::BodyBold, 14.0f) },
        { "caption at 18", gfx::getFont (FontStyle::Caption).withHeight (18.0f), gfx::getFontOfHeight (FontStyle::Caption, 18.0f) },
        { "display face at 22", Fonts::getRoundsBlack().withHeight (22.0f), gfx::getFontOfHeight (FontStyle::Display, 22.0f) },
        { "display at 17 points", gfx::getFont (FontStyle::Display).withPointHeight (17.0f), gfx::getFont (FontStyle::Display, 17.0f) },
    };
    const auto paint = [] (const juce::Font& font)
    {
        return qvtest::paintToImage (240, 60, [&] (juce::Graphics& g) {
            g.setColour (juce::Colours::black);
            g.setFont (font);
            g.drawText ("Kit 0123 Wg", 0, 0, 240, 60, juce::Justification::centredLeft, false);
        });
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_FLOAT_EQ (c.after.getHeight(), c.before.getHeight());
        const auto before = paint (c.before);
        const auto after = paint (c.after);
        int differing = 0, inked = 0;
        for (int y = 0; y < before.getHeight(); ++y)
            for (int x = 0; x < before.getWidth(); ++x)
            {
                differing += before.getPixelAt (x, y) != after.getPixelAt (x, y) ? 1 : 0;
                inked += before.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
            }
        // Two blank images would also differ in no pixel, so the old font must be seen to paint
        // something before the zero below means anything.
        EXPECT_GT (inked, 20);
        EXPECT_EQ (differing, 0);
    }
}

TEST (Conversions, NumbersAreReadLeniently)
{
    struct Case
    {
        const char* text;
        int asInt;
        float asFloat;
    };
    // Leading spaces are skipped and reading stops at the first character that does not fit. In
    // "1.5e1" the integer reader stops at the point and gives 1, while the float reader takes the
    // exponent too and gives 15. Text without a leading number gives 0, not an error.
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
