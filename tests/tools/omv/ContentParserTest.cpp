/*
 * Checks how PDF content streams are split into operators with their operand tokens and written
 * back as text. Most cases make the round trip through parser and serializer and compare exact
 * bytes, so a change to spacing or line ends on either side shows up here. Others look at the
 * parsed tokens directly, or build tokens by hand and hand them to the serializer alone. Malformed
 * input has fixed results too: it is kept as text, not rejected.
 */
#include "tools/omv/rounding/ContentParser.h"
#include "tools/omv/rounding/ContentSerializer.h"

#include <gtest/gtest.h>

using namespace omv::rounding;

namespace
{
std::string normalised (std::string_view text) { return serializeContent (parseContent (text)); }
} // namespace

// Each operator ends a line and its operands are joined by single spaces. Arrays and dictionaries
// keep their source text, so a comment inside one survives while a comment between operators is
// dropped. A stray "]" or ">>" waits as an operand for the next operator, but a lone ">", ")", "{"
// or "}" ends a line as an operator does.
TEST (ContentStream, NormalisedForms)
{
    struct Case
    {
        std::string source;
        std::string serialized;
    };
    // The last case gives its length, 7, because its NUL byte would otherwise end the string after
    // five.
    const Case cases[] = {
        { "0 0 m 10 10 l S", "0 0 m\n10 10 l\nS\n" },
        { "1 w % a comment\r\n2 w", "1 w\n2 w\n" },
        { "[(A) -120 (B)] TJ", "[(A) -120 (B)] TJ\n" }, // composites as written
        { "[(A)-120(B)]TJ", "[(A)-120(B)] TJ\n" },
        { "[(A) % a comment\n(B)] TJ", "[(A) % a comment\n(B)] TJ\n" },
        { "(a(b)c\\)d) Tj", "(a(b)c\\)d) Tj\n" },
        { "/F1 12 Tf", "/F1 12 Tf\n" },
        { "true false null d0", "true false null d0\n" },
        { "1 2", "1 2\n" },
        { "/P <</MCID 3>> BDC", "/P <</MCID 3>> BDC\n" },
        { "] 1 w", "] 1 w\n" },
        { "<</A [1 ]>> >> x", "<</A [1 ]>> >> x\n" },
        { "[1 <</K 2>> ] > ) { } q", "[1 <</K 2>> ] >\n)\n{\n}\nq\n" },
        { "<0a1B> Tj <abc", "<0a1B> Tj\n<abc\n" },
        { "[1 2", "[1 2\n" },
        { "", "\n" },
        { "  % only a comment", "\n" },
        { "1.50 -.5 +3 x", "1.50 -.5 +3 x\n" }, // numbers keep their source text
        { std::string ("q\r\n\t\f\0Q", 7), "q\nQ\n" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.source);
        EXPECT_EQ (normalised (c.source), c.serialized);
    }
}

TEST (ContentStream, TokenKindsAndItems)
{
    const auto ops = parseContent ("/F1 12 Tf [(A) -120 (B)] TJ <</MCID 3>> true 1.5 <41> x");
    ASSERT_EQ (ops.size(), 3u);
    EXPECT_EQ (ops[0].op, "Tf");
    EXPECT_EQ (ops[0].operands[0].kind, Token::Name);
    EXPECT_EQ (ops[0].operands[1].kind, Token::Number);
    EXPECT_EQ (ops[0].operands[1].number, 12);
    ASSERT_EQ (ops[1].operands.size(), 1u);
    EXPECT_EQ (ops[1].operands[0].kind, Token::Array);
    ASSERT_EQ (ops[1].operands[0].items.size(), 3u);
    EXPECT_EQ (ops[1].operands[0].items[1].number, -120);
    const auto& last = ops[2].operands;
    ASSERT_EQ (last.size(), 4u);
    EXPECT_EQ (last[0].kind, Token::Dict);
    // Keys and values are counted separately: /MCID and 3 make two items.
    EXPECT_EQ (last[0].items.size(), 2u);
    EXPECT_EQ (last[1].kind, Token::Keyword);
    EXPECT_EQ (last[3].kind, Token::HexString);

    const auto stray = parseContent ("] >> 1 w");
    EXPECT_EQ (stray[0].operands[0].kind, Token::Raw);
    EXPECT_EQ (stray[0].operands[1].kind, Token::Raw);

    // Operands left without an operator at the end form one more entry with an empty name, so that
    // they are still written out.
    const auto trailing = parseContent ("S 1 2");
    ASSERT_EQ (trailing.size(), 2u);
    EXPECT_TRUE (trailing[1].op.empty());
}

TEST (ContentStream, InlineImagesStayWhole)
{
    struct Case
    {
        const char* what;
        std::string source;
        std::string serialized;
    };
    // The literal is split because a hex escape takes in all hex digits after it: "\x01a" would be
    // one escape. The length 13 keeps the NUL. No "EI" in these bytes may end the image, as each
    // has a letter or a control byte against it.
    const std::string binary = std::string ("\x01"
                                            "aEIb"
                                            "\x00"
                                            "EIx EI\x02",
                                            13);
    const Case cases[] = {
        { "plain", "q BI /W 2 /H 1 /BPC 8 ID ab EI Q", "q\nBI /W 2 /H 1 /BPC 8 ID ab EI\nQ\n" },
        { "EI between letters and before a letter", "BI /W 1 ID " + binary + " EI S", "BI /W 1 ID " + binary + " EI\nS\n" },
        { "no data bytes", "BI ID EI S", "BI ID EI\nS\n" },
        { "EI at the very end", "BI /W 1 ID x EI", "BI /W 1 ID x EI\n" },
        { "no EI", "BI /W 1 ID abc 1 0 0 1 cm", "BI /W 1 ID abc 1 0 0 1 cm\n" },
        { "no ID", "BI /W 1 /H 2", "BI /W 1 /H 2\n" },
        { "ID in a string or name", "BI /ID (ID) /F [/ID] ID z EI Q", "BI /ID (ID) /F [/ID] ID z EI\nQ\n" },
        { "operands before BI go", "1 2 BI ID z EI", "BI ID z EI\n" },
        { "delimiter after EI", "BI ID z EI[1] d", "BI ID z EI\n[1] d\n" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (normalised (c.source), c.serialized);
    }
    const auto ops = parseContent ("BI ID z EI");
    ASSERT_EQ (ops.size(), 1u);
    EXPECT_EQ (ops[0].op, "BI");
    EXPECT_TRUE (ops[0].operands.empty());
    // An inline image is carried whole in raw, from BI to EI, with no operands.
    EXPECT_EQ (*ops[0].raw, "BI ID z EI");
}

TEST (ContentStream, ReadingTheSerializationAgainGivesTheSameText)
{
    // Texts that run to the end without their closing byte used to take in
    // the LF that ends every serialization, growing on every round.
    for (const std::string source : { "(open", "(open \\", "<4142", "BI ID no end  ", "BI /W 1", "[ (x", "1 2 <<", "[ (x % open  " })
    {
        SCOPED_TRACE (source);
        const auto once = normalised (source);
        // The first round may change the source; the second must change nothing.
        EXPECT_EQ (normalised (once), once);
    }
}

TEST (ContentStream, DeepNestingIsBounded)
{
    // Built in place: GCC 12 warns falsely on the sum of the long strings.
    std::string deep (100000, '[');
    deep += "1";
    deep.append (100000, ']');
    deep += " d";
    const auto once = normalised (deep);
    // Separators may be added around marks past the limit, but the 200003 bytes must stay below
    // 600009.
    EXPECT_LT (once.size(), deep.size() * 3);
    EXPECT_EQ (normalised (once), once);

    const std::string atLimit = std::string (maxCompositeNesting, '[') + std::string (maxCompositeNesting, ']') + " d";
    const auto ops = parseContent (atLimit);
    ASSERT_EQ (ops.size(), 1u);
    ASSERT_EQ (ops[0].operands.size(), 1u);
    EXPECT_EQ (ops[0].operands[0].kind, Token::Array);

    // One level past: the innermost mark is kept as it stands, so is the
    // closer it leaves over, and the stream reads on to its operator.
    const std::string pastLimit = std::string (maxCompositeNesting + 1, '[') + std::string (maxCompositeNesting + 1, ']') + " d";
    const auto past = parseContent (pastLimit);
    ASSERT_EQ (past.size(), 1u);
    EXPECT_EQ (past[0].op, "d");
    ASSERT_EQ (past[0].operands.size(), 2u);
    const Token* innermost = &past[0].operands[0];
    // Starts at 1 because innermost already points at the outermost array. With a limit of 3 it
    // would take two steps and stop at the third array, whose only item is the fourth "[".
    for (int level = 1; level < maxCompositeNesting; ++level)
    {
        ASSERT_EQ (innermost->kind, Token::Array);
        ASSERT_EQ (innermost->items.size(), 1u);
        innermost = &innermost->items[0];
    }
    ASSERT_EQ (innermost->items.size(), 1u);
    EXPECT_EQ (innermost->items[0].kind, Token::Raw);
    EXPECT_EQ (innermost->items[0].text, "[");
    EXPECT_EQ (past[0].operands[1].kind, Token::Raw);
    EXPECT_EQ (past[0].operands[1].text, "]");
}

TEST (ContentStream, TokenBuilders)
{
    // Numbers in their shortest text: no zero before the point.
    EXPECT_EQ (numToken (0.12345).text, ".1235");
    EXPECT_EQ (numToken (-0.5).text, "-.5");
    EXPECT_EQ (numToken (12.5).text, "12.5");
    EXPECT_EQ (numToken (2.0).text, "2");
    EXPECT_EQ (numToken (-0.00001).text, "0");
    // Only the text is rounded, to four decimals here; number keeps the full value.
    EXPECT_DOUBLE_EQ (numToken (0.12345).number, 0.12345);
    EXPECT_EQ (makeArrayToken ({}).text, "[ ]");
    EXPECT_EQ (makeArrayToken ({ numToken (1), rawToken ("(x)") }).text, "[ 1 (x) ]");
    EXPECT_EQ (rawToken ("1.00").kind, Token::Raw);

    std::vector<ContentOp> ops;
    // With no raw text, the line is built from the operands and the operator name.
    ops.push_back ({ "re", { numToken (0), numToken (0), numToken (1.5), numToken (2) }, std::nullopt });
    ops.push_back ({ "f", {}, std::nullopt });
    EXPECT_EQ (serializeContent (ops), "0 0 1.5 2 re\nf\n");
    EXPECT_EQ (serializeContent ({}), "\n");
}
