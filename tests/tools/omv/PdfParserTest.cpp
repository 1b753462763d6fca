/*
 * Checks the parser of PDF values over text in memory, and above all its two ways past a value:
 * readValue builds the value and throws PdfError, while skipValue returns a Fault and notes just
 * the kind, text or reference and the watched keys. Tables of short inputs fix what is accepted
 * and how broken input fails, and random texts compare the two ways with each other. Many checks
 * look at parser.pos, because whoever uses the parser reads on from there.
 */
#include "tools/omv/pdf/PdfParser.h"
#include "tools/omv/pdf/PdfLimits.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>

using namespace omv::pdf;

namespace
{
// The parser is handed a pointer and a length, so the tests keep the text in a variable that lives
// as long as the parser. The length also lets a text contain zero bytes.
PdfParser over (const std::string& text, size_t pos = 0) { return { text.data(), text.size(), pos }; }

/** The value read, serialized, or "error: " and the error's text. */
std::string readOne (const std::string& text)
{
    try
    {
        auto parser = over (text);
        return parser.readValue().serialize();
    }
    catch (const PdfError& e)
    {
        return std::string ("error: ") + e.what();
    }
}

// The levels the parser reads, the outermost value's counted as 0, and one more.
constexpr int deepest = limits::maxValueNesting;
constexpr int pastDeepest = limits::maxValueNesting + 1;

// With the limit at 64, nested (64, "1") has arrays at levels 0 to 63 and the number at level 64,
// the last one allowed. One more bracket pair puts the number at level 65.
std::string nested (int levels, const char* inner)
{
    return std::string (static_cast<size_t> (levels), '[') + inner + std::string (static_cast<size_t> (levels), ']');
}
} // namespace

TEST (PdfParser, ReadsAndSerializesValues)
{
    struct Case
    {
        std::string text;
        std::string serialized;
    };
    // Numbers and names keep their spelling, as "0.50" and "/A#20B" do, but a reference is rebuilt
    // from its integers, so "007 0 R" becomes "7 0 R". "1.0" and "+1" do not start a reference and
    // are returned alone. A string left open runs to the end of the text and is no error, unlike
    // an open array or dictionary. A key written twice is kept twice, and a ">>" inside a comment
    // closes nothing.
    const Case cases[] = {
        { "<</A 1 /B [2 3] /C <</D (x)>> /E 4 0 R>>", "<</A 1 /B [2 3] /C <</D (x) >> /E 4 0 R >>" },
        { "0.50", "0.50" },
        { "/Type/Page", "/Type" },
        { "(a(b)c\\)d)", "(a(b)c\\)d)" },
        { "(open string", "(open string" },
        { "<4142", "<4142" },
        { "<4142> rest", "<4142>" },
        { "/", "/" },
        { "/A#20B", "/A#20B" },
        { "007 0 R", "7 0 R" },
        { "1.0 0 R", "1.0" },
        { "+1 0 R", "+1" },
        { "true", "true" },
        { "null", "null" },
        { "% comment\r\n  42", "42" },
        { "<< /A 1 % comment >>\n>>", "<</A 1 >>" },
        { "<</A 1 /A 2>>", "<</A 1 /A 2 >>" },
        { "<</A>>", "error: unexpected character in object" },
        { "<</A 1", "error: unterminated dictionary" },
        { "<</A 1 % to the end", "error: unterminated dictionary" },
        { "[1 2", "error: unterminated array" },
        { "<<1 2>>", "error: dictionary key is not a name" },
        { ")", "error: unexpected character in object" },
        { "}", "error: unexpected character in object" },
        { "   % only a comment", "error: unexpected end of file" },
        { "", "error: unexpected end of file" },
        { "1234567890123456789", "error: unexpected token '1234567890123456789'" },
        { "1.5.2", "error: unexpected token '1.5.2'" },
        { "obj", "error: unexpected token 'obj'" },
        { nested (deepest, "1"), nested (deepest, "1") },
        { nested (pastDeepest, "1"), "error: objects nested deeper than 64 levels (limit maxValueNesting)" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text.substr (0, 80));
        EXPECT_EQ (readOne (c.text), c.serialized);
    }
}

TEST (PdfParser, ObjectHeaderStopsAfterTheFirstNumber)
{
    const std::string text = "1 0 obj";
    auto parser = over (text);
    const auto value = parser.readValue();
    EXPECT_EQ (value.kind, PdfValue::Number);
    // Telling a number from a reference depends on what follows it, yet the position must end
    // right behind the "1", so that the rest of the header can still be read.
    EXPECT_EQ (parser.pos, 1u);

    const std::string ref = "12 3 R";
    auto refParser = over (ref);
    const auto reference = refParser.readValue();
    ASSERT_EQ (reference.kind, PdfValue::Ref);
    EXPECT_EQ (reference.ref.num, 12);
    EXPECT_EQ (reference.ref.gen, 3);
    // A reference is held in ref alone, not as text.
    EXPECT_TRUE (reference.text.empty());

    const std::string decimal = "1.0 0 R";
    auto decimalParser = over (decimal);
    decimalParser.readValue();
    EXPECT_EQ (decimal.substr (decimalParser.pos), " 0 R"); // left unread
}

TEST (PdfParser, ReadUnsignedTakesUpToEighteenDigits)
{
    const std::string eighteen = " 123456789012345678 ";
    auto parser = over (eighteen);
    long long out = -1;
    EXPECT_TRUE (parser.readUnsigned (out));
    EXPECT_EQ (out, 123456789012345678LL);

    // Eighteen digits always fit a 64-bit integer, nineteen may not, so the count decides, even
    // though this number would fit. A refusal leaves both the position, with the leading space
    // unread, and the earlier result as they were.
    const std::string nineteen = " 1234567890123456789";
    auto refused = over (nineteen);
    EXPECT_FALSE (refused.readUnsigned (out));
    EXPECT_EQ (refused.pos, 0u);
    EXPECT_EQ (out, 123456789012345678LL);

    const std::string keyword = "  xref\n0 1";
    auto words = over (keyword);
    // "xre" is only the start of the token, and a keyword must match the whole of it. The refusal
    // does not even pass the two spaces, so the next try starts from 0 and ends at 6.
    EXPECT_FALSE (words.acceptKeyword ("xre"));
    EXPECT_EQ (words.pos, 0u);
    EXPECT_TRUE (words.acceptKeyword ("xref"));
    EXPECT_EQ (words.pos, 6u);
}

TEST (PdfParser, TokenStopsAtDelimitersAndComments)
{
    const std::string text = "abc/def";
    auto parser = over (text);
    EXPECT_EQ (parser.readToken(), "abc");
    // A loop over tokens has to step past the delimiter itself, or it would get the empty token
    // again and again.
    EXPECT_EQ (parser.readToken(), ""); // the delimiter stays
    EXPECT_EQ (parser.pos, 3u);

    const std::string comment = "  % to the end";
    auto atEnd = over (comment);
    EXPECT_EQ (atEnd.readToken(), "");
    // The comment is passed over like white space, so the position reaches the end although the
    // token is empty.
    EXPECT_EQ (atEnd.pos, comment.size());

    const std::string escaped = "(a\\";
    auto literal = over (escaped);
    EXPECT_EQ (literal.readLiteralString(), "(a\\"); // a backslash last ends the bytes
}

// The document reader checks every object with skipValue and reads the value
// with readValue only when it is used, so the two must agree on every input:
// where one fails the other fails, and where one succeeds the other ends at
// the same byte, with the same kind and, for the outermost dictionary, the
// same first values of the keys the reader asks for. Walked over seeded
// random texts of the grammar's pieces, broken ones among them.
TEST (PdfParser, SkippingAValueAgreesWithReadingIt)
{
    const char* pieces[] = { "<<", ">>", "<", ">", "[", "]", "(", ")", "\\(", "{", "}", "/Type", "/Ty#70e", "/Length", "/Page", "/Catalog", "/",
                             "/K#zz", " ", "\n", "\r", "%c\n", "%", "1", "0", "12", "-3", "+.5", "1.2.3", "R", "obj", "true", "false", "null",
                             "nul", "4 0 R", "007 0 R", "1.0 0 R", "abc", "<41>", "#", "\\", "\x80", std::string (1, '\0').c_str() };
    const int pieceCount = static_cast<int> (std::size (pieces));
    const unsigned seed = 20261219;
    // This generator gives the same numbers for the same seed in every standard library, so a
    // round named in a failure can be run again.
    std::mt19937 random (seed);
    for (int round = 0; round < 40000; ++round)
    {
        std::string text;
        const auto piece = [&]
        {
            // The number one past the table stands for a single zero byte, which a string built
            // from a C string could not contain.
            const int pick = static_cast<int> (random() % static_cast<unsigned> (pieceCount + 1));
            return pick == pieceCount ? std::string (1, '\0') : std::string (pieces[pick]);
        };
        const int count = 1 + static_cast<int> (random() % 8);
        if (round % 2 == 0)
        {
            // Half of them a dictionary of entries, mostly well formed, so
            // that its watched keys are met, written twice, or escaped.
            const char* keys[] = { "/Type", "/Length", "/Page", "/Ty#70e", "/Other", "/Length" };
            text = "<<";
            for (int i = 0; i < count; ++i)
            {
                text += random() % 8 == 0 ? piece() : std::string (keys[random() % std::size (keys)]);
                text += random() % 2 == 0 ? " " : "";
                text += piece();
                if (random() % 3 == 0)
                    text += piece();
            }
            // One dictionary in four is left without its end.
            if (random() % 4 != 0)
                text += ">>";
        }
        else
        {
            // Two pieces in three are joined to the next without a space, so they can form new
            // tokens: "<" and "<" open a dictionary, "nul" and "1" make an unknown word.
            for (int i = 0; i < count; ++i)
                text += piece() + (random() % 3 == 0 ? " " : "");
        }
        SCOPED_TRACE ("seed " + std::to_string (seed) + ", round " + std::to_string (round) + ": '" + text + "'");

        auto reading = over (text);
        bool read = true;
        PdfValue value;
        try
        {
            value = reading.readValue();
        }
        catch (const PdfError&)
        {
            read = false;
        }

        auto skipping = over (text);
        PdfParser::Skipped skipped;
        PdfParser::Watched watched;
        // The fourth key stays empty, and the loop below compares the first three.
        watched.keys = { "Type", "Length", "Page", {} };
        const bool skippedWell = skipping.skipValue (skipped, &watched) == PdfParser::Fault::none;
        ASSERT_EQ (skippedWell, read);
        // After a failure in both, nothing more is compared: the position and the partial results
        // carry no promise.
        if (! read)
            continue;
        ASSERT_EQ (skipping.pos, reading.pos);
        ASSERT_EQ (skipped.kind, value.kind);
        if (value.kind == PdfValue::Ref)
        {
            ASSERT_EQ (skipped.ref.num, value.ref.num);
        }
        else if (value.kind != PdfValue::Array && value.kind != PdfValue::Dict)
        {
            ASSERT_EQ (skipped.text, value.text);
        }
        // This runs for values of every kind, so a key must also be missing on both sides when the
        // value is no dictionary.
        for (size_t k = 0; k < 3; ++k)
        {
            const auto* entry = value.get (watched.keys[k]);
            ASSERT_EQ (watched.found[k], entry != nullptr) << watched.keys[k];
            if (entry != nullptr)
            {
                EXPECT_EQ (watched.values[k].kind, entry->kind);
                if (entry->kind != PdfValue::Array && entry->kind != PdfValue::Dict && entry->kind != PdfValue::Ref)
                {
                    EXPECT_EQ (watched.values[k].text, entry->text);
                }
            }
        }
    }
}

// Open strings and the nesting bound fail in both, deep values read in both.
TEST (PdfParser, SkippingFailsWhereReadingFails)
{
    struct Case
    {
        std::string text;
        PdfParser::Fault fault;
    };
    // An empty dictionary at level 64 is accepted, but an entry puts its value at level 65 and is
    // refused. The two long open strings differ only in their final line break, which alone turns
    // the second result into a fault.
    const Case cases[] = {
        { nested (deepest, "1"), PdfParser::Fault::none },
        { nested (pastDeepest, "1"), PdfParser::Fault::nestedTooDeeply },
        { nested (pastDeepest, ""), PdfParser::Fault::none }, // the innermost array empty: no value at level 65
        { nested (deepest, "<<>>"), PdfParser::Fault::none },
        { nested (deepest, "<</A 1>>"), PdfParser::Fault::nestedTooDeeply },
        { "(" + std::string (40000, 'x') + "\n", PdfParser::Fault::openLiteralString },
        { "(" + std::string (40000, 'x'), PdfParser::Fault::none }, // open, but no line past the bound: runs to the end
        { "<</A>>", PdfParser::Fault::unexpectedCharacter },
        { "<</A 1", PdfParser::Fault::unterminatedDictionary },
        { "<<1 2>>", PdfParser::Fault::keyNotName },
        { "[1 2", PdfParser::Fault::unterminatedArray },
        { "% only a comment", PdfParser::Fault::endOfFile },
        { "12a", PdfParser::Fault::unexpectedToken },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text.substr (0, 40));
        auto parser = over (c.text);
        PdfParser::Skipped skipped;
        EXPECT_EQ (parser.skipValue (skipped), c.fault);
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // reading failed, whatever its message, exactly where skipping reported a fault.
        EXPECT_EQ (readOne (c.text).rfind ("error: ", 0) == 0, c.fault != PdfParser::Fault::none);
    }
}

// A value refused as too deep leaves no level held: the next value from the
// same parser may nest as deeply as the first one might have.
TEST (PdfParser, AValueTooDeepHoldsNoLevelAfterIt)
{
    const auto deepestValue = nested (deepest, "1");
    const auto text = nested (pastDeepest, "1") + " " + deepestValue;
    // The refused value takes 131 characters and the space one more, so the second value starts at
    // 132.
    const auto second = text.size() - deepestValue.size();

    auto reading = over (text);
    EXPECT_THROW (reading.readValue(), PdfError);
    // The position is set by hand, so the test does not depend on where the refused read stopped.
    // Were its levels still counted, the next value would be refused as well.
    reading.pos = second;
    EXPECT_EQ (reading.readValue().serialize(), deepestValue);

    auto skipping = over (text);
    PdfParser::Skipped skipped;
    EXPECT_EQ (skipping.skipValue (skipped), PdfParser::Fault::nestedTooDeeply);
    skipping.pos = second;
    EXPECT_EQ (skipping.skipValue (skipped), PdfParser::Fault::none);
    EXPECT_EQ (skipping.pos, text.size());
}
