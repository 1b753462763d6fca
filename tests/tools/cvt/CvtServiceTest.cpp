/*
 * Exercises the service side against AssistantStandIn, a local server that plays back queued
 * replies and records the requests it received. A typical test queues a reply for a path, makes
 * the request, then checks both what the caller got and what the server saw, so the reply has to
 * be queued first. The earlier tests cover header building, address rules and blocking and
 * asynchronous requests; the later ones parse chat answers and take the account client through
 * sign-in, refresh, feedback and sign-out. Asynchronous answers arrive as posted messages, so
 * those tests run the message loop before they look at results. Checks that nothing was called
 * back first wait until no answer can still be under way.
 */
#include "engine/action/AppInfo.h"
#include "tests/hosts/assistant/AssistantStandIn.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/cvt/CvtTestSupport.h"
#include "tools/cvt/model/Ids.h"
#include "tools/cvt/service/AccountClient.h"
#include "tools/cvt/service/CvtHttp.h"
#include "tools/cvt/service/OpenAiClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>

using cvt::CvtHttp;
using cvt::CvtHttpResponse;
using qvhosts::AssistantStandIn;

namespace
{
// Sets loopbackStandIn because a plain http address is refused without it, even on 127.0.0.1.
// Bearer, body, method and time-out stay at their defaults for the caller to fill in.
CvtHttp::Request requestTo (const AssistantStandIn& standIn, const juce::String& path)
{
    CvtHttp::Request request;
    request.url = cvt::ServiceEndpoint::loopback (standIn.getPort()).urlFor (path);
    request.loopbackStandIn = true;
    return request;
}

// What delayMs means depends on the behaviour: for a trickle it is the gap between bytes, for a
// delay the wait before the answer. A redirect also needs its location, which the caller sets
// because the server's port is known only at run time.
AssistantStandIn::Reply misbehaving (AssistantStandIn::Behaviour behaviour, int delayMs = 0, std::string body = "{}")
{
    AssistantStandIn::Reply reply;
    reply.behaviour = behaviour;
    reply.delayMs = delayMs;
    reply.body = std::move (body);
    return reply;
}

// Text that isn't valid JSON comes back as a void var, not as an error, so a mistyped literal
// shows up only in the checks that follow.
juce::var parse (const juce::String& json) { return juce::JSON::parse (json); }
} // namespace

TEST (CvtHttpHeaders, FollowTheRequestsFieldsInOrderWithoutATrailingBreak)
{
    struct Case
    {
        const char* name;
        CvtHttp::Request request;
        const char* expectedTail; // after the bearer, if any
    };
    // Taken from the application, so the expected headers follow a version change without an edit
    // here.
    const auto version = "X-CVT-Version: " + appInfo::getAppVersionString();
    // With neither a body nor forcePost the request is a GET and has no Content-Type line.
    CvtHttp::Request get;
    CvtHttp::Request forced;
    forced.forcePost = true;
    CvtHttp::Request full;
    full.bearerToken = "T";
    full.body = "{}";
    full.turnId = "turn-7";
    // Without sendVersion the turn line goes too: turnId is set here, yet the expected header text
    // is empty.
    CvtHttp::Request noVersion;
    noVersion.turnId = "turn-7";
    noVersion.sendVersion = false;

    EXPECT_EQ (CvtHttp::buildHeaders (get), version);
    EXPECT_FALSE (CvtHttp::isPost (get));
    EXPECT_EQ (CvtHttp::buildHeaders (forced), "Content-Type: application/json\r\n" + version);
    EXPECT_TRUE (CvtHttp::isPost (forced));
    // Pins the order bearer, content type, version, turn. The line break stands between headers
    // and not after the last, so code that appends a header must add the break itself.
    EXPECT_EQ (CvtHttp::buildHeaders (full), "Authorization: Bearer T\r\nContent-Type: application/json\r\n" + version + "\r\nX-CVT-Turn: turn-7");
    EXPECT_EQ (CvtHttp::buildHeaders (noVersion), "");
}

TEST (CvtHttpAddress, OnlyHttpsLeavesTheMachineAndPlainHttpOnlyReachesTheLoopbackStandIn)
{
    struct Case
    {
        const char* url;
        bool loopbackStandIn;
        bool allowed;
    };
    const Case cases[] = {
        { "https://assistant.quorvia.com/api/cvt/chat", false, true },
        { "http://assistant.quorvia.com/api/cvt/chat", false, false },
        { "http://assistant.quorvia.com/api/cvt/chat", true, false },
        { "http://127.0.0.1:8080/api/cvt/chat", false, false },
        { "http://127.0.0.1:8080/api/cvt/chat", true, true },
        { "http://localhost:8080/api/cvt/chat", true, false },
        { "ftp://127.0.0.1/api", true, false },
        { "file:///etc/passwd", true, false },
        { "https://", false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.url);
        CvtHttp::Request request;
        request.url = c.url;
        request.loopbackStandIn = c.loopbackStandIn;
        EXPECT_EQ (CvtHttp::isAllowedAddress (request), c.allowed);
    }
}

TEST (CvtHttpAgainstStandIn, SendsWhatTheRequestSaysAndReadsEveryKindOfReply)
{
    // One server takes the requests of the whole table, so its record grows by one per row and the
    // checks look at the last entry.
    AssistantStandIn standIn;
    struct Case
    {
        const char* name;
        const char* path;
        juce::String bearer;
        juce::String body;
        bool forcePost;
        AssistantStandIn::Reply reply;
        // True once a status line has come back, so a 401, a 500 or an unfollowed 302 still counts
        // as connected.
        bool connected;
        // Stays 0 when no status line arrived, which keeps a lost connection apart from an HTTP
        // error.
        int status;
        // Comes from the error object in a JSON body. A code or message that isn't a string is
        // turned into text, so 42 gives "42" and true gives "true"; an HTML error page leaves both
        // empty.
        const char* errorCode;
        const char* errorMessage;
        // The body is void when the answer held no JSON, as with the proxy's HTML page or a
        // connection closed early.
        bool bodyIsVoid;
        // A body makes the request a POST by itself; forcePost is needed just where a POST has
        // nothing to send.
        const char* method;
    };
    const Case cases[] = {
        { "GET with a bearer", "/api/cvt/account", "tok", "", false, AssistantStandIn::fromFixture (200, "account-ok.json"), true, 200, "", "", false, "GET" },
        { "forced POST, empty body", "/api/cvt/devices/revoke", "tok", "", true, { 200, "{}" }, true, 200, "", "", false, "POST" },
        { "error object on 401", "/api/cvt/account", "tok", "", false, AssistantStandIn::fromFixture (401, "signed-out.json"), true, 401, "signed_out", "Your session has ended. Please sign in again.", false, "GET" },
        { "HTML 500 from a proxy", "/api/cvt/chat", "tok", "{}", false, AssistantStandIn::fromFixture (500, "proxy-error.html"), true, 500, "", "", true, "POST" },
        { "error with a numeric code", "/api/cvt/chat", "tok", "{}", false, { 503, R"({"error":{"code":42,"message":true}})" }, true, 503, "42", "true", false, "POST" },
        { "a redirect is not followed", "/api/cvt/auth/start", "", "{\"email\":\"a@b\"}", false, misbehaving (AssistantStandIn::Behaviour::redirect), true, 302, "", "", false, "POST" },
        { "closed without an answer", "/api/cvt/auth/start", "", "{}", false, misbehaving (AssistantStandIn::Behaviour::close), false, 0, "", "the service closed the connection before its status line (Server returned nothing (no headers, no data): Empty reply from server)", true, "POST" },
    };
    size_t expectedRequests = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A copy, because the table is const and the redirect's location needs the port of the
        // running server.
        auto reply = c.reply;
        if (reply.behaviour == AssistantStandIn::Behaviour::redirect)
        {
            reply.location = "http://127.0.0.1:" + std::to_string (standIn.getPort()) + "/elsewhere";
            // The target has an answer waiting, so a client that did follow the redirect would end
            // with status 200 and a second recorded request, and fail the checks below.
            standIn.enqueue ("/elsewhere", { 200, R"({"token":"stolen"})" });
        }
        standIn.enqueue (c.path, reply);
        auto request = requestTo (standIn, c.path);
        request.bearerToken = c.bearer;
        request.body = c.body;
        request.forcePost = c.forcePost;
        request.timeoutMs = 5000;
        const auto response = CvtHttp::perform (request);
        EXPECT_EQ (response.connected, c.connected);
        EXPECT_EQ (response.status, c.status);
        EXPECT_EQ (response.errorCode, c.errorCode);
        EXPECT_EQ (response.errorMessage, c.errorMessage);
        EXPECT_EQ (response.body.isVoid(), c.bodyIsVoid);

        const auto seen = standIn.getRequests();
        // The count is raised before it is compared, so the first row expects 1. This has to be an
        // ASSERT: the lines below call back(), which needs at least one entry.
        ASSERT_EQ (seen.size(), ++expectedRequests) << "one request, and no second one to a redirect's target";
        EXPECT_EQ (seen.back().method, c.method);
        EXPECT_EQ (seen.back().path, c.path);
        EXPECT_EQ (seen.back().body, c.body.toStdString());
    }
    EXPECT_TRUE (standIn.getProtocolErrors().isEmpty()) << standIn.getProtocolErrors().joinIntoString ("\n");
}

TEST (CvtHttpAgainstStandIn, ALargeBodyGoesThroughTheContinueHandshakeWhole)
{
    AssistantStandIn standIn;
    standIn.enqueue ("/api/cvt/feedback", { 200, "{}" });
    auto request = requestTo (standIn, "/api/cvt/feedback");
    request.bearerToken = "tok";
    // The text is 300000 times "ab", so the body has 600000 characters plus 11 for the JSON around
    // them, 600011 in all.
    request.body = "{\"text\":\"" + juce::String::repeatedString ("ab", 300000) + "\"}";
    request.turnId = "t1";
    const auto response = CvtHttp::perform (request);
    EXPECT_EQ (response.status, 200);
    const auto seen = standIn.getRequests();
    ASSERT_EQ (seen.size(), 1u);
    // Characters and bytes can be compared here because the body is plain ASCII; with accented
    // letters the byte count would be larger.
    EXPECT_EQ (seen[0].body.size(), (size_t) request.body.length());
    EXPECT_EQ (seen[0].header ("x-cvt-turn"), "t1");
}

TEST (CvtHttpAgainstStandIn, RefusesToSendPlainHttpOffTheSeamAndFindsAClosedPortUnreachable)
{
    AssistantStandIn standIn;
    auto request = requestTo (standIn, "/api/cvt/account");
    request.bearerToken = "tok";
    // The address stays the same and only the flag goes, so the refusal can come from nothing but
    // the address rule.
    request.loopbackStandIn = false;
    EXPECT_FALSE (CvtHttp::perform (request).connected);
    // Counts connections and not requests, so it also shows that no socket was opened and the
    // bearer token never left the client.
    EXPECT_EQ (standIn.getConnectionCount(), 0) << "refused before anything was sent";

    // The port is borrowed from a server that ends with the inner block. That gives a well-formed
    // loopback address on which nothing listens any more.
    int closedPort = 0;
    {
        AssistantStandIn gone;
        closedPort = gone.getPort();
    }
    CvtHttp::Request toClosed;
    toClosed.url = cvt::ServiceEndpoint::loopback (closedPort).urlFor ("/api/cvt/account");
    toClosed.loopbackStandIn = true;
    const auto response = CvtHttp::perform (toClosed);
    EXPECT_FALSE (response.connected);
    // The flag is set this time, so the address rule lets the request through and the failure
    // comes from the connection itself.
    EXPECT_EQ (response.status, 0);
}

TEST (CvtHttpAgainstStandIn, AHangATrickleAndADelayEndUnreachableAtTheTimeOut)
{
    AssistantStandIn standIn;
    struct Case
    {
        const char* name;
        AssistantStandIn::Reply reply;
    };
    // Each would answer, or end its answer, long after the test's generous
    // wait: only the time-out brings the request back within it.
    const Case cases[] = {
        { "hang", misbehaving (AssistantStandIn::Behaviour::hang) },
        // A byte every 100 ms keeps the connection busy past any stall limit.
        { "trickle", misbehaving (AssistantStandIn::Behaviour::trickle, 100, std::string (1200, 'x')) },
        { "delay", misbehaving (AssistantStandIn::Behaviour::delay, 600000) },
    };
    // Number of the connection to watch, counted from 0. It matches the row because a row opens
    // exactly one connection.
    size_t index = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        standIn.enqueue ("/api/cvt/chat", c.reply);
        auto request = requestTo (standIn, "/api/cvt/chat");
        request.bearerToken = "tok";
        request.body = "{}";
        // Left alone, the trickle would need 1200 x 100 ms = 120 s and the delay 600 s, both far
        // beyond these 1.2 s.
        request.timeoutMs = 1200;
        // Runs on another thread so that a request that never returns fails the test instead of
        // blocking it at once. The future is declared after the request and its destructor waits
        // for the task, so the captured reference stays valid until the task has ended.
        auto performed = std::async (std::launch::async, [&request] { return CvtHttp::perform (request); });
        ASSERT_EQ (performed.wait_for (std::chrono::milliseconds (qvtest::generousWaitMilliseconds)), std::future_status::ready)
            << "the request outlived its time-out";
        const auto response = performed.get();
        EXPECT_FALSE (response.connected);
        EXPECT_EQ (response.status, 0);
        // An unreachable result alone could hide a connection left open, so the server's side is
        // checked as well.
        EXPECT_TRUE (standIn.waitForClientClose (index++, qvtest::generousWaitMilliseconds)) << "the client let the connection go";
    }
}

TEST (CvtHttpAgainstStandIn, AGoneClientsRequestIsCancelledAndCallsNothingBack)
{
    AssistantStandIn standIn;
    standIn.enqueue ("/api/cvt/chat", misbehaving (AssistantStandIn::Behaviour::hang));
    bool called = false;
    // Held by every copy of the callback: once only the test holds it, the
    // request's thread and any answer it posted are done with it.
    auto callback = std::make_shared<int> (0);
    {
        // Lives in a block of its own so that its destructor runs while the server still holds the
        // request unanswered.
        cvt::OpenAiClient client;
        cvt::OpenAiConnection connection { cvt::ServiceEndpoint::loopback (standIn.getPort()).urlFor ("/api/cvt/chat"), "tok", "turn-1", true };
        // The callback token is captured by value, so a copy of the lambda raises its use count;
        // everything else is captured by reference.
        client.request (connection, juce::Array<juce::var>(), {}, [&, callback] (cvt::OpenAiReply)
                        { called = true; });
        // Without this wait the client could be gone before its request was sent, and the test
        // would show nothing about cancelling one in flight.
        ASSERT_TRUE (standIn.waitForRequests (1));
    }
    // Cancelled, not ended by the chat's 90 s time-out.
    EXPECT_TRUE (standIn.waitForClientClose (0, 15000));
    // Has to come before the check on called: while another copy of the callback exists, it could
    // still run and set the flag later.
    ASSERT_TRUE (qvtest::runUntil ([&] { return callback.use_count() == 1; }));
    EXPECT_FALSE (called);
}

// A kit that quits right after a sign-out, whose revoke is still on its
// way, unloads the network library at exit: the request's thread must be
// done by then, and so by the time its client is gone.
TEST (CvtHttpAgainstStandIn, EndingALifelineReturnsOnceItsRequestThreadsAreDone)
{
    AssistantStandIn standIn;
    standIn.enqueue ("/api/cvt/devices/revoke", misbehaving (AssistantStandIn::Behaviour::hang));
    // Shared between the caller and the requests started with it. It counts their threads and is
    // the handle by which they are cancelled.
    auto lifeline = std::make_shared<cvt::RequestLifeline>();
    auto request = requestTo (standIn, "/api/cvt/devices/revoke");
    request.forcePost = true;
    bool called = false;
    cvt::CvtHttp::performAsync (request, lifeline, [&] (cvt::CvtHttpResponse) { called = true; });
    // Makes sure the thread is waiting on a silent server, so that end() has something to cancel.
    ASSERT_TRUE (standIn.waitForRequests (1));
    EXPECT_EQ (lifeline->threadsRunning(), 1);

    lifeline->end();
    // Read straight after end(), without running messages or waiting: the call itself has to block
    // until the thread is finished.
    EXPECT_EQ (lifeline->threadsRunning(), 0);
    EXPECT_TRUE (standIn.waitForClientClose (0, 15000)); // cancelled, not timed out

    // Once ended, a lifeline sends nothing more.
    cvt::CvtHttp::performAsync (request, lifeline, [&] (cvt::CvtHttpResponse) { called = true; });
    EXPECT_EQ (lifeline->threadsRunning(), 0);
    // Gives an answer that was wrongly posted its chance to run; without it the check on called
    // would pass too early.
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_FALSE (called);
    // Still the one request from before end(), so the second performAsync never reached the
    // server.
    EXPECT_EQ (standIn.getRequests().size(), 1u);
}

//==============================================================================
TEST (OpenAiReplyParsing, TurnsEveryKindOfAnswerIntoItsReplyOrSentence)
{
    struct Case
    {
        const char* name;
        int status;
        const char* body;
        bool ok;
        // The sentence for the user. A message from the service wins over the general one with the
        // status number: the 429 with a message gives "Slow down.", the one without gives "server
        // error 429".
        const char* error;
        bool hasToolCall;
        const char* content;
    };
    // Tool arguments may be a string that holds JSON or an object, and both count as a tool call.
    // In the "empty string value passes" row, b holds the characters "": as its value, so the test
    // for empty property names must tell keys from values; a plain text search for that pattern
    // would reject a valid call.
    const Case cases[] = {
        { "text answer", 200, R"({"choices":[{"message":{"content":"Done."}}]})", true, "", false, "Done." },
        { "no choices", 200, R"({"usage":{}})", false, "OpenAI returned an empty response.", false, "" },
        { "choices not an array", 200, R"({"choices":{}})", false, "OpenAI returned an empty response.", false, "" },
        { "empty choices", 200, R"({"choices":[]})", false, "OpenAI returned an empty response.", false, "" },
        { "empty arguments", 200, R"({"choices":[{"message":{"tool_calls":[{"id":"a","function":{"name":"f","arguments":""}}]}}]})", false, "The AI returned empty tool arguments.", false, "" },
        { "missing arguments", 200, R"({"choices":[{"message":{"tool_calls":[{"id":"a","function":{"name":"f"}}]}}]})", false, "The AI returned empty tool arguments.", false, "" },
        { "numeric arguments", 200, R"({"choices":[{"message":{"tool_calls":[{"id":"a","function":{"name":"f","arguments":42}}]}}]})", false, "The AI returned tool arguments in an unexpected form.", false, "" },
        { "empty key", 200, R"({"choices":[{"message":{"tool_calls":[{"id":"a","function":{"name":"f","arguments":"{\"\" : 1}"}}]}}]})", false, "The AI returned invalid tool arguments (empty JSON property name).", false, "" },
        { "empty string value passes", 200, R"({"choices":[{"message":{"tool_calls":[{"id":"a","function":{"name":"f","arguments":"{\"a\":\"\",\"b\":\"\\\"\\\":\"}"}}]}}]})", true, "", true, "" },
        { "not JSON", 200, R"({"choices":[{"message":{"tool_calls":[{"id":"a","function":{"name":"f","arguments":"{oops"}}]}}]})", false, "The AI returned invalid tool arguments.", false, "" },
        { "object arguments", 200, R"({"choices":[{"message":{"tool_calls":[{"id":"a","function":{"name":"f","arguments":{"x":1}}}]}}]})", true, "", true, "" },
        { "rate limited", 429, R"({"error":{"code":"rate_limited","message":"Slow down."}})", false, "Slow down.", false, "" },
        { "rate limited, no message", 429, R"({"error":{"code":"rate_limited"}})", false, "Corvent Assistant server error 429.", false, "" },
        { "HTML 502", 502, "", false, "Corvent Assistant server error 502.", false, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Put together by hand, so these cases need no server and can use status and body pairs
        // directly.
        CvtHttpResponse response;
        response.connected = true;
        response.status = c.status;
        response.body = parse (c.body);
        // Comes before parseResponse, so that the error fields are filled in when the sentence for
        // a failed status is chosen.
        CvtHttp::readErrorObject (response);
        const auto reply = cvt::OpenAiClient::parseResponse (response);
        EXPECT_EQ (reply.result.ok(), c.ok);
        EXPECT_EQ (reply.result.errorText(), c.error);
        EXPECT_EQ (reply.hasToolCall, c.hasToolCall);
        EXPECT_EQ (reply.content, c.content);
        // The status is passed on for failed answers too, so a caller can tell a 429 from a 502
        // without reading the sentence.
        EXPECT_EQ (reply.httpStatus, c.status);
    }

    // A response that nobody filled in gets the unreachable sentence, not a server error with
    // status 0.
    const auto unreachable = cvt::OpenAiClient::parseResponse ({});
    EXPECT_EQ (unreachable.result.errorText(), cvt::ServiceEndpoint::unreachableSentence());
}

TEST (OpenAiReplyParsing, KeepsOnlyTheFirstToolCallAndItsUsageAndSummary)
{
    CvtHttpResponse response;
    response.connected = true;
    response.status = 200;
    response.body = parse (juce::File (QV_ASSISTANT_FIXTURES).getChildFile ("chat-tool-call.json").loadFileAsString());
    const auto reply = cvt::OpenAiClient::parseResponse (response);
    ASSERT_TRUE (reply.result.ok());
    EXPECT_EQ (reply.toolName, "runScript");
    EXPECT_EQ (reply.toolCallId, "call_1");
    EXPECT_EQ (reply.summary, "Delete bars 1-3");
    EXPECT_EQ (reply.promptTokens, 10);
    EXPECT_EQ (reply.completionTokens, 5);
    // The assistant message mirrors what the model sent: without text in the answer the content
    // property is absent, not empty.
    EXPECT_FALSE (reply.assistantMessage.hasProperty ("content"));
    // Cut down to the one call that is carried out, so that the kept message and toolCallId agree.
    EXPECT_EQ (reply.assistantMessage["tool_calls"].size(), 1);

    // Connected and status carry over from above and only the body changes. Here a numeric summary
    // is turned into text, 7 giving "7".
    response.body = parse (R"({"choices":[{"message":{"tool_calls":[{"id":"c","function":{"name":"execute_score_commands","arguments":{"summary":7,"commands":[1]}}}]}}]})");
    const auto commands = cvt::OpenAiClient::parseResponse (response);
    EXPECT_EQ (commands.summary, "7");
    EXPECT_EQ (commands.commands.size(), 1);
    // The same numeric summary with runScript gives an empty one: the two tools read this field by
    // different rules.
    response.body = parse (R"({"choices":[{"message":{"tool_calls":[{"id":"c","function":{"name":"runScript","arguments":{"summary":7}}}]}}]})");
    EXPECT_EQ (cvt::OpenAiClient::parseResponse (response).summary, "");
}

//==============================================================================
namespace
{
// The client is declared last because make() hands it the state, the preferences, the server's
// port and the runner, which must exist by then. Members are destroyed in reverse order, so the
// client also goes first, while what it refers to is still there.
struct AccountFixture : ::testing::Test, cvttest::FreshTrees
{
    AssistantStandIn standIn;
    // Goes up by one whenever the client reports a change, so a test can check that a failed step
    // reported none.
    int changes = 0;
    cvttest::RecordingRunner runner;
    std::unique_ptr<cvt::AccountClient> client = make();

    std::unique_ptr<cvt::AccountClient> make()
    {
        return std::make_unique<cvt::AccountClient> (
            state, prefs, [this]
            { ++changes; },
            cvt::ServiceEndpoint::loopback (standIn.getPort()),
            runner);
    }

    // Wraps the status tree anew at each call, so it shows the present state and nothing kept from
    // earlier.
    cvt::AccountStatus status() { return cvt::AccountStatus (state.getAccountStatus()); }

    /** Runs the call and waits for its done callback. */
    std::optional<std::pair<bool, juce::String>> await (const std::function<void (cvt::AccountClient::Done)>& call)
    {
        // Stays empty until done is called. Callers therefore assert on the optional itself before
        // they look at the pair inside.
        std::optional<std::pair<bool, juce::String>> result;
        call ([&] (bool ok, juce::String message)
              { result = std::make_pair (ok, message); });
        // Runs the message loop for up to 5 s, as the answer is delivered there. It works just as
        // well when done is called during the call itself.
        qvtest::runUntil ([&]
                          { return result.has_value(); },
                          5000);
        return result;
    }

    // Leaves one recorded request behind, so the next one in the calling test is number 1, not 0.
    // A failed ASSERT in here ends only this helper; the test that called it goes on.
    void signIn()
    {
        standIn.enqueue ("/api/cvt/auth/verify", AssistantStandIn::fromFixture (200, "verify-ok.json"));
        auto result = await ([&] (auto done)
                             { client->verify ("ada@example.com", "123456", done); });
        ASSERT_TRUE (result && result->first);
    }
};
} // namespace

TEST_F (AccountFixture, SignsInWithTheTrimmedAddressAndCodeAndKeepsTokenAndLinks)
{
    standIn.enqueue ("/api/cvt/auth/start", AssistantStandIn::fromFixture (200, "start-ok.json"));
    auto started = await ([&] (auto done)
                          { client->startSignIn ("  ada@example.com \n", done); });
    ASSERT_TRUE (started);
    EXPECT_EQ (*started, std::make_pair (true, juce::String ("We sent a 6-digit code to ada@example.com. Check your inbox.")));

    standIn.enqueue ("/api/cvt/auth/verify", AssistantStandIn::fromFixture (200, "verify-ok.json"));
    auto verified = await ([&] (auto done)
                           { client->verify (" ada@example.com", " 12345a ", done); });
    // The code holds a letter on purpose: the client trims it and sends it on, and whether it is
    // right is for the service to say.
    ASSERT_TRUE (verified);
    EXPECT_EQ (*verified, std::make_pair (true, juce::String ("Signed in as ada@example.com.")));
    EXPECT_EQ (prefs.getDeviceToken(), "tok-SECRET-4f9a1c");
    EXPECT_TRUE (status().isSignedIn());
    EXPECT_EQ (status().getManageUrl(), "https://www.quorvia.com/account/ada");
    // Only the verify counts as a change. Asking for a code alters nothing about the account, so
    // startSignIn adds none.
    EXPECT_EQ (changes, 1);

    const auto seen = standIn.getRequests();
    ASSERT_EQ (seen.size(), 2u);
    EXPECT_EQ (parse (seen[0].body)["email"].toString(), "ada@example.com");
    // The verify also names the machine and the application version, next to the trimmed address
    // and code.
    const auto verifyBody = parse (seen[1].body);
    EXPECT_EQ (verifyBody["code"].toString(), "12345a");
    EXPECT_EQ (verifyBody["machineId"].toString(), cvt::AccountClient::machineId());
    EXPECT_EQ (verifyBody["appVersion"].toString(), appInfo::getAppVersionString());
    EXPECT_TRUE (standIn.getProtocolErrors().isEmpty()) << standIn.getProtocolErrors().joinIntoString ("\n");
}

TEST_F (AccountFixture, AVerifyWithoutATokenOrAnUnreachableServiceLeavesTheUserSignedOut)
{
    standIn.enqueue ("/api/cvt/auth/verify", AssistantStandIn::fromFixture (200, "verify-no-token.json"));
    auto result = await ([&] (auto done)
                         { client->verify ("ada@example.com", "123456", done); });
    ASSERT_TRUE (result);
    // The status was 200, but without a token there is no session, so the answer is treated as a
    // server error and the sentence carries that 200.
    EXPECT_EQ (*result, std::make_pair (false, juce::String ("Corvent Assistant server error 200.")));
    EXPECT_FALSE (status().isSignedIn());
    EXPECT_EQ (changes, 0);

    // A connection closed without an answer reaches the user as the common unreachable sentence,
    // not as the network library's own text.
    standIn.enqueue ("/api/cvt/auth/start", misbehaving (AssistantStandIn::Behaviour::close));
    result = await ([&] (auto done)
                    { client->startSignIn ("ada@example.com", done); });
    ASSERT_TRUE (result);
    EXPECT_EQ (*result, std::make_pair (false, cvt::ServiceEndpoint::unreachableSentence()));
}

TEST_F (AccountFixture, ABlankTokenCountsAsSignedOutAndSendsNothing)
{
    // A token of blanks only, as a damaged settings file might hold. It is not an empty string, so
    // a plain isEmpty() test would take it for a session.
    prefs.setDeviceToken ("   ");
    client->syncSignedIn();
    EXPECT_FALSE (client->isSignedIn());
    // Has no callback to report that it did nothing. The connection count at the end of the test
    // is what proves it.
    client->fetchAccount();
    auto result = await ([&] (auto done)
                         { client->sendFeedback ("t", juce::var(), done); });
    ASSERT_TRUE (result);
    EXPECT_EQ (*result, std::make_pair (false, juce::String ("You're not signed in, so your feedback can't be sent directly.")));
    // Runs whatever fetchAccount may have posted, so the count is read once the client has had its
    // turn.
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (standIn.getConnectionCount(), 0);
}

TEST_F (AccountFixture, ARefreshTakesTheNewAddressAndA401SignsOut)
{
    signIn();
    standIn.enqueue ("/api/cvt/account", AssistantStandIn::fromFixture (200, "account-ok.json"));
    client->fetchAccount();
    // fetchAccount has no done callback, so the test watches the status tree until the new address
    // appears.
    ASSERT_TRUE (qvtest::runUntil ([&]
                                   { return status().getEmail() == "ada.lovelace@example.com"; }));
    EXPECT_EQ (status().getDownloadUrl(), "") << "a links object without download clears it";

    standIn.enqueue ("/api/cvt/account", AssistantStandIn::fromFixture (401, "signed-out.json"));
    client->fetchAccount();
    ASSERT_TRUE (qvtest::runUntil ([&]
                                   { return ! status().isSignedIn(); }));
    // A 401 drops the stored token as well as the signed-in flag; otherwise the next start would
    // take the dead session up again.
    EXPECT_EQ (prefs.getDeviceToken(), "");
    EXPECT_EQ (prefs.getAccountEmail(), "ada.lovelace@example.com") << "the address outlives sign-out";
}

TEST_F (AccountFixture, SignOutWithoutAConnectionStillSignsOutLocally)
{
    signIn();
    standIn.enqueue ("/api/cvt/devices/revoke", misbehaving (AssistantStandIn::Behaviour::close));
    // Signing in has already raised the counter, so the test compares with its value just before
    // the sign-out.
    const auto before = changes;
    client->signOut();
    // Checked without running the message loop: the local sign-out must not wait for the revoke,
    // whose connection the server closes unanswered.
    EXPECT_FALSE (client->isSignedIn());
    EXPECT_FALSE (status().isSignedIn());
    EXPECT_EQ (changes, before + 1);
    // Two, because the verify from signIn() is the first. Waiting here also keeps the index below
    // within range.
    ASSERT_TRUE (standIn.waitForRequests (2));
    const auto revoke = standIn.getRequests()[1];
    EXPECT_EQ (revoke.method, "POST");
    EXPECT_EQ (revoke.body, "{}");
    // The revoke needs the token of the very session it ends, so signOut has to take it for the
    // request before the local sign-out drops it.
    EXPECT_EQ (revoke.header ("authorization"), "Bearer tok-SECRET-4f9a1c");
}

TEST_F (AccountFixture, AFeedbackUploadCarriesItsTurnAndA401SignsOut)
{
    signIn();
    standIn.enqueue ("/api/cvt/feedback", AssistantStandIn::fromFixture (200, "feedback-ok.json"));
    auto result = await ([&] (auto done)
                         { client->sendFeedback ("turn-42", parse (R"({"request":"x"})"), done); });
    ASSERT_TRUE (result);
    EXPECT_EQ (*result, std::make_pair (true, juce::String ("Thanks, this helps us improve Corvent Assistant.")));
    // The last entry is the upload; the sign-in's verify stands before it.
    EXPECT_EQ (standIn.getRequests().back().header ("x-cvt-turn"), "turn-42");

    standIn.enqueue ("/api/cvt/feedback", AssistantStandIn::fromFixture (401, "signed-out.json"));
    result = await ([&] (auto done)
                    { client->sendFeedback ("turn-43", parse ("{}"), done); });
    ASSERT_TRUE (result);
    EXPECT_EQ (*result, std::make_pair (false, juce::String ("Your session has ended. Please sign in again.")));
    // A 401 means the same here as in fetchAccount: the session is over, whichever request finds
    // out.
    EXPECT_FALSE (client->isSignedIn());
    EXPECT_TRUE (standIn.getProtocolErrors().isEmpty()) << standIn.getProtocolErrors().joinIntoString ("\n");
}

TEST_F (AccountFixture, LinksFallBackToTheWebSiteAndOnlyHttpsLinksOpen)
{
    // No links have come from the service yet, so both names resolve to pages under the
    // application's own web site.
    EXPECT_EQ (client->getUrl ("update"), appInfo::getWebSiteUrl() + "/tools/");
    EXPECT_EQ (client->getUrl ("manage"), appInfo::getWebSiteUrl() + "/oxtera/account/");
    // Neither a string nor a void var is a links object. Both are ignored and leave the stored
    // links as they were.
    client->applyUrls ("https://not.an.object");
    client->applyUrls ({});
    EXPECT_EQ (status().getManageUrl(), "");

    client->applyUrls (parse (R"({"manage":"http://www.quorvia.com/account","download":"https://www.quorvia.com/dl"})"));
    client->openUrl ("manage");
    EXPECT_TRUE (runner.calls.empty()) << "an http: link from the service does not open";
    // The name "update" opens the link that the service sends as "download"; the two keys differ
    // on purpose of neither test nor call, so keep the mapping in mind.
    client->openUrl ("update");
    ASSERT_EQ (runner.calls.size(), 1u);
    // The link is a separate argument after the program name, so it reaches xdg-open as one piece.
    EXPECT_EQ (runner.calls[0], juce::StringArray ({ "xdg-open", "https://www.quorvia.com/dl" }));

    client->applyUrls (parse (R"({"manage":"https://x.example/a b; rm -rf ~"})"));
    client->openUrl ("manage");
    // The count stays at 1: the link isn't cut at the first blank and opened in part, it isn't
    // opened at all.
    EXPECT_EQ (runner.calls.size(), 1u) << "a link with blanks is refused whole";
}

TEST (CvtMachineId, IsAStableLowerCaseHexHashOfTheDeviceId)
{
    const auto id = cvt::AccountClient::machineId();
    EXPECT_EQ (id, cvt::AccountClient::machineId());
    EXPECT_FALSE (id.isEmpty());
    // A 64-bit number has at most 16 hex digits. It can have fewer, as leading zeros aren't
    // written.
    EXPECT_LE (id.length(), 16);
    EXPECT_TRUE (id.containsOnly ("0123456789abcdef"));
    // hash = hash x 101 + code point, from 0: "a" is 97, "ab" is 97 x 101 + 98.
    EXPECT_EQ (cvt::AccountClient::machineIdFrom ("a"), "61");
    // 97 x 101 + 98 = 9895, which is 26a7 in hex. The order of the characters matters, since each
    // step multiplies what came before.
    EXPECT_EQ (cvt::AccountClient::machineIdFrom ("ab"), juce::String::toHexString ((juce::int64) (97 * 101 + 98)));
}

TEST (CvtDrvHttp, PrintsTheStandInsAnswerAsJsonWithEveryFlagSent)
{
    AssistantStandIn standIn;
    standIn.enqueue ("/api/cvt/feedback", AssistantStandIn::fromFixture (401, "signed-out.json"));
    standIn.enqueue ("/api/cvt/devices/revoke", { 200, "{}" });
    const auto base = cvt::ServiceEndpoint::loopback (standIn.getPort()).baseUrl;

    // Starts the driver as a separate program, so this covers its flag parsing and its output
    // together with the request.
    const auto feedback = qvtest::runProgram ({ QV_CVTDRV, "http", base + "/api/cvt/feedback", "--bearer", "tok", "--body", "{\"a\":1}", "--turn", "t-5", "--timeout-ms", "5000" });
    ASSERT_TRUE (feedback.started);
    const auto printed = juce::JSON::parse (feedback.all());
    // A 401 is a normal answer for the driver: it is printed as JSON with its error code like a
    // success would be.
    EXPECT_EQ (printed["status"], juce::var (401));
    EXPECT_EQ (printed["errorCode"].toString(), "signed_out");

    // Sends no body, so the POST seen below can come only from the --force-post flag.
    const auto revoke = qvtest::runProgram ({ QV_CVTDRV, "http", base + "/api/cvt/devices/revoke", "--bearer", "tok", "--force-post" });
    ASSERT_TRUE (revoke.started);
    EXPECT_TRUE (juce::JSON::parse (revoke.all())["connected"]);

    const auto seen = standIn.getRequests();
    ASSERT_EQ (seen.size(), 2u);
    EXPECT_EQ (seen[0].header ("x-cvt-turn"), "t-5");
    EXPECT_EQ (seen[0].body, "{\"a\":1}");
    EXPECT_EQ (seen[1].method, "POST");
    EXPECT_TRUE (standIn.getProtocolErrors().isEmpty()) << standIn.getProtocolErrors().joinIntoString ("\n");
}

TEST_F (AccountFixture, AClientThatGoesMidRequestCancelsItAndIsNeverCalledBack)
{
    // Writing the token straight into the preferences is enough for sendFeedback, which spares the
    // test a sign-in and keeps the upload as connection 0.
    prefs.setDeviceToken ("tok");
    // The answer would take 100 x 200 ms = 20 s, longer than the 15 s allowed below, so a close
    // within that wait can't be its normal end.
    standIn.enqueue ("/api/cvt/feedback", misbehaving (AssistantStandIn::Behaviour::trickle, 200, std::string (100, ' ')));
    bool called = false;
    auto callback = std::make_shared<int> (0); // held by every copy of the callback
    client->sendFeedback ("turn-1", parse ("{}"), [&, callback] (bool, juce::String)
                          { called = true; });
    // The request must be under way before the client goes, or there would be nothing to cancel.
    ASSERT_TRUE (standIn.waitForRequests (1));
    client.reset();
    EXPECT_TRUE (standIn.waitForClientClose (0, 15000)); // cancelled, not ended by the 30 s time-out
    ASSERT_TRUE (qvtest::runUntil ([&] { return callback.use_count() == 1; }));
    // Means something only after the wait above, when no copy of the callback is left that could
    // still run.
    EXPECT_FALSE (called);
}
