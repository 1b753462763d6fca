/*
 * Checks the small text helpers: lenient integers, whole-file writing with CRLF line ends, and
 * reading in several encodings. The file tests compare raw bytes or sizes on disk where the exact
 * form matters.
 */
#include "engine/text/TextUtils.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

TEST (TextUtils, LenientIntegers)
{
    // One grammar, read two ways: the mailbox and the kit's files take either
    // sign, Oxtera's score texts a "-" alone.
    struct Case
    {
        const char* text;
        int lenient;
        int score;
    };
    // The two readings part only at "+3". A sign has to touch its digits, so "- 3" is 0, and
    // numbers out of range stop at the nearest int. The lowest int is written as a subtraction
    // because 2147483648 is no int literal.
    const Case cases[] = {
        { "", 0, 0 },
        { "abc", 0, 0 },
        { "42", 42, 42 },
        { "  7x", 7, 7 },
        { "\t\r\n 8", 8, 8 },
        { "-12", -12, -12 },
        { "+3", 3, 0 },
        { "- 3", 0, 0 },
        { "99999999999", 2147483647, 2147483647 },
        { "-99999999999", -2147483647 - 1, -2147483647 - 1 },
        { "0012", 12, 12 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (text::readLenientInt (c.text), c.lenient);
        EXPECT_EQ (text::readScoreInt (c.text), c.score);
    }
}

TEST (TextUtils, WritesCrLfWithoutBomAndReplacesWhole)
{
    qvtest::TempFolder dir;
    // The folder "sub" does not exist yet, so the write has to create it.
    const auto file = dir / "sub/a.txt";
    ASSERT_TRUE (text::replaceFileWithText (file, "one\ntwo\r\nthree"));
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    EXPECT_EQ (bytes.toString(), "one\r\ntwo\r\nthree");

    ASSERT_TRUE (text::replaceFileWithText (file, "x"));
    // The first text took 15 bytes; a size of 1 shows that nothing of it is left behind the
    // shorter one.
    EXPECT_EQ (file.getSize(), 1);
    EXPECT_EQ (dir.get().getChildFile ("sub").getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1); // no temp file left
}

TEST (TextUtils, ReadsEveryEncodingSibeliusWrites)
{
    qvtest::TempFolder dir;
    const juce::String expected = juce::String::fromUTF8 ("H1:OXT.USER_TRIGGER|{\"t\":\"Caf\xc3\xa9\"}");

    // Writes the byte order mark, ff fe or fe ff, and then one 16-bit unit a character. That holds
    // only while the expected text has no character above U+FFFF, which would need two units.
    auto utf16 = [&] (bool bigEndian) {
        juce::MemoryOutputStream out;
        out.writeByte (bigEndian ? (char) 0xfe : (char) 0xff);
        out.writeByte (bigEndian ? (char) 0xff : (char) 0xfe);
        for (auto c : expected)
        {
            if (bigEndian)
                out.writeShortBigEndian ((short) c);
            else
                out.writeShort ((short) c);
        }
        return out.getMemoryBlock();
    };

    juce::MemoryBlock utf8 (expected.toRawUTF8(), expected.getNumBytesAsUTF8());
    juce::MemoryBlock utf8bom;
    utf8bom.append ("\xef\xbb\xbf", 3);
    utf8bom.append (utf8.getData(), utf8.getSize());

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "utf8", utf8 }, { "utf8 bom", utf8bom }, { "utf16le", utf16 (false) }, { "utf16be", utf16 (true) }
    };
    for (const auto& [name, bytes] : cases)
    {
        SCOPED_TRACE (name);
        const auto f = dir / name;
        f.replaceWithData (bytes.getData(), bytes.getSize());
        EXPECT_EQ (text::readTextFile (f), expected);
    }
    EXPECT_EQ (text::readTextFile (dir / "missing"), "");
}
