// The assistant's readers in proportion to their input: a chat reply of a
// quarter of a million keys took 44 s to read, an Orvex script of 110,000
// object keys 13 to 20 s, and a long string printed a character at a time
// 27 s; each now ends at once (the tests' time-out catches a return).

#include "tests/hosts/assistant/AssistantStandIn.h"
#include "tools/cvt/script/ScriptParser.h"
#include "tools/cvt/script/ScriptPrinter.h"
#include "tools/cvt/service/CvtHttp.h"

#include <gtest/gtest.h>

namespace
{
// "{a0: 0, a1: 0, ...}" with keys from `first` on.
juce::String objectLiteral (int keys, int first = 0)
{
    juce::MemoryOutputStream out;
    out << "{";
    for (int i = 0; i < keys; ++i)
        out << (i > 0 ? ", " : "") << "a" << juce::String (first + i) << ": 0";
    out << "}";
    return out.toString();
}

juce::String scriptReturning (const juce::String& value) { return "function t()\n{\n  return " + value + ";\n}\n"; }

::testing::AssertionResult refusedBy (const lang::Outcome<juce::var>& parsed, const lang::Limit<int>& limit)
{
    if (parsed.ok())
        return ::testing::AssertionFailure() << "parsed, not refused";
    const auto sentence = cvt::ScriptParser::errorSentence (parsed);
    if (! sentence.startsWith ("Orvex: line ") || ! sentence.contains (limit.name) || ! sentence.contains (juce::String (limit.value)))
        return ::testing::AssertionFailure() << "refused with " << sentence;
    return ::testing::AssertionSuccess();
}
} // namespace

TEST (ChatReplyNames, AReplyOfAQuarterMillionKeysIsReadAsNoJsonAtOnce)
{
    qvhosts::AssistantStandIn standIn;
    std::string body = "{";
    for (int i = 0; i < 250000; ++i)
        body += (i > 0 ? ",\"k" : "\"k") + std::to_string (i) + "\":0";
    body += "}";
    qvhosts::AssistantStandIn::Reply reply;
    reply.body = body;
    standIn.enqueue ("/api/cvt/chat", reply);

    cvt::CvtHttp::Request request;
    request.url = cvt::ServiceEndpoint::loopback (standIn.getPort()).urlFor ("/api/cvt/chat");
    request.loopbackStandIn = true;
    request.body = "{}";
    const auto response = cvt::CvtHttp::perform (request);
    EXPECT_TRUE (response.connected);
    EXPECT_EQ (response.status, 200);
    EXPECT_TRUE (response.body.isVoid()); // past maxOutsideKeys: not JSON the client takes
}

TEST (OrvexNames, ObjectLiteralsAndParametersAreBoundedByName)
{
    const cvt::ScriptLimits limits;
    using cvt::ScriptParser;

    EXPECT_TRUE (ScriptParser::parse (scriptReturning (objectLiteral (limits.maxObjectKeys.value))).ok());
    EXPECT_TRUE (refusedBy (ScriptParser::parse (scriptReturning (objectLiteral (limits.maxObjectKeys.value + 1))), limits.maxObjectKeys));

    // As many keys as a script may hold: one literal of a megabyte.
    auto huge = objectLiteral (85000);
    EXPECT_LT (scriptReturning (huge).getNumBytesAsUTF8(), (size_t) limits.maxSourceBytes.value);
    EXPECT_TRUE (refusedBy (ScriptParser::parse (scriptReturning (huge)), limits.maxObjectKeys));

    // Literals within their bound, whose names together pass the script's.
    juce::StringArray items;
    for (int first = 0; first < limits.maxNames.value; first += limits.maxObjectKeys.value)
        items.add (objectLiteral (juce::jmin (limits.maxObjectKeys.value, limits.maxNames.value - first), first));
    EXPECT_TRUE (ScriptParser::parse (scriptReturning ("[" + items.joinIntoString (", ") + "]")).ok());
    items.add ("{ another: 1 }");
    EXPECT_TRUE (refusedBy (ScriptParser::parse (scriptReturning ("[" + items.joinIntoString (", ") + "]")), limits.maxNames));

    // A function's parameters become the keys of every call's arguments.
    juce::StringArray params, args;
    for (int i = 0; i <= limits.maxParameters.value; ++i)
    {
        params.add ("p" + juce::String (i));
        args.add ("0");
    }
    const auto call = [&] (int count)
    {
        return "function f(" + juce::StringArray (params.begin(), count).joinIntoString (", ") + ")\n{\n  return 0;\n}\nf("
               + juce::StringArray (args.begin(), count).joinIntoString (", ") + ");\n";
    };
    EXPECT_TRUE (ScriptParser::parse (call (limits.maxParameters.value)).ok());
    EXPECT_TRUE (refusedBy (ScriptParser::parse (call (limits.maxParameters.value + 1)), limits.maxParameters));
}

// A script's longest string literal prints whole, escapes and all.
TEST (OrvexNames, ALongStringPrintsAtOnce)
{
    const auto text = juce::String::repeatedString ("ab\\\"\\n\\t\\\\ ", 80000);
    const auto parsed = cvt::ScriptParser::parse (scriptReturning ("\"" + text + "\""));
    ASSERT_TRUE (parsed.ok()) << parsed.errorText();
    const auto printed = cvt::ScriptPrinter::print (cvt::ScriptParser::stripSpans (parsed.get()));
    ASSERT_TRUE (printed.ok()) << printed.errorText();
    EXPECT_TRUE (printed.get().contains ("\"" + text + "\""));
    EXPECT_EQ (cvt::ScriptPrinter::escapeString ("tab\there \"q\" back\\slash\r\n"), "tab\\there \\\"q\\\" back\\\\slash\\r\\n");
}
