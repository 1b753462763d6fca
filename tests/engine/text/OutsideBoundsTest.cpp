// The guarded parse over bytes that are not UTF-8, and over texts whose
// values cost more than their bytes.
//
// A reply's bytes used to become a juce::String as they came, and the
// readers step through a string by the length each lead byte claims: the
// two bytes E0 89 stepped past the terminator (a heap over-read under the
// address sanitizer) and the parse read on into whatever lay beyond. And a
// 16 MiB reply of empty objects took twenty-two times its size.

#include "engine/text/OutsideText.h"
#include "platform/TextDecoding.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace
{
using Bytes = std::string;

// A juce::String holding the bytes exactly as they are, as
// juce::MemoryOutputStream::toUTF8 and juce::String::fromUTF8 make one.
juce::String rawString (const Bytes& bytes)
{
    return juce::String (juce::CharPointer_UTF8 (bytes.data()), juce::CharPointer_UTF8 (bytes.data() + bytes.size()));
}

// The second byte a well-formed sequence may have after this lead byte.
std::pair<int, int> secondByteRange (int lead)
{
    if (lead == 0xe0)
        return { 0xa0, 0xbf };
    if (lead == 0xed)
        return { 0x80, 0x9f };
    if (lead == 0xf0)
        return { 0x90, 0xbf };
    if (lead == 0xf4)
        return { 0x80, 0x8f };
    return { 0x80, 0xbf };
}

int lengthOf (int lead) { return lead < 0xe0 ? 2 : (lead < 0xf0 ? 3 : 4); }

// Every proper prefix of every well-formed multi-byte sequence: each lead
// byte alone, each with every second byte it may take, and each four-byte
// lead with every second and a third byte.
std::vector<Bytes> everyCutSequence()
{
    std::vector<Bytes> cuts;
    for (int lead = 0xc2; lead <= 0xf4; ++lead)
    {
        cuts.push_back (Bytes (1, (char) lead));
        if (lengthOf (lead) < 3)
            continue;
        const auto [low, high] = secondByteRange (lead);
        for (int second = low; second <= high; ++second)
        {
            cuts.push_back ({ (char) lead, (char) second });
            if (lengthOf (lead) == 4)
                for (int third : { 0x80, 0xa5, 0xbf })
                    cuts.push_back ({ (char) lead, (char) second, (char) third });
        }
    }
    return cuts;
}

::testing::AssertionResult refusedAsNotUtf8 (const lang::Diagnostic& d, size_t offset, const char* invalid = "Invalid")
{
    const auto expected = juce::String (invalid) + " UTF-8 at byte " + juce::String ((juce::int64) offset);
    if (! d.message.contains (expected))
        return ::testing::AssertionFailure() << "refused with \"" << d.message << "\", not \"" << expected << "\"";
    return ::testing::AssertionSuccess();
}
} // namespace

// Before a cut sequence, any JSON a reply may hold: nothing, a whole value,
// an open string, an open array, blanks. Each is refused at the sequence's
// first byte, however it is handed in, and nothing reads past the end (the
// address sanitizer checks that in `make sanitize`).
TEST (OutsideUtf8, EveryCutSequenceAtTheEndOfAReplyIsRefusedWhereItBegins)
{
    const Bytes befores[] = { "", "{\"a\": 1}", "\"abc", "[1, ", " \n " };
    const auto cuts = everyCutSequence();
    for (const auto& before : befores)
        for (const auto& cut : cuts)
        {
            const auto bytes = before + cut;
            SCOPED_TRACE (juce::String::toHexString (bytes.data(), (int) bytes.size()).toStdString());
            const auto direct = text::parseOutsideJsonBytes (bytes.data(), bytes.size());
            ASSERT_FALSE (direct.ok());
            ASSERT_TRUE (refusedAsNotUtf8 (direct.getDiagnostics().front(), before.size()));

            const auto raw = rawString (bytes);
            ASSERT_TRUE (refusedAsNotUtf8 (text::parseOutsideJsonValue (raw).getDiagnostics().front(), before.size()));
            ASSERT_TRUE (refusedAsNotUtf8 (text::parseOutsideJson (raw).getDiagnostics().front(), before.size()));
            ASSERT_TRUE (refusedAsNotUtf8 (text::readOutsideJsonMembers (raw.getCharPointer(), [] (const juce::String&, juce::var) {}).getDiagnostics().front(), before.size()));
            ASSERT_TRUE (refusedAsNotUtf8 (text::readOutsideJsonMemberFields (raw.getCharPointer(), { "line" }, [] (std::string_view, const std::vector<std::string_view>*) {}).getDiagnostics().front(), before.size()));
            ASSERT_TRUE (refusedAsNotUtf8 (text::parseOutsideXmlTree (rawString ("<a x='" + bytes)).getDiagnostics().front(), before.size() + 6, "invalid"));
        }
}

// The bytes of the report: a three-byte lead whose second byte it cannot take.
TEST (OutsideUtf8, TheReplyE089IsRefusedAsNotUtf8AndNeverReadAsANumber)
{
    const Bytes reply = "\xe0\x89";
    const auto read = text::parseOutsideJsonBytes (reply.data(), reply.size());
    ASSERT_FALSE (read.ok());
    EXPECT_EQ (read.errorText(), "1:1: error: Invalid UTF-8 at byte 0");
    EXPECT_FALSE (text::parseOutsideJsonValue (rawString (reply)).ok());
}

// Malformed UTF-8 anywhere, not only at the end, is refused at its place;
// the same bytes made text by the one decoder (each bad byte U+FFFD) read.
TEST (OutsideUtf8, MalformedBytesAnywhereAreRefusedAtTheirPlaceAndTheDecodersTextReads)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        size_t offset;
        const char* place;
        bool decodedReads;
    };
    const Case cases[] = {
        { "a stray continuation in a key", "{\"k\x80\": 1}", 3, "1:4", true },
        { "an overlong slash in a value", "{\"k\": \"\xc0\xaf\"}", 7, "1:8", true },
        { "a surrogate on the second line", "[1,\n\"\xed\xa0\x80\"]", 5, "2:2", true },
        { "past U+10FFFF between values", "[1, \xf4\x90\x80\x80 2]", 4, "1:5", false },
        { "a lead byte that leads nothing", "[\"\xff\"]", 2, "1:3", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto read = text::parseOutsideJsonBytes (c.bytes.data(), c.bytes.size());
        ASSERT_FALSE (read.ok());
        EXPECT_TRUE (refusedAsNotUtf8 (read.getDiagnostics().front(), c.offset));
        EXPECT_TRUE (read.errorText().startsWith (juce::String (c.place) + ":")) << read.errorText();

        // Inside a string the replacement is text like any other.
        const auto decoded = platform::decodeUtf8 (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (text::parseOutsideJsonValue (decoded).ok(), c.decodedReads) << decoded;
    }
}

// A text the kit made is read again as it was: JUCE's JSON reader makes each
// half of "\ud83d\ude00" a character of its own, which well-formed UTF-8
// has not, and a tool's arguments come as such a string inside a reply.
TEST (OutsideUtf8, TextHoldingJucesOwnSurrogatesIsReadAgain)
{
    const auto outer = text::parseOutsideJson (R"({"arguments": "{\"text\": \"\ud83d\ude00 \u00e9\"}"})");
    ASSERT_TRUE (outer.ok()) << outer.errorText();
    const auto arguments = outer.get()["arguments"].toString();
    const auto* raw = arguments.toRawUTF8();
    ASSERT_FALSE (platform::isWellFormedUtf8 (raw, std::strlen (raw)));

    const auto inner = text::parseOutsideJsonValue (arguments);
    ASSERT_TRUE (inner.ok()) << inner.errorText();
    EXPECT_EQ (inner.get()["text"].toString(), juce::JSON::parse (arguments)["text"].toString());
}

//==============================================================================
namespace
{
// "[" + count copies of the element joined by "," + "]".
juce::String arrayOf (const juce::String& element, int count)
{
    juce::MemoryOutputStream out;
    out << "[";
    for (int i = 0; i < count; ++i)
        out << (i > 0 ? "," : "") << element;
    out << "]";
    return out.toString();
}
} // namespace

// Values are bounded in proportion to the text's bytes, an object or array
// weighing as its node costs: megabytes of empty objects are refused by the
// limit's name, while the same bytes of plain values, a short text of
// nothing but arrays, and the kit's own forms written compactly all read.
TEST (OutsideValues, ATextOfEmptyObjectsIsRefusedByItsShareOfValuesAndTheKitsTextsAreNot)
{
    const int fourMiB = 4 << 20;
    const auto emptyObjects = arrayOf ("{}", fourMiB / 3);
    const auto refused = text::parseOutsideJson (emptyObjects);
    ASSERT_FALSE (refused.ok());
    EXPECT_TRUE (refused.errorText().contains ("(limit maxOutsideValues)")) << refused.errorText();
    EXPECT_TRUE (refused.errorText().contains (juce::String ((juce::int64) emptyObjects.getNumBytesAsUTF8()) + " bytes")) << refused.errorText();
    EXPECT_FALSE (text::parseOutsideJsonValue (emptyObjects).ok());

    const auto numbers = arrayOf ("0", fourMiB / 2);
    const auto read = text::parseOutsideJson (numbers);
    ASSERT_TRUE (read.ok()) << read.errorText();
    EXPECT_EQ (read->size(), fourMiB / 2);

    // A short text is never refused for its share: a thousand empty arrays.
    EXPECT_TRUE (text::parseOutsideJson (arrayOf ("[]", 1000)).ok());

    // Notes as a host writes them, on one line: objects of a few keys and
    // short arrays of numbers, some nine bytes a value.
    const auto note = juce::String (R"({"position":256,"duration":64,"tuplets":[[3,2]],"notes":[{"pitch":60},{"pitch":64,"v":99}]})");
    const auto notes = arrayOf (note, 20000);
    const auto parsedNotes = text::parseOutsideJson (notes);
    ASSERT_TRUE (parsedNotes.ok()) << parsedNotes.errorText();
    EXPECT_EQ (parsedNotes->size(), 20000);
}

// Where the share ends a text, it ends with the place and the same words
// through every entry of the parse.
TEST (OutsideValues, TheRefusalIsPlacedAndNamedThroughEveryEntry)
{
    const auto text = arrayOf ("{}", 100000);
    const auto asObjectOrArray = text::parseOutsideJson (text);
    const auto asValue = text::parseOutsideJsonValue (text);
    const auto bytes = text.toStdString();
    const auto asBytes = text::parseOutsideJsonBytes (bytes.data(), bytes.size());
    for (const auto* read : { &asObjectOrArray, &asValue, &asBytes })
    {
        ASSERT_FALSE (read->ok());
        EXPECT_EQ (read->errorText(), asObjectOrArray.errorText());
        EXPECT_EQ (read->getDiagnostics().front().line, 1);
        EXPECT_GT (read->getDiagnostics().front().column, 1);
    }
    EXPECT_TRUE (asObjectOrArray.errorText().contains (text::maxOutsideValuesFor (bytes.size()).name));
}

// The memory of a parse is bounded in proportion to the text and in all: a
// text of tiny objects, which the value count lets by, took some thirty
// times its size, and a text of 64 MiB passed 2 GB and then wrote through a
// failed allocation in JUCE's array growth.
TEST (OutsideMemory, ATextOfTinyObjectsIsRefusedByItsShareOfMemoryAndTheKitsTextsAreNot)
{
    const auto tinyObjects = arrayOf (R"({"abcd":0})", 100000);
    const auto bytes = (size_t) tinyObjects.getNumBytesAsUTF8();
    ASSERT_LE (100000 * 5, text::maxOutsideValuesFor (bytes).value); // within the value count
    const auto refused = text::parseOutsideJson (tinyObjects);
    ASSERT_FALSE (refused.ok());
    EXPECT_TRUE (refused.errorText().endsWith ("error: more than " + juce::String (text::maxOutsideMemoryFor (bytes).value) + " bytes of memory for a text of "
                                               + juce::String ((juce::int64) bytes) + " bytes (limit maxOutsideMemory)"))
        << refused.errorText();

    // The kit's texts read: a clip of notes as the tool keeps it, one line or
    // indented, and a host's reply of chords, the densest of them.
    juce::Array<juce::var> notes;
    for (int i = 0; i < 20000; ++i)
        notes.add (text::parseOutsideJson (R"({"relativeTicks":123456,"pitch":60,"duration":256,"velocity":100,"relativeBarIndex":120,"positionInBar":512,"voice":1})").get());
    auto* staff = new juce::DynamicObject();
    staff->setProperty ("noteList", notes);
    const auto clip = juce::var (juce::Array<juce::var> { juce::var (staff) });
    const auto chord = juce::String (R"({"position":256,"duration":256,"voice":1,"noteList":[{"pitch":60,"tied":false},{"pitch":64,"tied":false}]})");
    for (const auto& kept : { juce::JSON::toString (clip, true), juce::JSON::toString (clip, false), arrayOf (chord, 20000) })
    {
        const auto read = text::parseOutsideJson (kept);
        EXPECT_TRUE (read.ok()) << read.errorText();
    }
}

namespace
{
// In a process of its own: 0 when the text, parsed under a 2 GB cap on the
// address space, is refused by its share of memory.
int parsedUnderTwoGigabytes (const juce::String& text)
{
    const rlimit cap { 2000000000, 2000000000 };
    ::setrlimit (RLIMIT_AS, &cap);
    const auto read = text::parseOutsideJson (text);
    return ! read.ok() && read.errorText().contains ("(limit maxOutsideMemory)") ? 0 : 1;
}
} // namespace

// The real bound, in a process of its own under a 2 GB cap on its address
// space: a 64 MiB text of tiny objects is refused by name within the total.
TEST (OutsideMemory, ALargeTextIsRefusedWithinTheTotalUnderATwoGigabyteCap)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves terabytes of address space: there its own checks stand in for the cap";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer reserves terabytes of address space: there its own checks stand in for the cap";
#endif
#endif
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (std::_Exit (parsedUnderTwoGigabytes (arrayOf (R"({"abcd":0})", (64 << 20) / 11))), ::testing::ExitedWithCode (0), "");
}

// What a clip holds once parsed is counted three ways, which must agree:
// the parse's own count, the measure that builds nothing, and the walk of
// a value that has no text yet. Zeltran's opening and its fetch budget by
// them. A text the parse refuses the measure refuses with the same words,
// and a cap below the text's share refuses, by its name, what passes it
// at any moment of the parse.
TEST (OutsideMemory, TheMeasureAndTheWalkOfAValueCountWhatItsParseHolds)
{
    const char* const texts[] = {
        "{}",
        "[]",
        R"({"a": [], "b": {}, "c": [[], [{}]], "d": "", "e": "x"})",
        R"({"title": "Caf\u00e9 \"Quoted\"\n\t\u0001", "pi": 3.14159265358979, "n": -12, "yes": true, "none": null})",
        R"([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, "twenty-one characters"])",
        R"({"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"k10":10})",
    };
    std::vector<juce::String> all (std::begin (texts), std::end (texts));
    all.push_back (arrayOf (R"({"relativeTicks":123456,"pitch":60,"duration":256,"voice":1})", 5000));
    all.push_back (arrayOf (R"("a string of its own")", 100));
    for (const auto& json : all)
    {
        SCOPED_TRACE (json.substring (0, 80));
        const auto parsed = text::parseOutsideJson (json);
        ASSERT_TRUE (parsed.ok()) << parsed.errorText();
        const auto measured = text::measureOutsideJson (json);
        ASSERT_TRUE (measured.ok()) << measured.errorText();
        const auto walked = text::outsideJsonMemoryOf (parsed.get());
        EXPECT_EQ (measured.get(), walked.held);
        EXPECT_EQ (text::measureOutsideJson (juce::JSON::toString (parsed.get(), true)).get(), measured.get()) << "one line or indented, the same values";

        // The cap holds what the parse holds at its most, a growing
        // array's old block and its new one at once.
        EXPECT_GE (walked.most, walked.held);
        EXPECT_TRUE (text::measureOutsideJson (json, lang::Limit<juce::int64> { "maxClipMemory", walked.most }).ok());
        if (walked.most > 0)
        {
            EXPECT_TRUE (text::measureOutsideJson (json, lang::Limit<juce::int64> { "maxClipMemory", walked.most - 1 }).errorText().endsWith ("(limit maxClipMemory)"));
        }
    }

    for (const auto& refused : { arrayOf (R"({"abcd":0})", 100000), juce::String ("{\"a\": [1, 2"), rawString ("[\"\xff\"]") })
    {
        const auto parsed = text::parseOutsideJson (refused);
        ASSERT_FALSE (parsed.ok());
        EXPECT_EQ (text::measureOutsideJson (refused).errorText(), parsed.errorText());
    }
}
