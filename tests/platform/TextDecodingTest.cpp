/*
 * Feeds raw bytes to the decoders and compares the text with what is expected, for UTF-8 with and
 * without faults and for text that opens with a byte order mark. The mark selects the encoding and
 * does not appear in the result. Faulty input still gives text, with U+FFFD where bytes could not
 * be decoded.
 */
#include "platform/TextDecoding.h"

#include <gtest/gtest.h>

TEST (TextDecoding, MalformedUtf8BecomesReplacementCharacters)
{
    struct Case
    {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* expectedUtf8;
    };
    // Each malformed byte gives a replacement character of its own, not one for the whole
    // sequence: the cut 0xe2 0x82 gives two, the surrogate's three bytes three.
    const Case cases[] = {
        { "plain", { 'a', 'b' }, "ab" },
        { "two-byte", { 0xc3, 0xa9 }, "\xc3\xa9" },
        { "four-byte lead cut by the end", { '"', '}', 0xf6 }, "\"}\xef\xbf\xbd" },
        { "three-byte cut", { 'x', 0xe2, 0x82 }, "x\xef\xbf\xbd\xef\xbf\xbd" },
        { "stray continuation", { 0x80, 'a' }, "\xef\xbf\xbd" "a" },
        { "overlong slash", { 0xc0, 0xaf }, "\xef\xbf\xbd\xef\xbf\xbd" },
        { "surrogate", { 0xed, 0xa0, 0x80 }, "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" },
        { "beyond U+10FFFF", { 0xf4, 0x90, 0x80, 0x80 }, "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto text = platform::decodeUtf8 (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (text, juce::String::fromUTF8 (c.expectedUtf8));
        // Well-formed cases are picked out by name, so a new valid case must be added to this
        // condition too.
        EXPECT_EQ (platform::isWellFormedUtf8 (c.bytes.data(), c.bytes.size()), std::string (c.name) == "plain" || std::string (c.name) == "two-byte");
    }
}

TEST (TextDecoding, MarkedUtf16AndItsFaults)
{
    // Little-endian, 0x3d 0xd8 is 0xD83D and 0x00 0xde is 0xDE00, the surrogate pair of U+1F600.
    const std::vector<unsigned char> le { 0xff, 0xfe, 'H', 0, 0x3d, 0xd8, 0x00, 0xde, '!', 0 }; // H, U+1F600, !
    EXPECT_EQ (platform::decodeText (le.data(), le.size()), juce::String::fromUTF8 ("H\xf0\x9f\x98\x80!"));

    const std::vector<unsigned char> be { 0xfe, 0xff, 0, 'O', 0, 'K' };
    EXPECT_EQ (platform::decodeText (be.data(), be.size()), "OK");

    // Here a high surrogate without its partner gives one replacement for its two bytes.
    const std::vector<unsigned char> loneHighAtEnd { 0xff, 0xfe, 'a', 0, 0x3d, 0xd8 };
    EXPECT_EQ (platform::decodeText (loneHighAtEnd.data(), loneHighAtEnd.size()), juce::String::fromUTF8 ("a\xef\xbf\xbd"));

    const std::vector<unsigned char> oddLength { 0xff, 0xfe, 'a', 0, 'b' };
    EXPECT_EQ (platform::decodeText (oddLength.data(), oddLength.size()), juce::String::fromUTF8 ("a\xef\xbf\xbd"));

    const std::vector<unsigned char> utf8Marked { 0xef, 0xbb, 0xbf, 'x' };
    EXPECT_EQ (platform::decodeText (utf8Marked.data(), utf8Marked.size()), "x");
}
