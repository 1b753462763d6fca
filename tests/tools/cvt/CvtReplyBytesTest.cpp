// The assistant service's reply as the bytes it is. The client made a
// juce::String of them as they came, and the guarded parse stepped by each
// lead byte's claimed length: a body of the two bytes E0 89 read past its
// end, and `cvtdrv http` printed a number for a body that held no digit.

#include "tests/hosts/assistant/AssistantStandIn.h"
#include "tools/cvt/service/CvtHttp.h"
#include "tools/cvt/service/OpenAiClient.h"

#include <gtest/gtest.h>

using cvt::CvtHttp;
using qvhosts::AssistantStandIn;

// A body that is not UTF-8 anywhere is no JSON: no body, no error object
// read out of it, and the chat reply says why the service's answer could not
// be read (it said the answer was empty, and the reason was dropped).
TEST (CvtReplyBytes, ABodyThatIsNotUtf8IsNoJsonWhateverItHolds)
{
    AssistantStandIn standIn;
    struct Case
    {
        const char* what;
        std::string body;
        int badByte;
        bool cutByTheEnd; // said as a character the body ends inside
    };
    const Case cases[] = {
        { "the reported bytes", "\xe0\x89", 0, false }, // no character begins so
        { "an error object, then a cut sequence", "{\"error\": {\"code\": \"busy\", \"message\": \"Try later.\"}}\xf0\x9f\x98", 52, true },
        { "a cut sequence inside the message", "{\"error\": {\"code\": \"busy\", \"message\": \"Try \xe2\x80\"}}", 43, false },
        { "a lone lead byte at the end of a chat reply", "{\"choices\": []}\xc3", 15, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        standIn.enqueue ("/api/cvt/chat", { 200, c.body });
        CvtHttp::Request request;
        request.url = cvt::ServiceEndpoint::loopback (standIn.getPort()).urlFor ("/api/cvt/chat");
        request.loopbackStandIn = true;
        request.body = "{}";
        request.timeoutMs = 10000;
        const auto response = CvtHttp::perform (request);
        ASSERT_TRUE (response.connected);
        EXPECT_EQ (response.status, 200);
        EXPECT_TRUE (response.body.isVoid()) << juce::JSON::toString (response.body);
        EXPECT_TRUE (response.errorCode.isEmpty());
        EXPECT_TRUE (response.errorMessage.isEmpty());

        const auto reply = cvt::OpenAiClient::parseResponse (response);
        EXPECT_FALSE (reply.result.ok());
        const auto why = c.cutByTheEnd ? "the body ends inside a character, its UTF-8 cut at byte " : "Invalid UTF-8 at byte ";
        EXPECT_EQ (reply.result.errorText(), "OpenAI returned a response that could not be read: " + juce::String (why) + juce::String (c.badByte) + ".");
    }

    // An empty answer is still called one.
    cvt::CvtHttpResponse empty;
    empty.connected = true;
    empty.status = 200;
    CvtHttp::readReply (empty, "", 0);
    EXPECT_EQ (cvt::OpenAiClient::parseResponse (empty).result.errorText(), "OpenAI returned an empty response.");
}

// The same reply as valid UTF-8 still reads, its error object included.
TEST (CvtReplyBytes, AWellFormedReplyStillReadsWithItsErrorObject)
{
    const std::string body = "{\"error\": {\"code\": \"busy\", \"message\": \"Try later \xe2\x80\x94 please.\"}}";
    cvt::CvtHttpResponse response;
    response.connected = true;
    response.status = 429;
    CvtHttp::readReply (response, body.data(), body.size());
    EXPECT_EQ (response.errorCode, "busy");
    EXPECT_EQ (response.errorMessage, juce::String::fromUTF8 ("Try later \xe2\x80\x94 please."));
}
