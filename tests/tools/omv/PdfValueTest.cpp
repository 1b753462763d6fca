/*
 * Checks how PDF tokens turn into values and back: number text to double and double to text, name
 * escapes, dictionary edits and narrowing to integers. The number and name tests run tables of
 * cases, with SCOPED_TRACE naming the text of a failing row. The tests share nothing but the
 * process locale, which one of them changes and puts back.
 */
#include "tools/omv/pdf/PdfValue.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

using namespace omv::pdf;

// The accepted syntax is an optional sign, digits and at most one point, with at least one digit.
// The limit of 18 digits differs by side: a whole number of 19 is refused, while surplus decimals
// are dropped.
TEST (PdfNumbers, ParseFollowsTheNumberSyntax)
{
    struct Case
    {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        { "12", true, 12 }, { "-.5", true, -0.5 }, { "+3.", true, 3 }, { "007", true, 7 }, { "0.0001", true, 0.0001 }, { "5.", true, 5 }, { ".5", true, 0.5 }, { "1e5", false, 0 }, { "1.2.3", false, 0 }, { "-", false, 0 }, { "12a", false, 0 }, { ".", false, 0 }, { "", false, 0 }, { "+", false, 0 }, { "1 2", false, 0 }, { "123456789012345678", true, 123456789012345678.0 }, { "1234567890123456789", false, 0 }, { "0000000000000000000001", true, 1 }, // leading zeros are not counted
        { "0.1234567890123456789999", true, 0.123456789012345678 }, // truncated past 18 digits
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // -42 is no row's expected value, so a failed parse that writes anything, even 0, shows
        // up.
        double out = -42;
        EXPECT_EQ (parseNumber (c.text, out), c.ok);
        EXPECT_DOUBLE_EQ (out, c.ok ? c.value : -42); // untouched on failure
    }

    double negativeZero = 1;
    ASSERT_TRUE (parseNumber ("-0", negativeZero));
    // -0.0 == 0.0 holds, so only the sign bit can tell that the minus survived.
    EXPECT_TRUE (std::signbit (negativeZero));
}

// The rows agree with floor (v * 10000 + 0.5): -0.00006 gives floor (-0.1) = -1, so "-0.0001",
// while -0.00005 gives 0, written without a sign.
TEST (PdfNumbers, FormatRoundsToFourDecimals)
{
    struct Case
    {
        double value;
        const char* text;
    };
    const Case cases[] = {
        { 3, "3" },
        { 2.5, "2.5" },
        { 1.23456, "1.2346" },
        { 0.99999, "1" },
        { -1.5, "-1.5" },
        { 0.00004, "0" },
        { -0.00006, "-0.0001" },
        { 100, "100" },
        { -0.0, "0" },
        { 0.00005, "0.0001" },
        { -0.00005, "0" }, // halves go up
        { std::numeric_limits<double>::infinity(), "0" },
        { std::nan (""), "0" },
        { 123456789.0, "123456789" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (formatNumber (c.value), c.text);
    }
}

TEST (PdfNumbers, DoNotDependOnTheLocale)
{
    // A locale with a decimal comma, where one is installed; "C" otherwise
    // still checks the path.
    const char* previous = std::setlocale (LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string it returned.
    const std::string saved = previous != nullptr ? previous : "C";
    // A name that is not installed returns null and leaves the locale as it was, so the loop goes
    // on to the next.
    for (const char* name : { "de_DE.UTF-8", "fr_FR.UTF-8", "C.UTF-8" })
        if (std::setlocale (LC_NUMERIC, name) != nullptr)
            break;

    EXPECT_EQ (formatNumber (2.5), "2.5");
    double out = 0;
    EXPECT_TRUE (parseNumber ("0.25", out));
    EXPECT_DOUBLE_EQ (out, 0.25);
    // The checks above are EXPECT, not ASSERT, so a failure still reaches this line and later
    // tests get their locale back.
    std::setlocale (LC_NUMERIC, saved.c_str());
}

TEST (PdfNames, DecodeHashEscapes)
{
    struct Case
    {
        const char* text;
        const char* decoded;
    };
    // One leading slash is dropped. A # counts as an escape only before two hex digits of either
    // case (#4a and #4A are both J); otherwise it stays as text.
    const Case cases[] = { { "/A#20B", "A B" }, { "/Fl#61te", "Flate" }, { "/A#2", "A#2" }, { "/#zz", "#zz" }, { "/A#42", "AB" }, { "", "" }, { "//x", "/x" }, { "/a#4a#4A", "aJJ" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (decodeName (c.text), c.decoded);
    }
}

TEST (PdfValues, SerializeEachKind)
{
    auto dict = PdfValue::makeDict();
    dict.set ("Type", PdfValue::makeName ("Page"));
    dict.set ("Count", PdfValue::makeNumber (3));
    // Each dictionary value is followed by a space, hence " >>"; array items below are only
    // separated by one.
    EXPECT_EQ (dict.serialize(), "<</Type /Page /Count 3 >>");
    EXPECT_EQ (PdfValue::makeDict().serialize(), "<<>>");
    EXPECT_EQ (PdfValue::makeRef ({ 12, 0 }).serialize(), "12 0 R");
    EXPECT_EQ (PdfValue().serialize(), "null");
    EXPECT_EQ (PdfValue::makeNumber (0.5).serialize(), "0.5");

    PdfValue array;
    array.kind = PdfValue::Array;
    EXPECT_EQ (array.serialize(), "[]");
    for (int i = 1; i <= 3; ++i)
        array.items.push_back (PdfValue::makeNumber (i));
    EXPECT_EQ (array.serialize(), "[1 2 3]");
}

TEST (PdfValues, DictionaryLookupDecodesKeysAndKeepsOrder)
{
    auto dict = PdfValue::makeDict();
    // Appended directly because set would replace the first /A instead of adding a duplicate.
    dict.entries.emplace_back ("/A", PdfValue::makeNumber (1));
    dict.entries.emplace_back ("/A", PdfValue::makeNumber (2));
    dict.entries.emplace_back ("/A#42", PdfValue::makeNumber (3));

    // ASSERT, since the next line dereferences the result.
    ASSERT_NE (dict.get ("A"), nullptr);
    EXPECT_EQ (dict.get ("A")->text, "1");
    EXPECT_EQ (dict.get ("AB")->text, "3");
    EXPECT_EQ (dict.get ("/A"), nullptr); // keys are plain names

    dict.set ("A", PdfValue::makeNumber (9));
    dict.set ("AB", PdfValue::makeNumber (8)); // keeps its escaped key text
    dict.set ("New", PdfValue::makeName ("X"));
    EXPECT_EQ (dict.serialize(), "<</A 9 /A 2 /A#42 8 /New /X >>");

    // Only the first /A goes, so the duplicate behind it remains.
    dict.remove ("A");
    EXPECT_EQ (dict.serialize(), "<</A 2 /A#42 8 /New /X >>");

    // On a value that is not a dictionary, set and remove change nothing and get finds nothing.
    auto number = PdfValue::makeNumber (1);
    number.set ("A", PdfValue::makeNumber (2));
    number.remove ("A");
    EXPECT_EQ (number.get ("A"), nullptr);
    EXPECT_EQ (number.serialize(), "1");
    EXPECT_TRUE (PdfValue::makeName ("Fl#61te").isName ("Flate"));
    EXPECT_EQ (PdfValue::makeNumber (1).nameText(), "");
}

TEST (PdfValues, TruncationClampsOutOfRangeNumbers)
{
    EXPECT_EQ (truncateToInt32 (1e300), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ (truncateToInt32 (-1e300), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ (truncateToInt32 (std::nan ("")), 0);
    EXPECT_EQ (truncateToInt32 (-2.9), -2);
    EXPECT_EQ (truncateToInt64 (1e30), std::numeric_limits<long long>::max());
}
