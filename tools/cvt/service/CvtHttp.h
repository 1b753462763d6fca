#pragma once

#include "lang/Limit.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace cvt
{
/** Why a request brought no reply. */
enum class CvtFailure
{
    none, ///< a reply came
    unreachable, ///< the service never answered: no connection, or closed before a word of its reply
    timedOut, ///< no whole reply within the request's time-out
    brokenReply, ///< the service answered, but its reply is no whole HTTP reply within the client's bounds
    cancelled ///< its client went, or was told to stop
};

/** The answer to one request to the assistant service. */
struct CvtHttpResponse
{
    bool connected = false; ///< a reply came (false: see `failure`)
    int status = 0; ///< the HTTP status
    juce::var body; ///< the reply parsed as JSON; void when it is not JSON
    /** Why a reply that brought bytes is not JSON, in the guarded parse's
        words ("Invalid UTF-8 at byte 2"); empty when it is, or was empty. */
    juce::String bodyRefusal;
    juce::String errorCode; ///< the body's error.code as text
    /** The body's error.message as text; for a call that brought no reply
        (not connected), what went wrong in the peer's or the system's
        terms: no connection and the system's reason, a reply whose header
        lines or chunks the peer got wrong, one that broke off or ended
        short of its header's length, a bound it passed (by the limit's
        name), the time-out, a cancel. */
    juce::String errorMessage;
    CvtFailure failure = CvtFailure::none; ///< why there is no reply, when not connected
};

/** Where the assistant service is. Shipped builds know one https address (a
    build setting); only a test in the same process can point the clients at
    a loopback stand-in, by building the endpoint itself. */
struct ServiceEndpoint
{
    juce::String baseUrl;
    bool loopbackStandIn = false; ///< plain http to 127.0.0.1 is allowed
    /** The time-out of every account request, in ms: 0 for their own (30 s);
        shorter only for a test, whose stand-in would outlast it. */
    int accountTimeoutMs = 0;

    /** The build's https address. */
    static ServiceEndpoint builtIn();

    /** http://127.0.0.1:PORT, for tests only. */
    static ServiceEndpoint loopback (int port);

    juce::String urlFor (const juce::String& path) const { return baseUrl + path; }

    /** The maker's web domain, as the "Could not reach" sentence names it. */
    static juce::String webDomain();

    /** "Could not reach " + the domain + ". Check your internet connection." */
    static juce::String unreachableSentence();
};

/** Shared by a client and every request it has in flight. The client's
    destructor calls end(): answers still to come are dropped, the requests
    are cancelled at once, and end() returns once their threads are done, so
    no request runs on into a kit that is quitting (its network library
    unloaded under it). */
class RequestLifeline
{
public:
    /** How long end() waits for the cancelled requests' threads, which a
        cancel ends within a second. */
    static constexpr lang::Limit<int> threadEndWaitMs { "threadEndWaitMs", 10000 };

    /** Any thread. */
    bool isAlive() const { return alive.load(); }

    /** Drops later answers, cancels the requests in flight and waits until
        the threads performAsync started for them are done. Any thread but
        those. */
    void end();

    /** The threads of performAsync still at work for this lifeline. Any thread. */
    int threadsRunning() const;

    struct InFlight;

private:
    friend class CvtHttp;
    bool attach (const std::shared_ptr<InFlight>& request);
    void detach (const std::shared_ptr<InFlight>& request);
    bool threadStarts();
    void threadEnds();

    std::atomic<bool> alive { true };
    mutable std::mutex lock;
    std::condition_variable threadsDone;
    std::vector<std::shared_ptr<InFlight>> requests;
    int threads = 0;
};

/** The assistant's only way to its service: one JSON request over HTTPS,
    answered as a CvtHttpResponse. A request is bounded as a whole by its
    time-out (connecting, sending, a slow or trickling reply, header lines
    or a trailer without end, and reading the reply as JSON together),
    whatever the peer sends: its deadline cancels it without waiting on
    anything the transfer holds. It follows no redirect and is never
    retried. Nothing but https goes out,
    except plain http to the loopback stand-in of a test, so the bearer token
    never travels in the clear. */
class CvtHttp
{
public:
    struct Request
    {
        juce::String url; ///< base address + path
        juce::String bearerToken; ///< sent as "Authorization: Bearer" when not empty
        juce::String body; ///< JSON text; a non-empty body makes a POST
        bool forcePost = false; ///< a POST even with an empty body
        bool sendVersion = true; ///< adds "X-CVT-Version" and, with a turn id, "X-CVT-Turn"
        juce::String turnId; ///< the usage log's turn id
        int timeoutMs = 30000; ///< the whole request's time-out, in ms (chat: 90000)
        bool loopbackStandIn = false; ///< from the endpoint: http to 127.0.0.1 allowed
    };

    static constexpr lang::Limit<int> chatTimeoutMs { "chatTimeoutMs", 90000 };

    /** The largest reply the client reads; a longer one counts as unreachable. */
    static constexpr lang::Limit<juce::int64> maxReplyBytes { "maxServiceReplyBytes", 16 * 1024 * 1024 };

    /** True for a POST: forced, or with a body. */
    static bool isPost (const Request& request) { return request.forcePost || request.body.isNotEmpty(); }

    /** The extra header lines, joined with "\r\n", no trailing line break. */
    static juce::String buildHeaders (const Request& request);

    /** True when the address may be sent to: https, or http to 127.0.0.1
        when the request comes from the loopback stand-in's endpoint. */
    static bool isAllowedAddress (const Request& request);

    /** The name of the threads of performAsync (at most 15 characters, as
        the system keeps them). */
    static constexpr const char* requestThreadName = "Corvent request";

    /** Performs the request on the calling thread. The lifeline, when
        given, can cancel it from another thread. */
    static CvtHttpResponse perform (const Request& request, const std::shared_ptr<RequestLifeline>& lifeline = {});

    /** Performs the request on a thread of its own (named
        requestThreadName) and calls back on the message thread with the
        answer, unless the lifeline has ended by then. An empty callback sends
        and forgets. Posting the answer is the thread's last act. */
    static void performAsync (Request request, std::shared_ptr<RequestLifeline> lifeline, std::function<void (CvtHttpResponse)> callback);

    /** The reply's bytes read into the response, as perform reads them:
        the body parsed as JSON (void when it is not JSON, which bytes that
        are not UTF-8 never are) and its error object. `stop` is asked now
        and then, on the calling thread; once it answers true the body is
        given up. */
    static void readReply (CvtHttpResponse& response, const void* data, size_t size, const std::function<bool()>& stop = {});

    /** The body's error object read into the response's texts. */
    static void readErrorObject (CvtHttpResponse& response);

    /** The user's sentence for a request that brought no reply (not
        connected): "Could not reach " + the domain + ". Check your internet
        connection." when the service never answered; else what happened,
        with errorMessage's words ("Corvent Assistant's reply could not be
        read: ..."). Empty for a reply. */
    static juce::String sentenceForNoReply (const CvtHttpResponse& response);

    /** The user's sentence for a reply that says nothing of its own failure
        (no error message): a body that could not be read says why ("Corvent
        Assistant's reply could not be read: Invalid UTF-8 at byte 9."), a
        redirect, which is never followed, says so, and any other reply is
        "Corvent Assistant server error " + the status + ".". */
    static juce::String sentenceForStatus (const CvtHttpResponse& response);
};
} // namespace cvt
