// In 22 hostile reply modes (tiny and overflowing chunks, a Content-Length
// that lies, headers that come slowly or never end) the assistant's call
// ended in time, but its errorMessage was empty: nothing said what went
// wrong. Each such call now says it, and a reply that broke off is no reply.

#include "tests/hosts/assistant/AssistantStandIn.h"
#include "tests/support/TestSupport.h"
#include "tools/cvt/service/CvtHttp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string_view>

using cvt::CvtHttp;
using qvhosts::AssistantStandIn;

namespace
{
AssistantStandIn::Reply raw (std::string bytes, size_t pieceBytes = 0, int delayMs = 0, bool holdOpen = false)
{
    AssistantStandIn::Reply reply;
    reply.behaviour = AssistantStandIn::Behaviour::raw;
    reply.body = std::move (bytes);
    reply.pieceBytes = pieceBytes;
    reply.delayMs = delayMs;
    reply.holdOpen = holdOpen;
    return reply;
}

const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n";

// The chat request to the stand-in, within its time-out.
CvtHttp::Request chatTo (const AssistantStandIn& standIn, int timeoutMs)
{
    CvtHttp::Request request;
    request.url = cvt::ServiceEndpoint::loopback (standIn.getPort()).urlFor ("/api/cvt/chat");
    request.loopbackStandIn = true;
    request.body = "{}";
    request.timeoutMs = timeoutMs;
    return request;
}
} // namespace

TEST (CvtHostileReplies, EveryCallThatBringsNoReplySaysWhy)
{
    AssistantStandIn standIn;
    const std::string body = R"({"choices":[{"message":{"content":"Done."}}]})";
    const std::string tooLong = "Content-Length: " + std::to_string (CvtHttp::maxReplyBytes.value + 1) + "\r\n\r\n";
    struct Case
    {
        const char* what;
        AssistantStandIn::Reply reply;
        const char* says; // a part of the errorMessage
    };
    const Case cases[] = {
        { "a Content-Length longer than the body, then closed", raw (ok + "Content-Length: 500\r\n\r\n" + body), "the reply broke off" },
        { "a Content-Length longer than the body, held open", raw (ok + "Content-Length: 500\r\n\r\n" + body, 0, 0, true), "time-out" },
        { "a Content-Length that is no number", raw (ok + "Content-Length: many\r\n\r\n" + body), "the reply broke off" },
        { "two Content-Lengths that differ", raw (ok + "Content-Length: 10\r\nContent-Length: 46\r\n\r\n" + body), "the reply broke off" },
        { "a chunk longer than what follows, then closed", raw (ok + "Transfer-Encoding: chunked\r\n\r\nfff\r\n" + body), "the reply broke off" },
        { "a chunk size past 64 bits", raw (ok + "Transfer-Encoding: chunked\r\n\r\nfffffffffffffffffffff\r\n" + body + "\r\n0\r\n\r\n"), "the reply broke off" },
        { "a chunk size that is no number", raw (ok + "Transfer-Encoding: chunked\r\n\r\nzz\r\n" + body + "\r\n0\r\n\r\n"), "the reply broke off" },
        { "chunks of one byte, the last chunk never sent", raw (ok + "Transfer-Encoding: chunked\r\n\r\n1\r\n{\r\n1\r\n}\r\n", 1, 5, true), "time-out" },
        { "headers a byte every 50 ms", raw (ok + "Content-Length: 2\r\n\r\n{}", 1, 50), "time-out" },
        { "headers that never end", raw (ok + "X-More: yes\r\n", 0, 0, true), "time-out" },
        { "no status line", raw ("HELLO\r\n\r\n"), "before its status line" },
        { "a reply past the client's bound", raw (ok + tooLong + std::string ((size_t) CvtHttp::maxReplyBytes.value + 1, ' ')), "(limit maxServiceReplyBytes)" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        standIn.enqueue ("/api/cvt/chat", c.reply);
        // Only the cases that mean to end in the time-out race it: the others
        // are given time enough on any machine, a slow sanitized build too.
        const bool endsInTheTimeOut = std::string_view (c.says) == "time-out";
        const auto request = chatTo (standIn, endsInTheTimeOut ? 1500 : qvtest::generousWaitMilliseconds / 2);
        auto performed = std::async (std::launch::async, [&request] { return CvtHttp::perform (request); });
        ASSERT_EQ (performed.wait_for (std::chrono::milliseconds (qvtest::generousWaitMilliseconds)), std::future_status::ready)
            << "the request outlived its time-out";
        const auto response = performed.get();
        EXPECT_FALSE (response.connected);
        EXPECT_EQ (response.status, 0);
        EXPECT_TRUE (response.errorMessage.isNotEmpty());
        EXPECT_TRUE (response.errorMessage.contains (c.says)) << response.errorMessage;
    }
}

// The modes that are replies after all, slowly or in pieces, are read whole.
TEST (CvtHostileReplies, AReplyInTinyPiecesIsReadWhole)
{
    AssistantStandIn standIn;
    const std::string body = R"({"error":{"code":"busy","message":"Try again."}})";
    struct Case
    {
        const char* what;
        AssistantStandIn::Reply reply;
    };
    const Case cases[] = {
        { "one byte at a time", raw (ok + "Content-Length: " + std::to_string (body.size()) + "\r\n\r\n" + body, 1, 0) },
        { "chunks of one byte", raw ([&]
                                     {
                                         std::string chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
                                         for (const char ch : body)
                                             chunked += std::string ("1\r\n") + ch + "\r\n";
                                         return chunked + "0\r\n\r\n";
                                     }()) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        standIn.enqueue ("/api/cvt/chat", c.reply);
        const auto response = CvtHttp::perform (chatTo (standIn, 10000));
        EXPECT_TRUE (response.connected) << response.errorMessage;
        EXPECT_EQ (response.status, 200);
        EXPECT_EQ (response.errorCode, "busy");
        EXPECT_EQ (response.errorMessage, "Try again.");
    }
}
