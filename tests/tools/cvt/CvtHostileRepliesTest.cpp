// In 22 hostile reply modes the assistant's call ended in time but said
// nothing of why. Then a chunked reply whose trailer never ended kept the
// transfer inside JUCE's curl loop, under the lock that the deadline's
// cancel() waited on: the one watch of every request's deadline stopped,
// `cvtdrv http --timeout-ms 2000` never returned, and a kit quitting would
// have waited for good. And a header curl refused as too big, a chunk size
// that was negative or overflowed, endless headers and floods of "100
// Continue" all read "broke off after 0 bytes", a status of ten digits "closed
// before its status line", a 200 whose UTF-8 was cut an empty message.
// Every mode now ends by its deadline or by its bound, whatever the peer
// sends, and both clients say what happened.

#include "tests/hosts/assistant/AssistantStandIn.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/cvt/CvtTestSupport.h"
#include "tools/cvt/service/AccountClient.h"
#include "tools/cvt/service/CvtHttp.h"
#include "tools/cvt/service/OpenAiClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>

using cvt::CvtFailure;
using cvt::CvtHttp;
using qvhosts::AssistantStandIn;

namespace
{
AssistantStandIn::Reply raw (std::string bytes, size_t pieceBytes = 0, int delayMs = 0, bool holdOpen = false, std::string repeat = {})
{
    AssistantStandIn::Reply reply;
    reply.behaviour = AssistantStandIn::Behaviour::raw;
    reply.body = std::move (bytes);
    reply.pieceBytes = pieceBytes;
    reply.delayMs = delayMs;
    reply.holdOpen = holdOpen;
    reply.repeat = std::move (repeat);
    return reply;
}

AssistantStandIn::Reply behaving (AssistantStandIn::Behaviour behaviour, int delayMs = 0, std::string body = "{}")
{
    AssistantStandIn::Reply reply;
    reply.behaviour = behaviour;
    reply.delayMs = delayMs;
    reply.body = std::move (body);
    return reply;
}

const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n";
const std::string chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
const std::string body = R"({"choices":[{"message":{"content":"Done."}}]})";
const std::string lastChunkOf (const std::string& text) { return chunked + juce::String::toHexString ((int) text.size()).toStdString() + "\r\n" + text + "\r\n0\r\n"; }

// The time-out of a request that must end at it; every other request has
// time enough on any machine, a slow sanitized build under load too (all
// the rows run at once, some of them 16 MiB long), and ends by a bound or
// by what the peer did long before it.
constexpr int deadlineMs = 1500;
constexpr int timeEnoughMs = 2 * qvtest::generousWaitMilliseconds;

// How a request ends: at its deadline, at a bound or a fault of the peer's
// reply, unreached, or with a reply after all.
enum class Ends
{
    byDeadline,
    byTheReply,
    unreached,
    withAReply
};

CvtFailure failureOf (Ends ends)
{
    switch (ends)
    {
        case Ends::byDeadline: return CvtFailure::timedOut;
        case Ends::byTheReply: return CvtFailure::brokenReply;
        case Ends::unreached: return CvtFailure::unreachable;
        case Ends::withAReply: return CvtFailure::none;
    }
    return CvtFailure::none;
}

struct Row
{
    const char* what;
    AssistantStandIn::Reply reply;
    Ends ends;
    const char* says; // a part of CvtHttp's errorMessage, or of the body's refusal for a reply
    const char* sentence; // a part of what both clients tell the user
};

// One row's three requests, all under way at once: CvtHttp's own, the chat
// client's and the account client's (a sign-in's first step), each to the
// row's own stand-in.
struct RowRun
{
    explicit RowRun (const Row& r) : row (r)
    {
        const auto timeout = row.ends == Ends::byDeadline ? deadlineMs : timeEnoughMs;
        standIn.enqueue ("/api/cvt/chat", row.reply);
        standIn.enqueue ("/api/cvt/chat", row.reply);
        standIn.enqueue ("/api/cvt/auth/start", row.reply);

        auto endpoint = cvt::ServiceEndpoint::loopback (standIn.getPort());
        endpoint.accountTimeoutMs = timeout;
        CvtHttp::Request request;
        request.url = endpoint.urlFor ("/api/cvt/chat");
        request.loopbackStandIn = true;
        request.body = "{}";
        request.timeoutMs = timeout;
        direct = std::async (std::launch::async, [request] { return CvtHttp::perform (request); });

        chat.request ({ endpoint.urlFor ("/api/cvt/chat"), "tok", "turn-1", true, timeout }, juce::Array<juce::var>(), {}, [this] (cvt::OpenAiReply reply)
                      { chatSaid = reply.result.ok() ? juce::String ("(no failure)") : reply.result.errorText(); });
        account = std::make_unique<cvt::AccountClient> (trees.state, trees.prefs, [] {}, endpoint, runner);
        account->startSignIn ("ada@example.com", [this] (bool signedIn, juce::String message)
                              { accountSaid = signedIn ? juce::String ("(no failure)") : message; });
    }

    bool done() const { return direct.wait_for (std::chrono::seconds (0)) == std::future_status::ready && chatSaid && accountSaid; }

    const Row& row;
    AssistantStandIn standIn;
    cvttest::FreshTrees trees;
    cvttest::RecordingRunner runner;
    std::future<cvt::CvtHttpResponse> direct;
    cvt::OpenAiClient chat;
    std::unique_ptr<cvt::AccountClient> account;
    std::optional<juce::String> chatSaid, accountSaid;
};
} // namespace

TEST (CvtHostileReplies, EveryModeEndsByItsDeadlineOrItsBoundAndBothClientsSayWhatHappened)
{
    const std::string tooLong = "Content-Length: " + std::to_string (CvtHttp::maxReplyBytes.value + 1) + "\r\n\r\n";
    const std::string megabyte (size_t (1) << 20, 'a');
    std::string longLines;
    for (int i = 0; i < 300; ++i)
        longLines += "X-Line: " + std::string (1000, 'l') + "\r\n";
    const char* const unreachable = "Could not reach ";
    const char* const late = "Corvent Assistant did not answer in time: no whole reply within 1500 ms, the request's time-out.";

    const Row rows[] = {
        // Each would go on past the generous wait: only the deadline ends it.
        { "a hang", behaving (AssistantStandIn::Behaviour::hang), Ends::byDeadline, "the request's time-out", late },
        { "a body of a byte every 100 ms", behaving (AssistantStandIn::Behaviour::trickle, 100, std::string (1200, 'x')), Ends::byDeadline, "the request's time-out", late },
        { "an answer in ten minutes", behaving (AssistantStandIn::Behaviour::delay, 600000), Ends::byDeadline, "the request's time-out", late },
        { "a Content-Length longer than the body, held open", raw (ok + "Content-Length: 500\r\n\r\n" + body, 0, 0, true), Ends::byDeadline, "the request's time-out", late },
        { "chunks of one byte, the last chunk never sent", raw (chunked + "1\r\n{\r\n1\r\n}\r\n", 1, 5, true), Ends::byDeadline, "the request's time-out", late },
        { "headers a byte every 50 ms", raw (ok + std::string (1000, 'X') + ": y\r\nContent-Length: 2\r\n\r\n{}", 1, 50), Ends::byDeadline, "the request's time-out", late },
        { "headers that stop before their end", raw (ok + "X-More: yes\r\n", 0, 0, true), Ends::byDeadline, "the request's time-out", late },
        { "a trailer of a line every 20 ms without end", raw (lastChunkOf (body), 0, 20, false, "X-Trailer: more\r\n"), Ends::byDeadline, "the request's time-out", late },
        { "a chunk's extension without end", raw (chunked + "2e;name=", 0, 0, false, std::string (4096, 'x')), Ends::byDeadline, "the request's time-out", late },

        // The peer's reply is at fault, or passes a bound: said so, at once.
        { "a trailer without end", raw (lastChunkOf (body), 0, 0, false, "X-Trailer: more\r\n"), Ends::byTheReply, "(limit maxReplyHeaderLines)", "(limit maxReplyHeaderLines)" },
        { "headers without end", raw (ok, 0, 0, false, "X-More: yes\r\n"), Ends::byTheReply, "(limit maxReplyHeaderLines)", "(limit maxReplyHeaderLines)" },
        { "100 Continue without end", raw ("", 0, 0, false, "HTTP/1.1 100 Continue\r\n\r\n"), Ends::byTheReply, "(limit maxReplyHeaderLines)", "(limit maxReplyHeaderLines)" },
        { "header lines of 300 KB", raw (ok + longLines + "\r\n" + body), Ends::byTheReply, "(limit maxReplyHeaderBytes)", "(limit maxReplyHeaderBytes)" },
        { "a header of 1 MB", raw (ok + "X-Big: " + megabyte + "\r\n\r\n" + body), Ends::byTheReply, "a header or trailer line of the reply is longer than curl takes (102400 bytes", "longer than curl takes" },
        { "a trailer line of 1 MB", raw (lastChunkOf (body) + "X-Big: " + megabyte + "\r\n\r\n"), Ends::byTheReply, "longer than curl takes", "longer than curl takes" },
        { "a negative chunk size", raw (chunked + "-5\r\n" + body + "\r\n0\r\n\r\n"), Ends::byTheReply, "the reply is malformed: ", "hexadecimal" },
        { "a chunk size past 64 bits", raw (chunked + "fffffffffffffffffffff\r\n" + body + "\r\n0\r\n\r\n"), Ends::byTheReply, "the reply is malformed: ", "hexadecimal" },
        { "a chunk size that is no number", raw (chunked + "zz\r\n" + body + "\r\n0\r\n\r\n"), Ends::byTheReply, "the reply is malformed: ", "hexadecimal" },
        { "a chunk longer than what follows, then closed", raw (chunked + "fff\r\n" + body), Ends::byTheReply, "the reply ended after 45 bytes of its body", "the reply ended after 45 bytes of its body" },
        { "chunks cut before the last, then closed", raw (chunked + "5\r\n{\"a\":\r\n"), Ends::byTheReply, "the reply ended after 5 bytes of its body", "the reply ended after 5 bytes of its body" },
        { "a Content-Length longer than the body, then closed", raw (ok + "Content-Length: 500\r\n\r\n" + body), Ends::byTheReply, "the reply ended after 45 of the 500 bytes its header gave", "the reply ended after 45 of the 500 bytes" },
        { "a Content-Length that is no number", raw (ok + "Content-Length: many\r\n\r\n" + body), Ends::byTheReply, "the reply is malformed: Weird server reply: Invalid Content-Length", "Invalid Content-Length" },
        { "two Content-Lengths that differ", raw (ok + "Content-Length: 10\r\nContent-Length: 46\r\n\r\n" + body), Ends::byTheReply, "the reply ended after 45 of the 46 bytes its header gave", "the reply ended after 45 of the 46 bytes" },
        { "a status of ten digits", raw ("HTTP/1.1 2000000000 OK\r\nContent-Length: 2\r\n\r\n{}"), Ends::byTheReply, "the reply has no status line HTTP knows", "no status line HTTP knows" },
        { "no status line", raw ("HELLO\r\n\r\n"), Ends::byTheReply, "the reply has no status line HTTP knows", "no status line HTTP knows" },
        { "a reply past the client's bound", raw (ok + tooLong + std::string ((size_t) CvtHttp::maxReplyBytes.value + 1, ' ')), Ends::byTheReply, "(limit maxServiceReplyBytes)", "(limit maxServiceReplyBytes)" },
        { "chunks without end", raw (chunked, 0, 0, false, "100000\r\n" + std::string (1 << 20, ' ') + "\r\n"), Ends::byTheReply, "(limit maxServiceReplyBytes)", "(limit maxServiceReplyBytes)" },
        { "a status line alone, then closed", raw ("HTTP/1.1 200 OK\r\n"), Ends::byTheReply, "the reply ended inside its header, before the blank line that ends it", "the reply ended inside its header" },
        { "a header cut short, then closed", raw (ok + "Content-Len"), Ends::byTheReply, "the reply ended inside its header", "the reply ended inside its header" },
        { "a NUL in a header", raw (ok + std::string ("X-A: b\0c\r\nContent-Length: 2\r\n\r\n{}", 32)), Ends::byTheReply, "the reply is malformed: Weird server reply: Nul byte in header", "Nul byte in header" },
        { "a Content-Length of minus one", raw (ok + "Content-Length: -1\r\n\r\n" + body), Ends::byTheReply, "the reply is malformed: Weird server reply: Invalid Content-Length", "Invalid Content-Length" },
        { "100 Continue, then closed", raw ("HTTP/1.1 100 Continue\r\n\r\n"), Ends::byTheReply, "the service closed the connection before its reply", "the service closed the connection before its reply" },
        { "a status of 99", raw ("HTTP/1.1 099 Odd\r\nContent-Length: 2\r\n\r\n{}"), Ends::byTheReply, "the reply has no status line HTTP knows", "no status line HTTP knows" },
        { "closed without an answer", behaving (AssistantStandIn::Behaviour::close), Ends::unreached, "the service closed the connection before its status line", unreachable },

        // Replies after all, which both clients read as failures of their own.
        { "a 200 whose UTF-8 is cut", { 200, "{\"message\": \"caf\xc3" }, Ends::withAReply, "the body ends inside a character, its UTF-8 cut at byte 16", "could not be read: the body ends inside a character" },
        { "a 200 whose JSON ends short", { 200, "{\"choices\": [" }, Ends::withAReply, "Unexpected EOF", "could not be read: " },
        { "a 200 of bytes that are no UTF-8", { 200, "{\"message\": \"\xff\"}" }, Ends::withAReply, "Invalid UTF-8 at byte 13", "could not be read: Invalid UTF-8 at byte 13" },
        { "a redirect to itself", raw ("HTTP/1.1 302 Found\r\nLocation: /api/cvt/chat\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"), Ends::withAReply, "", "answered with a redirect (status 302), which the assistant does not follow." },
        { "an HTML page of a proxy's 502", raw ("HTTP/1.1 502 Bad Gateway\r\nContent-Type: text/html\r\nContent-Length: 13\r\nConnection: close\r\n\r\n<html></html>"), Ends::withAReply, "Syntax error", "Corvent Assistant server error 502." },
        { "an error object on 503", { 503, R"({"error":{"code":"busy","message":"Try again in a minute."}})" }, Ends::withAReply, "", "Try again in a minute." },
    };

    std::vector<std::unique_ptr<RowRun>> runs;
    for (const auto& row : rows)
        runs.push_back (std::make_unique<RowRun> (row));
    // The one watch of every deadline serves them all at once: a request it
    // waited on would hold every other past its deadline.
    ASSERT_TRUE (qvtest::runUntil ([&] { return std::all_of (runs.begin(), runs.end(), [] (const auto& r) { return r->done(); }); },
                                   timeEnoughMs + qvtest::generousWaitMilliseconds))
        << "a request outlived its time-out";

    for (const auto& run : runs)
    {
        const auto& row = run->row;
        SCOPED_TRACE (row.what);
        const auto response = run->direct.get();
        EXPECT_EQ (response.connected, row.ends == Ends::withAReply);
        EXPECT_EQ (response.failure, failureOf (row.ends)) << response.errorMessage;
        const auto said = row.ends == Ends::withAReply ? response.bodyRefusal : response.errorMessage;
        EXPECT_TRUE (said.contains (row.says)) << said;
        if (row.ends != Ends::withAReply)
        {
            EXPECT_EQ (response.status, 0);
            EXPECT_TRUE (said.isNotEmpty());
        }
        for (const auto& [client, sentence] : { std::pair { "chat", *run->chatSaid }, std::pair { "account", *run->accountSaid } })
        {
            EXPECT_TRUE (sentence.contains (row.sentence)) << client << ": " << sentence;
            if (row.ends == Ends::unreached)
            {
                EXPECT_EQ (sentence, cvt::ServiceEndpoint::unreachableSentence()) << client;
            }
        }
    }
}

// The kit quits while its requests read a trailer without end, one line at
// a time so that no bound ends them first: each client's end cancels its
// request at once and returns once the request's thread is done, with no
// answer delivered.
TEST (CvtHostileReplies, TheClientsQuitDuringATrailerWithoutEnd)
{
    AssistantStandIn standIn;
    const auto trailer = raw (lastChunkOf (body), 0, 20, false, "X-Trailer: more\r\n");
    standIn.enqueue ("/api/cvt/chat", trailer);
    standIn.enqueue ("/api/cvt/feedback", trailer);
    cvttest::FreshTrees trees;
    trees.prefs.setDeviceToken ("tok");
    cvttest::RecordingRunner runner;
    const auto endpoint = cvt::ServiceEndpoint::loopback (standIn.getPort());
    bool called = false;
    // Held by every copy of the callbacks: once only the test holds it,
    // nothing can call back any more.
    auto callbacks = std::make_shared<int> (0);
    {
        cvt::OpenAiClient chat;
        cvt::AccountClient account (trees.state, trees.prefs, [] {}, endpoint, runner);
        chat.request ({ endpoint.urlFor ("/api/cvt/chat"), "tok", "turn-1", true }, juce::Array<juce::var>(), {}, [&, callbacks] (cvt::OpenAiReply) { called = true; });
        account.sendFeedback ("turn-1", juce::var (new juce::DynamicObject()), [&, callbacks] (bool, juce::String) { called = true; });
        ASSERT_TRUE (standIn.waitForRequests (2, qvtest::generousWaitMilliseconds));
        const auto inTheTrailer = lastChunkOf (body).size() + 10 * std::string ("X-Trailer: more\r\n").size();
        for (size_t i = 0; i < 2; ++i)
            ASSERT_TRUE (standIn.waitForBytesSent (i, inTheTrailer, qvtest::generousWaitMilliseconds)) << "the request " << i << " is not in the trailer";
    } // the kit quits: both clients go

    for (size_t i = 0; i < 2; ++i)
        EXPECT_TRUE (standIn.waitForClientClose (i, qvtest::generousWaitMilliseconds)) << "cancelled, not ended by the chat's 90 s time-out";
    ASSERT_TRUE (qvtest::runUntil ([&] { return callbacks.use_count() == 1; }));
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_FALSE (called);
}

// The modes that are replies after all, slowly or in pieces, are read whole.
TEST (CvtHostileReplies, AReplyInTinyPiecesIsReadWhole)
{
    AssistantStandIn standIn;
    const std::string errorBody = R"({"error":{"code":"busy","message":"Try again."}})";
    struct Case
    {
        const char* what;
        AssistantStandIn::Reply reply;
    };
    const Case cases[] = {
        { "one byte at a time", raw (ok + "Content-Length: " + std::to_string (errorBody.size()) + "\r\n\r\n" + errorBody, 1, 0) },
        { "chunks of one byte", raw ([&]
                                     {
                                         std::string pieces = chunked;
                                         for (const char ch : errorBody)
                                             pieces += std::string ("1\r\n") + ch + "\r\n";
                                         return pieces + "0\r\n\r\n";
                                     }()) },
        { "a trailer within the bounds", raw (lastChunkOf (errorBody) + "X-Trailer: one\r\nX-Trailer: two\r\n\r\n") },
        { "a reply of HTTP/1.0 that ends as its connection closes", raw ("HTTP/1.0 200 OK\r\nContent-Type: application/json\r\n\r\n" + errorBody) },
        { "early hints before the reply", raw ("HTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n" + ok + "Content-Length: " + std::to_string (errorBody.size()) + "\r\n\r\n" + errorBody) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        standIn.enqueue ("/api/cvt/chat", c.reply);
        CvtHttp::Request request;
        request.url = cvt::ServiceEndpoint::loopback (standIn.getPort()).urlFor ("/api/cvt/chat");
        request.loopbackStandIn = true;
        request.body = "{}";
        request.timeoutMs = 10000;
        const auto response = CvtHttp::perform (request);
        EXPECT_TRUE (response.connected) << response.errorMessage;
        EXPECT_EQ (response.status, 200);
        EXPECT_EQ (response.errorCode, "busy");
        EXPECT_EQ (response.errorMessage, "Try again.");
    }
}
