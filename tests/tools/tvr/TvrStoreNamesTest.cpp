// The store as a listing reads it (each member's name and vendor, nothing
// else of its values made) beside the store read whole and each member made
// an entry: the same members in the same order, the same entries, names and
// vendors, and the same refusal, word for word, for stores as the tool
// writes them, escapes and values of every kind, repeated keys, members that
// are no entry, broken texts and each bound of the guarded parse. And a
// file read where its bytes lie beside the same file decoded.

#include "engine/text/OutsideText.h"
#include "tests/support/TestSupport.h"
#include "tools/tvr/cache/CacheText.h"
#include "tools/tvr/cache/RestorableStore.h"

#include <gtest/gtest.h>

namespace
{
using tvr::RestorableStore;

// A member as a read handed it on; an object's text is its address, which
// no two reads share.
juce::String member (const juce::String& key, const RestorableStore::Entry* e)
{
    const auto shown = [] (const juce::String& t) { return t.startsWith ("Object 0x") ? juce::String ("Object") : t; };
    return key + (e != nullptr ? " = " + shown (e->name) + " | " + shown (e->vendor) : " no entry");
}

// What a read handed on, a member a line, and how it ended.
juce::String wholeRead (const juce::File& store)
{
    juce::StringArray seen;
    const auto read = RestorableStore::visitMembers (store, [&] (const juce::String& key, juce::var value)
                                                     {
                                                         const auto e = RestorableStore::entryOf (value);
                                                         seen.add (member (key, e ? &*e : nullptr)); });
    seen.add (read.ok() ? "read" : read.errorText());
    return seen.joinIntoString ("\n");
}

juce::String namesRead (const juce::File& store)
{
    juce::StringArray seen;
    const auto read = RestorableStore::visitMemberNames (store, [&] (std::string_view key, const RestorableStore::Names* n)
                                                         {
                                                             using tvr::cacheText::textOf;
                                                             const RestorableStore::Entry e { {}, {}, n != nullptr ? textOf (n->name) : juce::String(), n != nullptr ? textOf (n->vendor) : juce::String(), {}, {} };
                                                             seen.add (member (textOf (key), n != nullptr ? &e : nullptr)); });
    seen.add (read.ok() ? "read" : read.errorText());
    return seen.joinIntoString ("\n");
}

juce::String repeated (const juce::String& piece, int times, const juce::String& between = ",")
{
    juce::StringArray pieces;
    for (int i = 0; i < times; ++i)
        pieces.add (piece);
    return pieces.joinIntoString (between);
}

juce::String manyKeys (int keys)
{
    juce::StringArray members { R"("line": "l")" };
    for (int i = 0; i < keys; ++i)
        members.add ("\"k" + juce::String (i) + "\": 0");
    return "{" + members.joinIntoString (",") + "}";
}

TEST (TvrStoreNames, TheListingsReadOfTheStoreHandsOnWhatTheWholeReadDoes)
{
    const auto row = juce::String (R"({"path": "p", "line": "1;2;3", "name": "Unit", "vendor": "Maker", "savedAt": "2026-12-25T10:00:00.000Z"})");
    struct Case
    {
        const char* what;
        juce::String text;
        const char* ends; // a piece of the last line both reads end with
    };
    const Case cases[] = {
        { "rows as the tool writes them", "{\"a;1;2\": " + row + ", \"b;1;2\": " + row + "}\r\n", "read" },
        { "no rows", "{}", "read" },
        { "blanks of every kind", "\n {\t\"a\" :\r\n" + row + " \n}\n", "read" },
        { "escapes in keys and values",
          R"({"k\u00e9y\"\\": {"line": "l\n", "name": "\u00dcber \"Bass\"\/\t\a", "vendor": "M\u00e4ker", "path": "\u12ab\\x"}})",
          "read" },
        { "raw characters past ASCII", "{\"\xc3\xa9\": {\"line\": \"l\", \"name\": \"\xe2\x82\xac \xf0\x9f\x8e\xb5\", \"savedAt\": \"\xc3\xa9\"}}", "read" },
        { "single quotes", R"({"a": {"line": 'l', "name": 'Unit \' one', "vendor": ''}})", "read" },
        { "names and vendors of every kind of value",
          R"({"a": {"line": "l", "name": 12, "vendor": true}, "b": {"line": "l", "name": -1.5e3, "vendor": null},
              "c": {"line": "l", "name": {"x": 1}, "vendor": [1, "two"]}, "e": {"line": "l", "name": false}, "d": {"line": "l", "name": 9999999999, "vendor": false}})",
          "read" },
        { "lines that make no entry and lines that do",
          R"({"a": {"line": "", "name": "n"}, "b": {"name": "n"}, "c": {"line": 0, "name": "n"}, "d": {"line": null}, "e": {"line": [], "name": "n"}})",
          "read" },
        { "a key repeated in a row and among the rows",
          R"({"a": {"line": "l", "name": "first", "name": "second", "vendor": "v"}, "b": {"line": ""}, "a": {"line": "l", "vendor": "later"}, "b": )" + row + "}",
          "read" },
        { "members that are no object", R"({"a": "text", "b": [1, {"line": "l"}], "c": 3, "d": null, "e": true, "f": -2})", "read" },
        { "values passed over of every kind",
          R"({"a": {"line": "l", "extra": {"deep": [[[{"x": "y", "z": [1.5, -0, 1e9, false, null]}]]], "more": 'q'}, "name": "n"}})",
          "read" },
        { "a colon missing", R"({"a": {"line": "l", "name" "n"}})", "Expected ':'" },
        { "a comma at the end, which JUCE's grammar takes", "{\"a\": " + row + ",}", "read" },
        { "a text that ends in a string", R"({"a": {"line": "l", "path": "p)", "Unexpected EOF" },
        { "a broken escape in a value passed over", R"({"a": {"line": "l", "path": "\u12G4"}})", "unicode escape" },
        { "a broken number passed over", R"({"a": {"line": "l", "savedAt": 12a}})", "Syntax error in number" },
        { "a sign at the end", R"({"a": {"line": "l", "savedAt": -)", "Syntax error in number" },
        { "a key without quotes", R"({"a": {line: "l"}})", "Expected a property name" },
        { "an empty key", R"({"a": {"": "l"}})", "Invalid property name" },
        { "an array", "[" + row + "]", "not a JSON object" },
        { "nesting past its bound in a value passed over",
          R"({"a": {"line": "l", "extra": )" + repeated ("[", text::maxOutsideNesting.value, "") + repeated ("]", text::maxOutsideNesting.value, "") + "}}",
          "(limit maxOutsideNesting)" },
        { "a row of more keys than an object may have", "{\"a\": " + manyKeys (text::maxOutsideKeys.value) + "}", "(limit maxOutsideKeys)" },
        { "rows of more names than a text may bring",
          "{" + []
              {
                  juce::StringArray rows;
                  for (int i = 0; i <= text::maxOutsideNames.value; i += 100)
                      rows.add ("\"r" + juce::String (i) + "\": " + manyKeys (100).replace ("\"k", "\"k" + juce::String (i) + "_"));
                  return rows.joinIntoString (",");
              }()
              + "}",
          "(limit maxOutsideNames)" },
        { "more values than the text's share", R"({"a": {"line": "l", "extra": [)" + repeated ("[]", 100000) + "]}}", "(limit maxOutsideValues)" },
        { "more memory than the text's share", R"({"a": {"line": "l", "extra": [)" + repeated (R"({"abcd":0})", 100000) + "]}}", "(limit maxOutsideMemory)" },
    };
    qvtest::TempFolder folder;
    const auto store = folder / "restorable-known.json";
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (store.replaceWithText (c.text));
        const auto whole = wholeRead (store);
        EXPECT_EQ (namesRead (store), whole);
        EXPECT_TRUE (whole.fromLastOccurrenceOf ("\n", false, false).contains (c.ends)) << whole.getLastCharacters (300);
    }
}

// A cache file read where its bytes lie gives the text the decoding read
// gives, whatever its bytes, and is refused where that read is refused.
TEST (TvrStoreNames, AFileReadWhereItsBytesLieGivesTheTextOfTheDecodingRead)
{
    using namespace tvr::cacheText;
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        { "empty", "" },
        { "plain", "{\"a\": 1}\r\n" },
        { "characters past ASCII", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5" },
        { "a NUL inside", std::string ("a\0b", 3) },
        { "a byte that is not UTF-8", "a\xff" "b" },
        { "a sequence cut at the end", "ab\xe2\x82" },
        { "past the bound", std::string ((size_t) maxCacheFileBytes.value + 1, 'x') },
    };
    qvtest::TempFolder folder;
    const auto file = folder / "vst_x64.cache";
    const auto same = [] (const juce::File& f)
    {
        const auto text = readCacheFile (f);
        const auto inPlace = readCacheFileText (f);
        EXPECT_EQ (inPlace.ok(), text.ok());
        EXPECT_EQ (inPlace.errorText(), text.errorText());
        if (text.ok() && inPlace.ok())
        {
            EXPECT_EQ (juce::String (inPlace->chars()), text.get());
            // The bytes a listing walks: the text's, without the NUL after them.
            EXPECT_EQ (inPlace->utf8(), bytesOf (text.get()));
        }
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));
        same (file);
    }
    SCOPED_TRACE ("missing, and a folder");
    same (folder / "missing.cache");
    same (folder.get());
}

// A missing store is read as an empty one by both, and one that is no file
// is refused by both in the same words.
TEST (TvrStoreNames, AMissingOrUnreadableStoreEndsBothReadsAlike)
{
    qvtest::TempFolder folder;
    EXPECT_EQ (namesRead (folder / "restorable-known.json"), "read");
    EXPECT_EQ (wholeRead (folder / "restorable-known.json"), "read");
    const auto tooLarge = folder / "large.json";
    ASSERT_TRUE (tooLarge.replaceWithText ("{\"a\": \"" + juce::String::repeatedString ("x", (int) tvr::cacheText::maxCacheFileBytes.value) + "\"}"));
    EXPECT_EQ (namesRead (tooLarge), wholeRead (tooLarge));
    EXPECT_TRUE (namesRead (tooLarge).contains ("maxCacheFileBytes")) << namesRead (tooLarge);
}
} // namespace
