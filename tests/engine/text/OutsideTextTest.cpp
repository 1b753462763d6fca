/*
 * Checks how text from outside the program is read: JSON and XML held to a nesting limit, state
 * files, size-limited text files, line breaks and integers. JUCE's own parsers serve as the
 * yardstick, so within the limit a reading has to match theirs, apart from DOCTYPE entities.
 * Failures are judged by their diagnostics, whose file, object, line and column are put together
 * by errorText(). The state file tests write a file into a temporary folder, read it, and then
 * look at the tree returned, at the place the file was moved to and at the message for the user.
 */
#include "engine/text/OutsideText.h"
#include "engine/text/TextUtils.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Callers pass counts of up to 200000, and the state file test passes the byte limit itself cast
// to int, so that limit has to stay within the range of an int.
juce::String repeated (const char* piece, int times)
{
    return juce::String::repeatedString (piece, times);
}

// A template because the JSON and XML outcomes hold different value types. It asks for the limit's
// name and its value, so a plain syntax error does not pass as a refusal. If the limit changes,
// the "512" here and the counts of 511 to 513 in the tests change with it.
template <typename Value>
bool namesTheNestingLimit (const lang::Outcome<Value>& read)
{
    return ! read.ok() && read.errorText().contains (text::maxOutsideNesting.name) && read.errorText().contains ("512");
}
} // namespace

// Deep nesting hidden from a scanner that knows one quote style, or an
// escape, is counted as the parser reads it.
TEST (OutsideJson, DeepNestingIsRefusedWithTheLimitInEveryDisguise)
{
    const juce::String cases[] = {
        repeated ("[", 100000),
        repeated ("{\"a\":", 100000),
        "{\"a\": '\"', \"b\": " + repeated ("[", 100000),
        "['\\'', " + repeated ("[", 100000),
        "[\"\\\"\", " + repeated ("{\"x\":", 100000),
        "{\"a\": \"\\u0022'\", \"b\": " + repeated ("{\"c\":", 100000),
    };
    for (const auto& text : cases)
    {
        // The first 40 characters are enough to tell the cases apart, while the full texts would
        // flood a failure report.
        SCOPED_TRACE (text.substring (0, 40).toStdString());
        EXPECT_TRUE (namesTheNestingLimit (text::parseOutsideJson (text)));
        EXPECT_TRUE (namesTheNestingLimit (text::parseOutsideJsonValue (text)));
    }
}

TEST (OutsideJson, TheLimitIsExact)
{
    // The 512th level is still accepted and the 513th is refused, even though both texts are
    // properly closed.
    EXPECT_TRUE (text::parseOutsideJson (repeated ("[", 512) + repeated ("]", 512)).ok());
    EXPECT_TRUE (namesTheNestingLimit (text::parseOutsideJson (repeated ("[", 513) + repeated ("]", 513))));
    // Objects and arrays share one count: 511 objects around one array make exactly 512 levels.
    EXPECT_TRUE (text::parseOutsideJson (repeated ("{\"a\":", 511) + "[]" + repeated ("}", 511)).ok());
}

// Within the limit the guarded parse reads what JUCE's parser reads.
TEST (OutsideJson, ReadsAsJuceReads)
{
    // The list mixes sound and broken texts without saying which is which. JUCE's answer is the
    // expected one, so a new case needs only its text.
    const char* cases[] = {
        "{\"a\": 1, \"b\": [true, false, null], \"c\": {\"d\": 'single \\' quoted'}}",
        "[\"esc \\\" \\\\ \\/ \\a \\b \\f \\n \\r \\t \\u00e9 \\q\", -0, -12, 3.5e2, 1.25, 2147483648, 9223372036854775807]",
        "  [ ]  trailing",
        "{\"\\u0041\": 'x'}",
        "[1 2]",
        "{'a': 1}",
        "{\"a\" 1}",
        "[1,",
        "[\"cut",
        "[\"\\u12g4\"]",
        "[-]",
        "[12x]",
        "",
        "true",
    };
    for (const char* text : cases)
    {
        SCOPED_TRACE (text);
        juce::var juces;
        const auto ours = text::parseOutsideJson (text);
        const auto juceResult = juce::JSON::parse (text, juces);
        // Success, error wording and value are compared separately. The values are compared as
        // printed text because juce::var compares objects by pointer, and two parses never share
        // one.
        EXPECT_EQ (ours.ok(), juceResult.wasOk());
        EXPECT_EQ (ours.errorText(), juceResult.getErrorMessage());
        EXPECT_EQ (juce::JSON::toString (ours.valueOr ({}), true), juce::JSON::toString (juces, true));

        // This reading is held against JSON::fromString, which takes any value at the top level,
        // where JSON::parse wants an object or an array. The bare "true" at the end of the list
        // shows the difference. Only the value is compared here, as fromString reports no error.
        const auto value = text::parseOutsideJsonValue (text).valueOr ({});
        EXPECT_EQ (juce::JSON::toString (value, true), juce::JSON::toString (juce::JSON::fromString (text), true));
    }
}

// A failed parse says where it stopped as a place of its own, and reads
// back as JUCE's words for the same text; XML has no place to give.
TEST (OutsideJson, AFailureCarriesItsLineAndColumn)
{
    // The colon is missing on the third line. Two spaces, the three characters of "b" and one more
    // space fill columns 1 to 6, so the parser meets the 2 at column 7, where it expected the
    // colon.
    const juce::String text = "{\n  \"a\": 1,\n  \"b\" 2\n}";
    const auto read = text::parseOutsideJson (text);
    ASSERT_FALSE (read.ok());
    ASSERT_EQ (read.getDiagnostics().size(), 1u);
    const auto& diagnostic = read.getDiagnostics()[0];
    EXPECT_EQ (diagnostic.line, 3);
    EXPECT_EQ (diagnostic.column, 7);
    // The text came from memory, so no file is named and errorText() starts directly with the line
    // and column.
    EXPECT_TRUE (diagnostic.file.isEmpty());
    juce::var ignored;
    EXPECT_EQ (read.errorText(), juce::JSON::parse (text, ignored).getErrorMessage());
    EXPECT_EQ (read.errorText(), "3:7: error: Expected ':'");

    const auto xml = text::parseOutsideXmlTree ("<a><b></a>");
    ASSERT_FALSE (xml.ok());
    EXPECT_EQ (xml.getDiagnostics()[0].line, 0);
    EXPECT_EQ (xml.errorText(), xml.getDiagnostics()[0].message);
}

TEST (OutsideXml, DeepNestingIsRefusedAndTheLimitIsExact)
{
    EXPECT_TRUE (namesTheNestingLimit (text::parseOutsideXmlTree (repeated ("<a>", 200000))));
    // The <b> inside the quoted attribute is text and opens no element. The declaration before the
    // root and the space in "<b >" must not throw the count off either.
    EXPECT_TRUE (namesTheNestingLimit (text::parseOutsideXmlTree ("<?xml version=\"1.0\"?>\n<a x='&quot;<b>'>" + repeated ("<b >", 200000))));

    EXPECT_TRUE (text::parseOutsideXmlTree (repeated ("<a>", 512) + repeated ("</a>", 512)).ok());
    EXPECT_TRUE (namesTheNestingLimit (text::parseOutsideXmlTree (repeated ("<a>", 513) + repeated ("</a>", 513))));
}

TEST (OutsideXml, ReadsTheKitsOwnTreesAsJuceDoes)
{
    // The tree has nested, empty and sibling children as well as numbers, so order, depth and
    // property values all have to survive the trip through XML.
    juce::ValueTree root ("APP_STATE");
    root.setProperty ("hostVersion", 20250, nullptr);
    // Markup characters, both kinds of quote, a tab and a line break all need escaping in an
    // attribute; a raw tab or line break would be read as a space under XML's rules.
    root.setProperty ("title", juce::String::fromUTF8 ("Sonate \xc3\xa0 <Cr\xc3\xa9mone> & \"friends\" 'n'\ttab\nline"), nullptr);
    juce::ValueTree child ("GADGET");
    child.setProperty ("x", -12, nullptr);
    child.appendChild (juce::ValueTree ("EMPTY"), nullptr);
    root.appendChild (child, nullptr);
    root.appendChild (juce::ValueTree ("SECOND"), nullptr);

    const auto xml = root.toXmlString();
    const auto read = text::parseOutsideXmlTree (xml);
    ASSERT_TRUE (read.ok());
    EXPECT_TRUE (read->isEquivalentTo (juce::ValueTree::fromXml (xml)));
    // XML holds the numbers as text, but juce::var finds 20250 equal to "20250", so the tree still
    // matches the one it was written from.
    EXPECT_TRUE (read->isEquivalentTo (root));

    // Comments, instructions, CDATA, text and character references.
    const auto other = text::parseOutsideXmlTree ("<!-- c --><?pi x?><R a=\"&#65;&#x42;&lt;&unknown;\"> text <![CDATA[<X/>]]><!-- <Y/> --><C/></R>");
    ASSERT_TRUE (other.ok());
    const auto& ours = other.get();
    EXPECT_EQ (ours.getType().toString(), "R");
    // &#65; is A, &#x42; is B and &lt; is <, while an entity that is not known stays as it was
    // written.
    EXPECT_EQ (ours["a"].toString(), "AB<&unknown;");
    // Only C counts as a child: the loose text, the <X/> inside CDATA and the <Y/> inside a
    // comment add no node.
    ASSERT_EQ (ours.getNumChildren(), 1);
    EXPECT_EQ (ours.getChild (0).getType().toString(), "C");
}

// JUCE's reader expands entities of a DOCTYPE, one that names itself without
// end; the guarded reader expands none.
TEST (OutsideXml, ADoctypeEntityIsNeverExpanded)
{
    // The entity e refers to itself twice, so each round of expansion would double the text
    // without ever ending.
    const auto tree = text::parseOutsideXmlTree ("<!DOCTYPE r [<!ENTITY e \"&e;&e;\">]><r a=\"&e;\"/>");
    ASSERT_TRUE (tree.ok());
    EXPECT_EQ (tree.get()["a"].toString(), "&e;");

    // Each text stops short or goes wrong at a different point, from nothing at all to a DOCTYPE
    // without its end. Only the failure is checked, not its wording.
    for (const char* broken : { "", "   ", "<", "<a", "<a b>", "<a b='1>", "<a></a", "<a><b></a>", "text", "<!DOCTYPE x" })
    {
        SCOPED_TRACE (broken);
        EXPECT_FALSE (text::parseOutsideXmlTree (broken).ok());
    }
}

TEST (StateFile, AnUnreadableFileIsPutAsideWholeAndTheKitGetsDefaults)
{
    qvtest::TempFolder folder;
    const auto file = folder / "AppState.xml";

    struct Case
    {
        const char* what;
        juce::String content;
        const char* named;
    };
    // Each case is refused for its own reason. The last is well-formed XML, 12 characters followed
    // by as many spaces as the limit has bytes, so nothing but its size can be at fault.
    const Case cases[] = {
        { "too deep", repeated ("<a>", 200000), "maxOutsideNesting" },
        { "broken", "<APP_STATE x=\"1\"", "unmatched" },
        { "too big", "<APP_STATE/>" + repeated (" ", (int) text::maxStateFileBytes.value), "maxStateFileBytes" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (file.replaceWithText (c.content));
        const auto read = text::readStateFile (file);
        // The outcome still holds a value beside its diagnostics: an invalid tree, which tells the
        // caller to use its defaults, and the place the file went.
        EXPECT_FALSE (read->tree.isValid());
        EXPECT_TRUE (read.errorText().contains (c.named)) << read.errorText();
        EXPECT_FALSE (file.exists());
        ASSERT_TRUE (read->movedTo.existsAsFile());
        EXPECT_TRUE (read->movedTo.getFileName().startsWith ("AppState.xml.unreadable-"));
        EXPECT_EQ (read->movedTo.getSize(), (juce::int64) c.content.getNumBytesAsUTF8()); // nothing lost
        EXPECT_TRUE (text::stateFileMovedAsideMessage (read).contains (read->movedTo.getFullPathName()));
        // The name is dated to the second, so two cases within one second would ask for the same
        // name if the copy stayed.
        read->movedTo.deleteFile();
    }

    // The name is dated by the clock handed in.
    const qvtest::ManualClock clock;
    ASSERT_TRUE (file.replaceWithText ("<APP_STATE x=\"1\""));
    const auto dated = text::readStateFile (file, {}, clock);
    EXPECT_EQ (dated->movedTo.getFileName(), "AppState.xml.unreadable-" + juce::Time (clock.wallClockMs()).formatted ("%Y%m%d-%H%M%S"));
    dated->movedTo.deleteFile();

    // Missing and good files are no problem.
    EXPECT_TRUE (text::readStateFile (file).getDiagnostics().empty());
    // The reads before this moved the file away, so it has to be written anew; a good file is then
    // left where it is.
    ASSERT_TRUE (text::writeValueTreeFile (file, juce::ValueTree ("APP_STATE").setProperty ("a", 1, nullptr)));
    const auto good = text::readStateFile (file);
    EXPECT_TRUE (good.getDiagnostics().empty());
    EXPECT_EQ ((int) good->tree["a"], 1);
    EXPECT_TRUE (file.existsAsFile());
}

// A refused state file is passed over, not failed: the caller gets the
// defaults and where the file went, and one diagnostic whose parts (file,
// object, reason) read back as the text users have always been shown.
TEST (StateFile, ARefusedFileIsPassedOverWithItsNameAndReason)
{
    qvtest::TempFolder folder;
    // The check runs on a file that is already sound XML, and refuses it when a chipContent
    // property does not hold JSON.
    const auto check = text::jsonPropertiesCheck ({ "chipContent" });

    struct Case
    {
        const char* what;
        const char* fileName;
        juce::String content;
        const char* object;
        const char* text;
    };
    // In the second case the JSON breaks off after 14 characters, hence 1:15, a place counted
    // within the property and not within the file. The object names the property and its element;
    // it is empty when the file as a whole is not XML.
    const Case cases[] = {
        { "not XML", "AppState.xml", "<APP_STATE x=\"1\"", "", "AppState.xml: unmatched tags" },
        { "a property that is not JSON", "Zeltran.xml", "<ZLT_STATE><CLIP chipContent='{\"staffList\": '/></ZLT_STATE>", "\"chipContent\" in CLIP", "Zeltran.xml: \"chipContent\" in CLIP: 1:15: error: Syntax error" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = folder / c.fileName;
        ASSERT_TRUE (file.replaceWithText (c.content));
        const auto read = text::readStateFile (file, check);
        ASSERT_TRUE (read.ok()); // the defaults, never a failure
        EXPECT_FALSE (read->tree.isValid());
        ASSERT_EQ (read.getDiagnostics().size(), 1u);
        const auto& diagnostic = read.getDiagnostics()[0];
        EXPECT_EQ (diagnostic.file, c.fileName);
        EXPECT_EQ (diagnostic.object, c.object);
        EXPECT_EQ (read.errorText(), c.text);
        EXPECT_FALSE (file.exists());
        EXPECT_TRUE (read->movedTo.existsAsFile());
        // The message is compared whole, so any change to its wording, its blank lines or the full
        // path at its end shows up here.
        EXPECT_EQ (text::stateFileMovedAsideMessage (read),
                   "A saved state could not be read, and the defaults are used instead.\n\n" + juce::String (c.text)
                       + "\n\nThe file was kept as " + read->movedTo.getFullPathName());
    }
}

TEST (BoundedRead, AFileOverItsLimitIsRefusedWithTheLimitNamed)
{
    qvtest::TempFolder folder;
    const auto file = folder / "big.txt";
    // A limit made for this test keeps the file tiny, and its name has to turn up in the error.
    constexpr lang::Limit<juce::int64> limit { "maxTestBytes", 10 };

    // Ten bytes are exactly at the limit and still read; the eleventh is refused.
    ASSERT_TRUE (file.replaceWithText ("0123456789"));
    EXPECT_EQ (text::readTextFileWithin (file, limit).get(), "0123456789");
    ASSERT_TRUE (file.replaceWithText ("0123456789A"));
    const auto read = text::readTextFileWithin (file, limit);
    ASSERT_FALSE (read.ok());
    ASSERT_EQ (read.getDiagnostics().size(), 1u);
    EXPECT_EQ (read.getDiagnostics()[0].file, "big.txt");
    EXPECT_EQ (read.errorText(), "big.txt: larger than 10 bytes (limit maxTestBytes)");

    // A missing file is an empty text and a success, so a caller who needs to know whether it
    // exists has to ask separately.
    const auto missing = text::readTextFileWithin (folder / "none.txt", limit);
    EXPECT_TRUE (missing.ok() && missing.get().isEmpty());
    EXPECT_FALSE (text::readTextFileWithin (folder.get(), limit).ok()); // a folder is no text
}

TEST (LinearWriter, EveryLineBreakBecomesCrLfInOnePass)
{
    // "\r\n" counts as one break and a lone "\r" or "\n" as one each, so the fourth text splits
    // into \n, \r, \r\n, \n and \r and gives five breaks.
    const std::pair<const char*, const char*> cases[] = {
        { "", "" },
        { "a", "a" },
        { "a\r\nb\rc\nd", "a\r\nb\r\nc\r\nd" },
        { "\n\r\r\n\n\r", "\r\n\r\n\r\n\r\n\r\n" },
        { "\xc3\xa9\n", "\xc3\xa9\r\n" },
    };
    for (const auto& [in, out] : cases)
    {
        const auto bytes = text::toCrLfUtf8 (juce::String::fromUTF8 (in));
        EXPECT_EQ (bytes.toString(), juce::String::fromUTF8 (out)) << in;
    }

    qvtest::TempFolder folder;
    const auto lines = repeated ("G1:OXT.X|{}\n", 20000);
    ASSERT_TRUE (text::replaceFileWithText (folder / "guestOutbox.txt", lines));
    // The text is plain ASCII, one byte a character, and each of its 20000 breaks grows by one
    // byte.
    EXPECT_EQ ((folder / "guestOutbox.txt").getSize(), (juce::int64) lines.length() + 20000);
}

TEST (LenientInt, ValuesBeyondThe32BitRangeAreToldApart)
{
    using text::LeadingSign;
    EXPECT_EQ (text::readLeadingIntInRange ("2147483647", LeadingSign::plusOrMinus), 2147483647);
    EXPECT_EQ (text::readLeadingIntInRange ("-2147483648", LeadingSign::plusOrMinus), std::numeric_limits<int>::min());
    EXPECT_EQ (text::readLeadingIntInRange ("2147483648", LeadingSign::plusOrMinus), std::nullopt);
    EXPECT_EQ (text::readLeadingIntInRange ("-2147483649", LeadingSign::plusOrMinus), std::nullopt);
    EXPECT_EQ (text::readLeadingIntInRange (" 12x", LeadingSign::plusOrMinus), 12);
    // Text without a number reads as 0; nullopt is kept for a number that does not fit.
    EXPECT_EQ (text::readLeadingIntInRange ("x", LeadingSign::plusOrMinus), 0);
    EXPECT_EQ (text::readLenientInt ("99999999999"), std::numeric_limits<int>::max()); // the lenient reading saturates as before
}
