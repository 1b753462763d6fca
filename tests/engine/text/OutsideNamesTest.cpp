// The guarded parse in proportion to its input: every name became a
// juce::Identifier (an insert into JUCE's one sorted string pool) and was
// set through a search of the names before it, so a state file or a reply
// of 250,000 distinct names took minutes. Names, keys and attributes are
// now bounded, each refusal naming its limit, and what is within them reads
// as it always did.

#include "engine/text/OutsideText.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// {"<prefix>0": 0, "<prefix>1": 0, ...}
juce::String jsonObject (int keys, const juce::String& prefix = "k", int first = 0)
{
    juce::MemoryOutputStream out;
    out << "{";
    for (int i = 0; i < keys; ++i)
        out << (i > 0 ? "," : "") << "\"" << prefix << juce::String (first + i) << "\":" << juce::String (i);
    out << "}";
    return out.toString();
}

// [object, object, ...], each of `keys` keys, the names running on.
juce::String jsonObjects (int objects, int keys, bool sameNames = false)
{
    juce::MemoryOutputStream out;
    out << "[";
    for (int o = 0; o < objects; ++o)
        out << (o > 0 ? "," : "") << jsonObject (keys, "k", sameNames ? 0 : o * keys);
    out << "]";
    return out.toString();
}

// [object, object, ...] of as many keys as an object may have, with the
// names k0 .. k<names - 1>.
juce::String jsonNaming (int names)
{
    juce::StringArray objects;
    for (int first = 0; first < names; first += text::maxOutsideKeys.value)
        objects.add (jsonObject (juce::jmin (text::maxOutsideKeys.value, names - first), "k", first));
    return "[" + objects.joinIntoString (",") + "]";
}

// <e a0="0" a1="1" .../>
juce::String xmlElement (const juce::String& name, int attributes, int first = 0)
{
    juce::MemoryOutputStream out;
    out << "<" << name;
    for (int i = 0; i < attributes; ++i)
        out << " a" << juce::String (first + i) << "=\"" << juce::String (i) << "\"";
    out << "/>";
    return out.toString();
}

// <R><e0 .../><e1 .../>...</R>, the attribute names running on.
juce::String xmlElements (int elements, int attributes, bool distinctElementNames)
{
    juce::MemoryOutputStream out;
    out << "<R>";
    for (int e = 0; e < elements; ++e)
        out << xmlElement (distinctElementNames ? "e" + juce::String (e) : juce::String ("e"), attributes, e * attributes);
    out << "</R>";
    return out.toString();
}

template <typename Value>
::testing::AssertionResult refusedBy (const lang::Outcome<Value>& read, const lang::Limit<int>& limit)
{
    if (read.ok())
        return ::testing::AssertionFailure() << "read, not refused";
    if (! read.errorText().contains (limit.name) || ! read.errorText().contains (juce::String (limit.value)))
        return ::testing::AssertionFailure() << "refused with " << read.errorText();
    return ::testing::AssertionSuccess();
}
} // namespace

// Within the limits the values are JUCE's, a repeated key included: it keeps
// its first place and takes its last value.
TEST (OutsideNames, JsonWithinTheLimitsReadsAsJuceReadsIt)
{
    const juce::String cases[] = {
        "{\"a\": 1, \"b\": 2, \"a\": 3}",
        "{\"a\": {\"x\": 1}, \"a\": [2], \"b\": {\"a\": 1, \"a\": {}}}",
        "[{\"\\u00e9\": 1, \"\\u00c3\\u00a9\": 2, \"\\u00e9\": 3}]",
        jsonObject (text::maxOutsideKeys.value),
        jsonNaming (text::maxOutsideNames.value),
        jsonObjects (50, text::maxOutsideKeys.value, true),
    };
    for (const auto& text : cases)
    {
        SCOPED_TRACE (text.substring (0, 60).toStdString());
        juce::var juces;
        ASSERT_TRUE (juce::JSON::parse (text, juces).wasOk());
        const auto ours = text::parseOutsideJson (text);
        ASSERT_TRUE (ours.ok()) << ours.errorText();
        EXPECT_EQ (juce::JSON::toString (ours.get(), true), juce::JSON::toString (juces, true));
        EXPECT_EQ (juce::JSON::toString (text::parseOutsideJsonValue (text).valueOr ({}), true), juce::JSON::toString (juces, true));
    }
}

TEST (OutsideNames, XmlWithinTheLimitsReadsAsBefore)
{
    // A repeated attribute keeps its first place and takes its last value.
    const auto repeated = text::parseOutsideXmlTree ("<R x=\"1\" y=\"2\" x=\"3\"><x x=\"4\"/></R>");
    ASSERT_TRUE (repeated.ok());
    ASSERT_EQ (repeated->getNumProperties(), 2);
    EXPECT_EQ (repeated->getPropertyName (0).toString(), "x");
    EXPECT_EQ (repeated.get()["x"].toString(), "3");
    EXPECT_EQ (repeated.get()["y"].toString(), "2");
    EXPECT_EQ (repeated->getChild (0)["x"].toString(), "4");

    // The largest element and the most names the limits let through, as JUCE
    // reads the same text.
    for (const auto& xml : { "<R>" + xmlElement ("e", text::maxOutsideAttributes.value) + "</R>",
                             xmlElements (text::maxOutsideNames.value / (text::maxOutsideAttributes.value + 1), text::maxOutsideAttributes.value, true) })
    {
        const auto ours = text::parseOutsideXmlTree (xml);
        ASSERT_TRUE (ours.ok()) << ours.errorText();
        EXPECT_TRUE (ours->isEquivalentTo (juce::ValueTree::fromXml (xml)));
    }
}

// Each bound is exact, and past it the text is refused by the limit's name.
TEST (OutsideNames, EachLimitIsExactAndNamed)
{
    using text::maxOutsideAttributes;
    using text::maxOutsideKeys;
    using text::maxOutsideNames;

    EXPECT_TRUE (text::parseOutsideJson (jsonObject (maxOutsideKeys.value)).ok());
    EXPECT_TRUE (refusedBy (text::parseOutsideJson (jsonObject (maxOutsideKeys.value + 1)), maxOutsideKeys));
    // Counted as written: a key repeated past the bound is refused too.
    const auto sameKey = "{" + juce::String::repeatedString ("\"a\":0,", maxOutsideKeys.value) + "\"a\":1}";
    EXPECT_TRUE (refusedBy (text::parseOutsideJson (sameKey), maxOutsideKeys));
    EXPECT_TRUE (refusedBy (text::parseOutsideJsonValue (jsonObject (maxOutsideKeys.value + 1)), maxOutsideKeys));

    // Names are counted over the whole text, whichever objects bring them.
    EXPECT_TRUE (text::parseOutsideJson (jsonNaming (maxOutsideNames.value)).ok());
    EXPECT_TRUE (refusedBy (text::parseOutsideJson (jsonNaming (maxOutsideNames.value + 1)), maxOutsideNames));

    EXPECT_TRUE (text::parseOutsideXmlTree (xmlElement ("e", maxOutsideAttributes.value)).ok());
    EXPECT_TRUE (refusedBy (text::parseOutsideXmlTree (xmlElement ("e", maxOutsideAttributes.value + 1)), maxOutsideAttributes));
    const auto sameAttribute = "<e" + juce::String::repeatedString (" a=\"0\"", maxOutsideAttributes.value + 1) + "/>";
    EXPECT_TRUE (refusedBy (text::parseOutsideXmlTree (sameAttribute), maxOutsideAttributes));

    // Element and attribute names share the bound: "R", 63 elements e0..e62
    // and their 4032 attributes a0..a4031 fill it.
    ASSERT_EQ (maxOutsideNames.value, 1 + 63 + 63 * 64);
    const auto filled = xmlElements (63, 64, true);
    EXPECT_TRUE (text::parseOutsideXmlTree (filled).ok());
    EXPECT_TRUE (refusedBy (text::parseOutsideXmlTree (filled.replace ("</R>", "<another/></R>")), maxOutsideNames));
}

// The texts of the report, each refused at once (the test's time-out
// catches a return of the old costs; it used to take minutes).
TEST (OutsideNames, AQuarterMillionDistinctNamesAreRefusedAtOnce)
{
    constexpr int many = 250000;
    EXPECT_TRUE (refusedBy (text::parseOutsideJson (jsonObject (many)), text::maxOutsideKeys));
    EXPECT_TRUE (refusedBy (text::parseOutsideJson (jsonObjects (many / text::maxOutsideKeys.value, text::maxOutsideKeys.value)), text::maxOutsideNames));
    EXPECT_TRUE (refusedBy (text::parseOutsideXmlTree (xmlElements (many, 0, true)), text::maxOutsideNames));
    EXPECT_TRUE (refusedBy (text::parseOutsideXmlTree (xmlElement ("STATE", many)), text::maxOutsideAttributes));
    EXPECT_TRUE (refusedBy (text::parseOutsideXmlTree (xmlElements (200, 1000, false)), text::maxOutsideNames));

    // The largest text a state may be, of elements as full as the limits
    // let them be, reads in time in proportion to its size.
    juce::MemoryOutputStream out;
    out << "<R>";
    const auto element = xmlElement ("e", text::maxOutsideAttributes.value);
    while (out.getDataSize() + (size_t) element.length() < (size_t) text::maxStateFileBytes.value / 2)
        out << element;
    out << "</R>";
    const auto read = text::parseOutsideXmlTree (out.toString());
    ASSERT_TRUE (read.ok()) << read.errorText();
    EXPECT_GT (read->getNumChildren(), 500);
}

TEST (OutsideNames, AStateFileOfAQuarterMillionNamesIsPutAside)
{
    qvtest::TempFolder folder;
    const auto file = folder / "AppState.xml";
    juce::MemoryOutputStream state;
    state << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<APP_STATE>";
    for (int i = 0; i < 249000; ++i)
        state << "<W" << juce::String (i) << "/>";
    state << "</APP_STATE>";
    ASSERT_TRUE (file.replaceWithText (state.toString()));
    const auto read = text::readStateFile (file);
    EXPECT_FALSE (read->tree.isValid());
    EXPECT_TRUE (read.errorText().startsWith ("AppState.xml: ")) << read.errorText();
    EXPECT_TRUE (read.errorText().contains (text::maxOutsideNames.name)) << read.errorText();
    EXPECT_TRUE (read->movedTo.existsAsFile());
}

// A reader bound by a deadline asks the parse to stop; it stops at once.
// (The elements carry a short text so that the whole stays within the
// values its bytes allow.)
TEST (OutsideNames, AJsonParseAskedToStopEnds)
{
    const auto big = "[" + juce::String::repeatedString ("[1, {\"a\": 2, \"b\": \"text\"}], ", 100000) + "0]";
    int asked = 0;
    const auto stopped = text::parseOutsideJsonValue (big, [&asked] { return ++asked == 2; });
    ASSERT_FALSE (stopped.ok());
    EXPECT_TRUE (stopped.errorText().endsWith ("error: stopped")) << stopped.errorText();
    EXPECT_EQ (asked, 2);

    const auto whole = text::parseOutsideJsonValue (big, [] { return false; });
    ASSERT_TRUE (whole.ok());
    EXPECT_EQ (whole->size(), 100001);
}

// A "-" at the text's end took the end as its first digit and read on past
// it (found by fuzzing Oxtera's note previews): now a syntax error in a
// number, where a sign before anything else still reads as JUCE reads it.
TEST (OutsideNames, AMinusThatEndsTheTextIsASyntaxErrorInANumber)
{
    for (const auto* text : { "[-", "[1, -", "{\"a\": -", "[- \n" })
    {
        SCOPED_TRACE (text);
        const auto read = text::parseOutsideJson (text);
        ASSERT_FALSE (read.ok());
        EXPECT_TRUE (read.errorText().endsWith ("error: Syntax error in number")) << read.errorText();
    }
    EXPECT_FALSE (text::parseOutsideJsonValue ("-").ok());
    EXPECT_FALSE (text::parseOutsideJsonValue ("  - ").ok());

    // A number after its sign, space between them or not, reads as before.
    EXPECT_EQ (juce::JSON::toString (text::parseOutsideJson ("[-1, - 2, -0.5, -3e2]").valueOr ({}), true), "[-1, -2, -0.5, -300.0]");
}
