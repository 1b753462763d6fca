/*
 * Checks three kinds of value that are read from text: leading integers, enums with names, and
 * note lengths with tuplets. The integer tests run one table of texts through several readings
 * that differ in the signs they take and in what they do out of range. The enum and note length
 * tests also write values back to text, and feed in values that no text gives, to pin down the
 * fallbacks.
 */
#include "engine/values/LeadingInt.h"
#include "engine/values/NamedEnum.h"
#include "engine/values/QuantizeValue.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
constexpr int intMax = std::numeric_limits<int>::max();
constexpr int intMin = std::numeric_limits<int>::min();

TEST (LeadingInt, EveryReadingOfOneGrammar)
{
    using values::LeadingSign;
    constexpr juce::int64 int64Min = std::numeric_limits<juce::int64>::min();

    struct Case
    {
        const char* text;
        int lenient;         // either sign, saturating
        int score;           // "-" alone, saturating
        int count;           // no sign, held at 1000
        juce::int64 wrapping; // "-" alone, modulo 2^64
    };
    // Reading skips leading white space, takes at most one sign and stops at the first character
    // that is no digit. Where the int readings saturate, the last column wraps: 2^63 becomes the
    // lowest 64-bit value, and 2^64 + 1 becomes 1. The count reads no sign, so "-12" gives 0, and
    // 5000 is held at 1000.
    const Case cases[] = {
        { "", 0, 0, 0, 0 },
        { "abc", 0, 0, 0, 0 },
        { "42", 42, 42, 42, 42 },
        { " \t\r\n7x", 7, 7, 7, 7 },
        { "0012", 12, 12, 12, 12 },
        { "-12", -12, -12, 0, -12 },
        { "+3", 3, 0, 0, 0 },
        { "- 3", 0, 0, 0, 0 },
        { "--3", 0, 0, 0, 0 },
        { "5000", 5000, 5000, 1000, 5000 },
        { "2147483647", intMax, intMax, 1000, 2147483647 },
        { "-2147483648", intMin, intMin, 0, -2147483648LL },
        { "2147483648", intMax, intMax, 1000, 2147483648LL },
        { "-2147483649", intMin, intMin, 0, -2147483649LL },
        { "9223372036854775808", intMax, intMax, 1000, int64Min },
        { "18446744073709551617", intMax, intMax, 1000, 1 },
        { "-18446744073709551617", intMin, intMin, 0, -1 },
        { "99999999999999999999999", intMax, intMax, 1000, 200376420520689663LL },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (values::readLeadingInt (c.text, LeadingSign::plusOrMinus), c.lenient);
        EXPECT_EQ (values::readLeadingInt (c.text, LeadingSign::minusOnly), c.score);
        EXPECT_EQ (values::readLeadingCount (c.text, 1000), c.count);
        EXPECT_EQ (values::readWrappingInt64 (c.text), c.wrapping);
    }
}

TEST (LeadingInt, InRangeRefusesWhatTheOthersSaturate)
{
    using values::LeadingSign;
    EXPECT_EQ (values::readLeadingIntInRange ("2147483647", LeadingSign::plusOrMinus), intMax);
    EXPECT_EQ (values::readLeadingIntInRange ("-2147483648", LeadingSign::plusOrMinus), intMin);
    EXPECT_EQ (values::readLeadingIntInRange ("2147483648", LeadingSign::plusOrMinus), std::nullopt);
    EXPECT_EQ (values::readLeadingIntInRange ("-2147483649", LeadingSign::minusOnly), std::nullopt);
    EXPECT_EQ (values::readLeadingIntInRange ("99999999999999999999999", LeadingSign::none), std::nullopt);
    EXPECT_EQ (values::readLeadingIntInRange ("x", LeadingSign::plusOrMinus), 0);
    // With no sign allowed, reading stops at the "-" before any digit, which gives 0 and not
    // nullopt.
    EXPECT_EQ (values::readLeadingIntInRange ("-5", LeadingSign::none), 0);
}

// The traits that NamedEnum and EnumText work from. The names have to stand in the order of the
// values, starting at 0, since the two lists are matched by position.
struct ColourNames
{
    enum Value : int
    {
        Red = 0,
        Green = 1,
        Blue = 2
    };
    static constexpr const char* names[] = { "Red", "Green", "Blue" };
    static constexpr Value fallback = Green;
};

// Inherits the names and the fallback and adds two switches. ColourNames leaves both out, so a
// traits type need not declare them.
struct LooseColourNames : ColourNames
{
    static constexpr bool ignoreCase = true;
    static constexpr bool unknownWritesEmpty = true;
};

TEST (NamedEnum, ReadsWritesAndFallsBack)
{
    using Colour = values::NamedEnum<ColourNames>;
    using LooseColour = values::NamedEnum<LooseColourNames>;

    struct Case
    {
        const char* text;
        ColourNames::Value exact;
        ColourNames::Value loose;
    };
    // Unknown text reads as Green, the fallback. Ignoring case rescues "red" and "BLUE" in the
    // loose reading, but neither reading trims, so " Red" is unknown to both.
    const Case cases[] = {
        { "Red", ColourNames::Red, ColourNames::Red },
        { "Blue", ColourNames::Blue, ColourNames::Blue },
        { "Green", ColourNames::Green, ColourNames::Green },
        { "red", ColourNames::Green, ColourNames::Red },
        { "BLUE", ColourNames::Green, ColourNames::Blue },
        { "", ColourNames::Green, ColourNames::Green },
        { " Red", ColourNames::Green, ColourNames::Green },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (Colour::fromString (c.text), c.exact);
        EXPECT_EQ (LooseColour::fromString (c.text), c.loose);
    }

    for (auto v : { ColourNames::Red, ColourNames::Green, ColourNames::Blue })
    {
        EXPECT_EQ (Colour::fromString (Colour (v).toString()), v);
        EXPECT_EQ (values::EnumText<ColourNames>::fromString (values::EnumText<ColourNames>::toString (v)), v);
    }

    // A value outside the list writes the fallback's name, or nothing.
    const auto outside = static_cast<ColourNames::Value> (7);
    // The enum has int as its fixed underlying type, so 7 and -1 are legal values of it although
    // no name belongs to them. Neither may be used as an index into the names.
    EXPECT_EQ (Colour (outside).toString(), "Green");
    EXPECT_EQ (LooseColour (outside).toString(), "");
    EXPECT_EQ (values::EnumText<ColourNames>::toString (static_cast<ColourNames::Value> (-1)), "Green");
}

// The texts on which both tuplet readings agree, run once for each of them by the test below.
template <typename Quantize>
void expectCommonTexts()
{
    using Resolution = typename Quantize::Resolution;

    struct Case
    {
        const char* text;
        Resolution resolution;
        int n, m;
        const char* printed;
        int ticks;
    };
    // Ticks are the plain length times m over n, with the fraction dropped: an eighth is 128, and
    // 128 * 2 / 3 gives 85. A tuplet that is malformed or has a zero or a negative part counts as
    // 1:1, and equal parts such as 2:2 are kept but not printed. An unknown resolution becomes a
    // sixteenth while its tuplet still applies, so "@3:2" gives 64 * 2 / 3 = 42.
    const Case cases[] = {
        { "Whole", Resolution::Whole, 1, 1, "Whole", 1024 },
        { "SixtyFourth", Resolution::SixtyFourth, 1, 1, "SixtyFourth", 16 },
        { "Eighth@3:2", Resolution::Eighth, 3, 2, "Eighth@3:2", 85 },
        { "Half@3:2", Resolution::Half, 3, 2, "Half@3:2", 341 },
        { "Sixteenth@9:8", Resolution::Sixteenth, 9, 8, "Sixteenth@9:8", 56 },
        { "Eighth@2:2", Resolution::Eighth, 2, 2, "Eighth", 128 },
        { "Eighth@-3:2", Resolution::Eighth, 1, 1, "Eighth", 128 },
        { "Quarter@3", Resolution::Quarter, 1, 1, "Quarter", 256 },
        { "Quarter@0:2", Resolution::Quarter, 1, 1, "Quarter", 256 },
        { "eighth", Resolution::Sixteenth, 1, 1, "Sixteenth", 64 },
        { "", Resolution::Sixteenth, 1, 1, "Sixteenth", 64 },
        { "@3:2", Resolution::Sixteenth, 3, 2, "Sixteenth@3:2", 42 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto q = Quantize::fromString (c.text);
        EXPECT_EQ (q.resolution, c.resolution);
        EXPECT_EQ (q.tuplet.n, c.n);
        EXPECT_EQ (q.tuplet.m, c.m);
        EXPECT_EQ (q.toString(), c.printed);
        EXPECT_EQ (q.toTicks(), c.ticks);
        // Printed text has to read back to itself, even where the text first given was tidied up.
        EXPECT_EQ (Quantize::fromString (q.toString()).toString(), q.toString());
    }

    // The cast values 3 and 0 both come out as a sixteenth, once in the text and once in the 64
    // ticks.
    EXPECT_EQ (Quantize (static_cast<Resolution> (3)).toString(), "Sixteenth");
    EXPECT_EQ (Quantize (static_cast<Resolution> (0)).toTicks(), 64);
    // 5:4 has a name for display; a ratio without one is shown as its numbers.
    EXPECT_EQ (Quantize::Tuplet::fromString ("5:4").toDisplayName(), "Quintuplet");
    EXPECT_EQ (Quantize::Tuplet::fromString ("3:4").toDisplayName(), "3:4");
}

TEST (QuantizeValue, BothReadingsShareTheTextForms)
{
    {
        SCOPED_TRACE ("score");
        expectCommonTexts<values::QuantizeValue<values::TupletReading::score>>();
    }
    {
        SCOPED_TRACE ("lenient");
        expectCommonTexts<values::QuantizeValue<values::TupletReading::lenient>>();
    }
}

TEST (QuantizeValue, TheReadingsDifferInSignsAndInTupletsOfNoPlayedNotes)
{
    using Score = values::QuantizeValue<values::TupletReading::score>;
    using Lenient = values::QuantizeValue<values::TupletReading::lenient>;

    // A "+" starts no number in a score text, so the tuplet is none.
    EXPECT_EQ (Score::fromString ("Eighth@+3:2").toString(), "Eighth");
    // The lenient reading takes the "+" and the space before the 2, and prints neither.
    EXPECT_EQ (Lenient::fromString ("Eighth@+3: 2").toString(), "Eighth@3:2");

    // Ratios that no text gives, built in code.
    EXPECT_EQ (Score (Score::Resolution::Quarter, { 0, 2 }).toTicks(), 256);
    // The score reading ignores a ratio whose first part is not positive and keeps the plain 256
    // ticks. The lenient one calculates with it: 256 * 2 / -2 is -256, and a zero gives 0 instead
    // of a division by zero.
    EXPECT_EQ (Lenient (Lenient::Resolution::Quarter, { 0, 2 }).toTicks(), 0);
    EXPECT_EQ (Score (Score::Resolution::Quarter, { -2, 2 }).toTicks(), 256);
    EXPECT_EQ (Lenient (Lenient::Resolution::Quarter, { -2, 2 }).toTicks(), -256);
    // 1024 times the largest int does not fit an int, so both readings stop at the largest int.
    EXPECT_EQ (Score (Score::Resolution::Whole, { 1, intMax }).toTicks(), intMax);
    EXPECT_EQ (Lenient (Lenient::Resolution::Whole, { 1, intMax }).toTicks(), intMax);
}
} // namespace
