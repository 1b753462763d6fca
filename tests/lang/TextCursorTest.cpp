#include "lang/TextCursor.h"

#include <gtest/gtest.h>

namespace
{
// Walks the whole text and answers where the cursor ends: the place a token
// after it would get.
std::pair<int, int> placeAtEnd (const juce::String& text, int firstLine = 1, int firstColumn = 1)
{
    lang::TextCursor cursor (text, firstLine, firstColumn);
    while (cursor.ahead() != 0)
        cursor.advance();
    return { cursor.getLine(), cursor.getColumn() };
}

TEST (TextCursor, CountsLinesOnceForEachLineEnd)
{
    struct Case
    {
        const char* name;
        const char* text;
        int line;
        int column;
    };
    const Case cases[] = {
        { "LF", "ab\ncd", 2, 3 },
        { "CR LF ends one line, not two", "ab\r\ncd", 2, 3 },
        { "a lone CR", "ab\rcd", 2, 3 },
        { "LF CR is two ends", "ab\n\rcd", 3, 3 },
        { "CR CR LF is two ends", "ab\r\r\ncd", 3, 3 },
        { "a line end last", "ab\r\n", 2, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (placeAtEnd (c.text), std::make_pair (c.line, c.column));
    }
}

TEST (TextCursor, ColumnsCountCharactersNotBytes)
{
    // e-acute (2 bytes), the euro sign (3) and a G clef (4, outside the BMP):
    // each is one column, so "x" after them stands in column 4.
    const auto text = juce::String (juce::CharPointer_UTF8 ("\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9ex"));
    lang::TextCursor cursor (text, 1, 1);
    for (int i = 0; i < 3; ++i)
        cursor.advance();
    EXPECT_EQ (cursor.ahead(), (juce::juce_wchar) 'x');
    EXPECT_EQ (cursor.getColumn(), 4);

    // The raw text for messages keeps the characters whole.
    EXPECT_EQ (cursor.since (1), juce::String (juce::CharPointer_UTF8 ("\xe2\x82\xac\xf0\x9d\x84\x9e")));

    // After a CR LF the column starts again from 1 in characters too.
    EXPECT_EQ (placeAtEnd (juce::String (juce::CharPointer_UTF8 ("\xc3\xa9\r\n\xe2\x82\xac\xe2\x82\xac"))), std::make_pair (2, 3));
}

TEST (TextCursor, ATextCutOutOfAFileKeepsTheFilesPlace)
{
    // A method body that starts at line 4, column 10 of its file: its first
    // line goes on from there, its later lines start at column 1.
    EXPECT_EQ (placeAtEnd ("ab", 4, 10), std::make_pair (4, 12));
    EXPECT_EQ (placeAtEnd ("ab\r\nc", 4, 10), std::make_pair (5, 2));
}

TEST (TextCursor, StopsAtTheEnd)
{
    lang::TextCursor cursor ("a", 1, 1);
    cursor.advance();
    cursor.advance(); // past the end: no move, no read past the text
    EXPECT_EQ (cursor.ahead(), 0);
    EXPECT_EQ (cursor.ahead (5), 0);
    EXPECT_EQ (cursor.getPosition(), 1);
    EXPECT_EQ (cursor.getColumn(), 2);
}
} // namespace
