#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qvhosts
{
/** A loopback stand-in for the assistant service: an HTTP/1.1 server (Beast)
    on its own thread, on 127.0.0.1 and an ephemeral port. Replies are queued
    per path; every request is recorded (method, path, headers, body) and its
    headers are checked against what the path expects (violations go to
    getProtocolErrors). It answers "Expect: 100-continue" and can misbehave on
    purpose: hang, close, delay, redirect, trickle a chunked body, send bytes
    of any form (headers that lie, chunks that overflow) as slowly as asked. One request
    per connection. Every member may be called from any thread. */
class AssistantStandIn
{
public:
    enum class Behaviour
    {
        answer, ///< the status and body at once
        hang, ///< never answers; keeps the connection until the client goes
        close, ///< closes the connection without an answer
        delay, ///< answers after delayMs
        redirect, ///< 302 to `location`
        trickle, ///< a chunked 200 reply of one byte every delayMs, `body` long
        raw ///< `body` is the whole reply as bytes, status line and headers too, sent `pieceBytes` at a time every delayMs; then `repeat` again and again, when there is one, until the client goes; then the stand-in closes, or with `holdOpen` waits for the client to go
    };

    struct Reply
    {
        int status = 200;
        std::string body = "{}";
        Behaviour behaviour = Behaviour::answer;
        int delayMs = 0;
        std::string location;
        std::string contentType = "application/json";
        size_t pieceBytes = 0; ///< raw: bytes a piece; 0 sends the reply at once
        bool holdOpen = false; ///< raw: keep the connection once all is sent
        std::string repeat; ///< raw: sent after `body` without end, `pieceBytes` at a time every delayMs, until the client goes
    };

    struct Request
    {
        std::string method;
        std::string path;
        std::map<std::string, std::string> headers; ///< names in lower case
        std::string body;
        bool clientClosed = false; ///< the client closed before the answer ended
        bool sawContinue = false; ///< it asked for "100 Continue" and got it
        size_t bytesSent = 0; ///< raw: the bytes of the reply sent so far

        std::string header (const std::string& lowerCaseName) const
        {
            const auto it = headers.find (lowerCaseName);
            return it == headers.end() ? std::string() : it->second;
        }
        bool hasHeader (const std::string& lowerCaseName) const { return headers.count (lowerCaseName) != 0; }
    };

    AssistantStandIn();
    ~AssistantStandIn();

    int getPort() const;

    /** Queues the next reply of a path (answered in order; an empty queue
        answers 404 with an error object). */
    void enqueue (const std::string& path, Reply reply);

    /** A reply from a fixture file of tests/hosts/assistant/fixtures. */
    static Reply fromFixture (int status, const std::string& fixtureName);

    std::vector<Request> getRequests() const;

    /** Waits (bounded) until n requests have been recorded. */
    bool waitForRequests (size_t n, int timeoutMs = 5000) const;

    /** Waits (bounded) until the client of request i has closed its connection. */
    bool waitForClientClose (size_t i, int timeoutMs = 5000) const;

    /** Waits (bounded) until n bytes of the raw reply to request i are sent. */
    bool waitForBytesSent (size_t i, size_t n, int timeoutMs = 5000) const;

    /** Requests whose headers broke the path's rules: "path: what". */
    juce::StringArray getProtocolErrors() const;

    /** The headers a path expects, as a sentence per broken rule. */
    static juce::StringArray checkHeaders (const Request& request);

    /** The number of connections accepted. */
    int getConnectionCount() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl;
};
} // namespace qvhosts
