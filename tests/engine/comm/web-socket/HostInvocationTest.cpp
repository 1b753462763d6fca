/*
 * Pins down the JSON texts exchanged with the host and the choice of its port. The texts the kit
 * writes, intro and invocation, are parsed back and compared member by member, in order. The texts
 * it reads, replies and the intro's answer, are fed in broken and whole forms, and whatever does
 * not fit must come back as no reply or an empty token. The port test changes the process
 * environment and clears it again at the end.
 */
#include "engine/comm/web-socket/HostInvocation.h"
#include "engine/comm/web-socket/WebSocketOptions.h"
#include "tests/hosts/connect/ConnectJson.h"

#include "platform/Environment.h"

#include <gtest/gtest.h>

using namespace comm;

using qvhosts::memberNames;

TEST (HostInvocation, IntroCarriesEitherPluginsOrTheToken)
{
    const auto withoutToken = juce::JSON::parse (invocation::makeIntro ({}));
    // The full list of names is compared, so an intro carrying both plugins and sessionToken would
    // fail here as well as one lacking either.
    EXPECT_EQ (memberNames (withoutToken), (juce::StringArray { "message", "clientName", "handshakeVersion", "plugins" }));
    EXPECT_EQ (withoutToken["message"].toString(), "connect");
    EXPECT_EQ (withoutToken["clientName"].toString(), "Quorvia Tools");
    EXPECT_EQ (withoutToken["handshakeVersion"].toString(), "1.0");
    ASSERT_TRUE (withoutToken["plugins"].isArray());
    EXPECT_EQ (withoutToken["plugins"].size(), 1);
    EXPECT_EQ (withoutToken["plugins"][0].toString(), "KWE");

    // A token with quotes and backslashes must stay one JSON text.
    const juce::String token ("to\"k\\en\n1");
    const auto withToken = juce::JSON::parse (invocation::makeIntro (token));
    EXPECT_EQ (memberNames (withToken), (juce::StringArray { "message", "clientName", "handshakeVersion", "sessionToken" }));
    EXPECT_EQ (withToken["sessionToken"].toString(), token);
}

TEST (HostInvocation, InvocationIsOneLineWithArgsInOrder)
{
    auto* object = new juce::DynamicObject();
    // The var shares ownership of the object by reference count, so the raw pointer stays usable
    // while arg lives and must not be deleted.
    juce::var arg (object);
    object->setProperty ("transportAction", "Stop");
    object->setProperty ("ratio", 0.125);

    const auto text = invocation::makeInvocation (42, "QV_Oxtera", "transport", arg);
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto parsed = juce::JSON::parse (text);
    EXPECT_EQ (memberNames (parsed), (juce::StringArray { "message", "name", "method", "args" }));
    EXPECT_EQ (parsed["message"].toString(), "invokePlugin");
    EXPECT_EQ (parsed["name"].toString(), "KWE");
    EXPECT_EQ (parsed["method"].toString(), "callMethod");
    // The order is the contract: message number, plugin, method, then the single argument.
    ASSERT_EQ (parsed["args"].size(), 4);
    EXPECT_EQ ((int) parsed["args"][0], 42);
    EXPECT_EQ (parsed["args"][1].toString(), "QV_Oxtera");
    EXPECT_EQ (parsed["args"][2].toString(), "transport");
    EXPECT_EQ (parsed["args"][3]["transportAction"].toString(), "Stop");
    // 0.125 is exact in binary, so a difference would come from how the number is written, not
    // from rounding.
    EXPECT_DOUBLE_EQ ((double) parsed["args"][3]["ratio"], 0.125);

    // A void argument is still written, as null, so that args keeps its four places. Both spacings
    // after the comma are accepted.
    const auto voidArg = invocation::makeInvocation (1, "KWE", "HandleGuestRequest", {});
    EXPECT_TRUE (voidArg.contains ("\"HandleGuestRequest\", null]") || voidArg.contains ("\"HandleGuestRequest\",null]")) << voidArg;
}

TEST (HostInvocation, OnlyWellFormedRepliesAreReplies)
{
    struct Case
    {
        const char* frame;
        int msgId; // 0: not a reply
    };
    // A reply needs an object in returnValue with a usable msgId in it. methodRes may be missing,
    // as for 7, but a msgId that is missing, 0 or plain letters makes the frame no reply.
    const Case cases[] = {
        { "garbage", 0 },
        { "", 0 },
        { "[1,2]", 0 },
        { "{}", 0 },
        { R"({"returnValue":"text"})", 0 },
        { R"({"returnValue":{"methodRes":1}})", 0 },
        { R"({"returnValue":{"msgId":0,"methodRes":1}})", 0 },
        { R"({"returnValue":{"msgId":"abc"}})", 0 },
        { R"({"returnValue":{"msgId":7}})", 7 },
        { R"({"returnValue":{"msgId":8,"methodRes":{"a":[1,2]}}})", 8 },
        { R"({"returnValue":{"msgId":9,"methodRes":true}})", 9 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.frame);
        const auto reply = invocation::readReply (c.frame);
        EXPECT_EQ (reply.has_value() ? reply->msgId : 0, c.msgId);
    }

    // A reply without methodRes is still delivered, with a void value.
    EXPECT_TRUE (invocation::readReply (R"({"returnValue":{"msgId":7}})")->methodRes.isVoid());
    EXPECT_EQ ((int) invocation::readReply (R"({"returnValue":{"msgId":8,"methodRes":{"a":[1,2]}}})")->methodRes["a"][1], 2);
}

TEST (HostInvocation, DeeplyNestedFrameIsRefusedNotParsed)
{
    // Used to recurse once per bracket in the JSON parser, on the link's thread.
    const auto deep = juce::String::repeatedString ("[", 200000) + juce::String::repeatedString ("]", 200000);
    EXPECT_FALSE (invocation::readReply (deep).has_value());
    // The nesting sits in another member, yet the whole frame is refused: the sessionToken beside
    // it is not picked out.
    EXPECT_EQ (invocation::readIntroReplyToken ("{\"x\":" + deep + ",\"sessionToken\":\"t\"}"), "");

    // Brackets inside texts do not count.
    const auto bracketsInText = R"({"returnValue":{"msgId":3,"methodRes":")" + juce::String::repeatedString ("[", 5000) + "\"}}";
    // The 5000 brackets are characters of one string value, so the real nesting is only two
    // objects deep.
    EXPECT_EQ (invocation::readReply (bracketsInText)->msgId, 3);
}

TEST (HostInvocation, IntroReplyToken)
{
    EXPECT_EQ (invocation::readIntroReplyToken (R"({"sessionToken":"abc"})"), "abc");
    EXPECT_EQ (invocation::readIntroReplyToken (R"({"other":1})"), "");
    EXPECT_EQ (invocation::readIntroReplyToken ("not json"), "");
    // The name as an element of an array is not a member, so it gives no token.
    EXPECT_EQ (invocation::readIntroReplyToken (R"(["sessionToken"])"), "");
}

TEST (WebSocketOptions, PortFromTheEnvironmentOnlyWhenItIsAPort)
{
    struct Case
    {
        const char* value;
        int port;
    };
    // Spaces around the number are allowed, but the whole text must be a number in the port range:
    // 70000 is above 65535 and 12ab has letters left over, so both fall back to 1898.
    const Case cases[] = { { "4567", 4567 }, { " 4568 ", 4568 }, { "", 1898 }, { "abc", 1898 }, { "0", 1898 }, { "70000", 1898 }, { "-5", 1898 }, { "12ab", 1898 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        ::setenv (platform::environment::connectPort, c.value, 1);
        EXPECT_EQ (WebSocketOptions::portFromEnvironment().value_or (WebSocketOptions::defaultPort), c.port);
    }

    WebSocketOptions given;
    given.port = 2000;
    // The variable still holds the table's last value, 12ab, and the port set in the options is
    // the one used.
    EXPECT_EQ (given.resolvePort(), 2000);
    ::unsetenv (platform::environment::connectPort);
    // With the variable unset there is no value at all, and resolvePort ends at the default.
    EXPECT_FALSE (WebSocketOptions::portFromEnvironment().has_value());
    EXPECT_EQ (WebSocketOptions().resolvePort(), 1898);
}
