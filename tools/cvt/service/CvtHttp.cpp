#include "tools/cvt/service/CvtHttp.h"

#include "engine/action/AppInfo.h"
#include "engine/text/OutsideText.h"
#include "platform/Clock.h"
#include "platform/TextDecoding.h"
#include "tools/cvt/model/PayloadKeys.h"

#include <juce_events/juce_events.h>

#include <curl/curl.h>

#include <algorithm>
#include <condition_variable>
#include <optional>
#include <thread>

namespace juce
{
// Why the stream's transfer failed, in curl's words or in the stream's own
// (a bound of the reply's header lines passed, a header cut short: words
// that begin "the reply"), the CURLcode that ended it, and how many header
// lines the peer sent (none: it never answered); empty while nothing failed
// and for a cancelled stream. Defined by the kit's patch of JUCE's curl stream
// (cmake/juce-patches/web-stream-cancels-without-waiting.patch).
String juce_webInputStreamFailure (const WebInputStream& stream, int& curlResult, int& headerLinesHeard);
} // namespace juce

namespace cvt
{
//==============================================================================
ServiceEndpoint ServiceEndpoint::builtIn() { return { QV_CVT_SERVICE_URL, false, 0 }; }

ServiceEndpoint ServiceEndpoint::loopback (int port) { return { "http://127.0.0.1:" + juce::String (port), true, 0 }; }

juce::String ServiceEndpoint::webDomain() { return QV_CVT_SERVICE_DOMAIN; }

juce::String ServiceEndpoint::unreachableSentence() { return "Could not reach " + webDomain() + ". Check your internet connection."; }

//==============================================================================
/** One request on its way: the stream while it is open, and whether it was
    cancelled (by its owner or by its deadline). */
struct RequestLifeline::InFlight
{
    std::mutex lock;
    juce::WebInputStream* stream = nullptr;
    bool cancelled = false;
    bool timedOut = false; // cancelled by its deadline, not by its owner
    double deadlineMs = 0;

    void cancel (bool byDeadline = false)
    {
        const std::lock_guard<std::mutex> hold (lock);
        if (! cancelled)
            timedOut = byDeadline;
        cancelled = true;
        if (stream != nullptr)
            stream->cancel();
    }

    bool hasTimedOut()
    {
        const std::lock_guard<std::mutex> hold (lock);
        return timedOut;
    }

    bool isCancelled()
    {
        const std::lock_guard<std::mutex> hold (lock);
        return cancelled;
    }
};

void RequestLifeline::end()
{
    std::vector<std::shared_ptr<InFlight>> toCancel;
    {
        const std::lock_guard<std::mutex> hold (lock);
        alive = false;
        toCancel.swap (requests);
    }
    for (auto& request : toCancel)
        request->cancel();

    std::unique_lock<std::mutex> hold (lock);
    threadsDone.wait_for (hold, std::chrono::milliseconds (threadEndWaitMs), [this] { return threads == 0; });
}

int RequestLifeline::threadsRunning() const
{
    const std::lock_guard<std::mutex> hold (lock);
    return threads;
}

bool RequestLifeline::threadStarts()
{
    const std::lock_guard<std::mutex> hold (lock);
    if (! alive)
        return false;
    ++threads;
    return true;
}

void RequestLifeline::threadEnds()
{
    {
        const std::lock_guard<std::mutex> hold (lock);
        --threads;
    }
    threadsDone.notify_all();
}

bool RequestLifeline::attach (const std::shared_ptr<InFlight>& request)
{
    const std::lock_guard<std::mutex> hold (lock);
    if (! alive)
        return false;
    requests.push_back (request);
    return true;
}

void RequestLifeline::detach (const std::shared_ptr<InFlight>& request)
{
    const std::lock_guard<std::mutex> hold (lock);
    requests.erase (std::remove (requests.begin(), requests.end(), request), requests.end());
}

namespace
{
    double nowMs() { return platform::systemClock()->now(); }

    /** Cancels requests that pass their deadline. JUCE's stream bounds only the
    connection and a stalled transfer; a reply that trickles in faster than
    that stall limit would otherwise hold its thread for as long as the
    server likes. One thread for the process, started on first use. */
    class DeadlineWatch
    {
    public:
        static DeadlineWatch& get()
        {
            static DeadlineWatch watch;
            return watch;
        }

        void add (std::shared_ptr<RequestLifeline::InFlight> request)
        {
            {
                const std::lock_guard<std::mutex> hold (lock);
                watched.push_back (std::move (request));
                if (! worker.joinable())
                    worker = std::thread ([this]
                                          { run(); });
            }
            wake.notify_all();
        }

        void remove (const std::shared_ptr<RequestLifeline::InFlight>& request)
        {
            const std::lock_guard<std::mutex> hold (lock);
            watched.erase (std::remove (watched.begin(), watched.end(), request), watched.end());
        }

        ~DeadlineWatch()
        {
            {
                const std::lock_guard<std::mutex> hold (lock);
                stopping = true;
            }
            wake.notify_all();
            if (worker.joinable())
                worker.join();
        }

    private:
        void run()
        {
            // Started from a request's thread, it would otherwise carry that
            // thread's name and pass for a request still in flight.
            juce::Thread::setCurrentThreadName ("Corvent watch");
            std::unique_lock<std::mutex> hold (lock);
            while (! stopping)
            {
                std::vector<std::shared_ptr<RequestLifeline::InFlight>> expired;
                const auto now = nowMs();
                for (auto it = watched.begin(); it != watched.end();)
                {
                    if ((*it)->deadlineMs <= now)
                    {
                        expired.push_back (*it);
                        it = watched.erase (it);
                    }
                    else
                        ++it;
                }
                if (! expired.empty())
                {
                    hold.unlock();
                    for (auto& request : expired)
                        request->cancel (true);
                    hold.lock();
                    continue;
                }
                wake.wait_for (hold, std::chrono::milliseconds (watched.empty() ? 1000 : 25));
            }
        }

        std::mutex lock;
        std::condition_variable wake;
        std::vector<std::shared_ptr<RequestLifeline::InFlight>> watched;
        std::thread worker;
        bool stopping = false;
    };

    /** Whether the bytes are the start of one UTF-8 character that they
        end before it is whole: a lead byte and fewer continuation bytes
        than it asks. */
    bool endsInsideACharacter (const unsigned char* bytes, size_t size)
    {
        const auto lead = bytes[0];
        const size_t needs = lead >= 0xf0 && lead <= 0xf4 ? 4 : lead >= 0xe0 && lead <= 0xef ? 3 : lead >= 0xc2 && lead <= 0xdf ? 2 : 0;
        if (needs == 0 || size >= needs)
            return false;
        // The second byte's range, narrower after the leads that could
        // otherwise spell an overlong form, a surrogate or past U+10FFFF.
        const unsigned char low = lead == 0xe0 ? 0xa0 : lead == 0xf0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xed ? 0x9f : lead == 0xf4 ? 0x8f : 0xbf;
        for (size_t i = 1; i < size; ++i)
            if (i == 1 ? (bytes[i] < low || bytes[i] > high) : (bytes[i] & 0xc0) != 0x80)
                return false;
        return true;
    }

    /** Why a stream's transfer ended without a whole reply, as the patched
        stream tells it, in the words the response's errorMessage gives. */
    struct TransferFailure
    {
        juce::String words; // curl's, or the bound of the header lines passed
        int result = CURLE_OK;
        int headerLines = 0;

        static TransferFailure of (const juce::WebInputStream& stream)
        {
            TransferFailure failure;
            failure.words = juce::juce_webInputStreamFailure (stream, failure.result, failure.headerLines);
            return failure;
        }

        /** Not a word of a reply came: the service was not reached, or hung
            up before it answered. */
        bool neverAnswered() const
        {
            switch (result)
            {
                case CURLE_COULDNT_RESOLVE_PROXY:
                case CURLE_COULDNT_RESOLVE_HOST:
                case CURLE_COULDNT_CONNECT:
                case CURLE_SSL_CONNECT_ERROR:
                case CURLE_PEER_FAILED_VERIFICATION:
                case CURLE_GOT_NOTHING:
                case CURLE_SEND_ERROR:
                case CURLE_RECV_ERROR:
                    return headerLines == 0;
                default:
                    return false;
            }
        }

        juce::String inWords (const char* before) const { return words.isEmpty() ? juce::String() : before + words; }

        juce::String unanswered (const juce::String& domain) const
        {
            if (result == CURLE_GOT_NOTHING)
                return "the service closed the connection before its status line" + inWords (" (") + (words.isEmpty() ? "" : ")");
            return "could not connect to " + domain + inWords (": ");
        }

        /** What went wrong once the status line had come, `read` bytes of
            the body in, of the `promised` its header gave (-1: none). */
        juce::String ofTheReply (juce::int64 read, juce::int64 promised) const
        {
            const auto bytes = read > 0 ? " (after " + juce::String (read) + " bytes of its body)" : juce::String();
            // What the stream found itself (a bound of the header lines, a
            // header cut short) is said as it stands.
            if (words.startsWith ("the reply"))
                return words + bytes;
            // What curl 7 answers for a header or trailer line past what it
            // takes ("Out of memory", in a trailer "Out of memory in
            // chunked-encoding") is the peer's fault, however curl words it.
            if (result == CURLE_OUT_OF_MEMORY || words.contains ("Out of memory"))
                return "a header or trailer line of the reply is longer than curl takes (" + juce::String (CURL_MAX_HTTP_HEADER)
                       + " bytes, CURL_MAX_HTTP_HEADER)" + inWords ("; curl said: ");
            switch (result)
            {
                case CURLE_PARTIAL_FILE:
                    return "the reply ended after " + juce::String (read) + (promised >= 0 ? " of the " + juce::String (promised) + " bytes its header gave" : juce::String (" bytes of its body"))
                           + inWords (": ");
                case CURLE_OPERATION_TIMEDOUT:
                    return "the reply stalled past the request's time-out" + inWords (": ") + bytes;
                case CURLE_GOT_NOTHING:
                    // After an interim reply ("100 Continue") alone.
                    return "the service closed the connection before its reply" + inWords (": ");
                case CURLE_RECV_ERROR:
                case CURLE_BAD_CONTENT_ENCODING:
                case CURLE_WEIRD_SERVER_REPLY:
                case CURLE_UNSUPPORTED_PROTOCOL:
                    return "the reply is malformed" + inWords (": ") + bytes;
                default:
                    break;
            }
            return "the reply broke off after " + juce::String (read) + " bytes of its body" + inWords (": ");
        }
    };

    /** No reply, and why: its kind, and the words the response's
        errorMessage holds. */
    CvtHttpResponse noReply (CvtFailure failure, const juce::String& why)
    {
        CvtHttpResponse response;
        response.failure = failure;
        response.errorMessage = why;
        return response;
    }
} // namespace

//==============================================================================
juce::String CvtHttp::buildHeaders (const Request& request)
{
    juce::StringArray lines;
    if (request.bearerToken.isNotEmpty())
        lines.add ("Authorization: Bearer " + request.bearerToken);
    if (isPost (request))
        lines.add ("Content-Type: application/json");
    if (request.sendVersion)
    {
        lines.add ("X-CVT-Version: " + appInfo::getAppVersionString());
        if (request.turnId.isNotEmpty())
            lines.add ("X-CVT-Turn: " + request.turnId);
    }
    return lines.joinIntoString ("\r\n");
}

bool CvtHttp::isAllowedAddress (const Request& request)
{
    const juce::URL url (request.url);
    const auto scheme = url.getScheme().toLowerCase();
    if (scheme == "https")
        return url.getDomain().isNotEmpty();
    return scheme == "http" && request.loopbackStandIn && url.getDomain() == "127.0.0.1";
}

void CvtHttp::readReply (CvtHttpResponse& response, const void* data, size_t size, const std::function<bool()>& stop)
{
    // The reply's bytes as they came: a reply that is not UTF-8 is no JSON.
    const auto body = text::parseOutsideJsonBytes (data, size, stop);
    response.body = body.valueOr ({});
    if (! body.ok() && size > 0)
    {
        // Without its place: the reader of the sentence never sees the bytes.
        const auto message = body.getDiagnostics().front().message;
        response.bodyRefusal = message.startsWith ("error: ") ? message.substring (7) : message;
        const auto* bytes = static_cast<const unsigned char*> (data);
        const auto wellFormed = platform::endOfWellFormedUtf8 (data, size);
        if (wellFormed < size && endsInsideACharacter (bytes + wellFormed, size - wellFormed))
            response.bodyRefusal = "the body ends inside a character, its UTF-8 cut at byte " + juce::String ((juce::int64) wellFormed);
    }
    readErrorObject (response);
}

void CvtHttp::readErrorObject (CvtHttpResponse& response)
{
    const auto error = response.body.getProperty (keys::error, {});
    if (! error.isObject())
        return;
    const auto asText = [] (const juce::var& v)
    {
        if (v.isBool())
            return juce::String (static_cast<bool> (v) ? "true" : "false");
        return v.isVoid() || v.isUndefined() ? juce::String() : v.toString();
    };
    response.errorCode = asText (error.getProperty (keys::code, {}));
    response.errorMessage = asText (error.getProperty (keys::message, {}));
}

CvtHttpResponse CvtHttp::perform (const Request& request, const std::shared_ptr<RequestLifeline>& lifeline)
{
    if (! isAllowedAddress (request))
        return noReply (CvtFailure::unreachable, "the address is not one the assistant may be reached at: " + request.url);

    auto flight = std::make_shared<RequestLifeline::InFlight>();
    flight->deadlineMs = nowMs() + juce::jmax (1, request.timeoutMs);
    if (lifeline != nullptr && ! lifeline->attach (flight))
        return noReply (CvtFailure::cancelled, "the request was cancelled");
    DeadlineWatch::get().add (flight);

    const bool post = isPost (request);
    juce::URL url (request.url);
    // The stream is told it posts; an empty body is left out, since JUCE
    // copies one with memcpy from a null pointer.
    if (post && request.body.isNotEmpty())
        url = url.withPOSTData (request.body);

    CvtHttpResponse response;
    juce::MemoryOutputStream reply;
    // Why what came is no reply, and of which kind: the stream hands back
    // the bytes it got whether or not they are the whole reply.
    juce::String broken;
    auto kind = CvtFailure::none;
    const auto fail = [&] (CvtFailure k, const juce::String& why)
    {
        kind = k;
        broken = why;
    };
    {
        juce::WebInputStream stream (url, post);
        stream.withExtraHeaders (buildHeaders (request))
            .withConnectionTimeout (request.timeoutMs)
            .withNumRedirectsToFollow (0);

        bool cancelled = false;
        {
            const std::lock_guard<std::mutex> hold (flight->lock);
            cancelled = flight->cancelled;
            if (! cancelled)
                flight->stream = &stream;
        }

        const bool connected = ! cancelled && stream.connect (nullptr);
        const auto failed = [&stream] { return TransferFailure::of (stream); };
        if (! cancelled && ! connected)
            fail (CvtFailure::unreachable, "could not connect to " + juce::URL (request.url).getDomain() + failed().inWords (", "));
        else if (connected && stream.getStatusCode() <= 0)
        {
            const auto why = failed();
            if (why.neverAnswered())
                fail (CvtFailure::unreachable, why.unanswered (juce::URL (request.url).getDomain()));
            else
                fail (CvtFailure::brokenReply, "the reply has no status line HTTP knows" + why.inWords (": "));
        }
        if (connected && kind == CvtFailure::none)
        {
            response.connected = true;
            response.status = stream.getStatusCode();
            // Large reads: the stream moves what it still holds to the front
            // of its buffer after each one.
            constexpr int piece = 1 << 16;
            juce::HeapBlock<char> buffer (piece);
            bool tooLong = false;
            for (;;)
            {
                const auto got = stream.read (buffer, piece);
                if (got <= 0)
                    break;
                reply.write (buffer.get(), (size_t) got);
                if ((juce::int64) reply.getDataSize() > maxReplyBytes)
                {
                    tooLong = true;
                    break;
                }
            }
            const auto read = (juce::int64) reply.getDataSize();
            const auto promised = stream.getTotalLength();
            if (tooLong)
                fail (CvtFailure::brokenReply, maxReplyBytes.errorText ("the reply is longer than " + juce::String (maxReplyBytes.value) + " bytes"));
            else if (stream.isError())
            {
                // curl's own stall limit is the request's time-out too.
                const auto why = failed();
                fail (why.result == CURLE_OPERATION_TIMEDOUT ? CvtFailure::timedOut : CvtFailure::brokenReply, why.ofTheReply (read, promised));
            }
            else if (promised >= 0 && read < promised)
                fail (CvtFailure::brokenReply, "the reply ended after " + juce::String (read) + " of the " + juce::String (promised) + " bytes its header gave");
        }

        const std::lock_guard<std::mutex> hold (flight->lock);
        flight->stream = nullptr;
        if (flight->cancelled)
            response.connected = false;
    }

    // The deadline and the lifeline cover the parse too: a reply that came
    // in time is given up, like one that did not, when its parse runs past
    // the deadline or its client goes meanwhile.
    if (response.connected && kind == CvtFailure::none)
        readReply (response, reply.getData(), reply.getDataSize(), [&flight] { return flight->isCancelled(); });
    if (flight->isCancelled())
    {
        response.connected = false;
        if (flight->hasTimedOut())
            fail (CvtFailure::timedOut, "no whole reply within " + juce::String (request.timeoutMs) + " ms, the request's time-out");
        else
            fail (CvtFailure::cancelled, "the request was cancelled");
    }

    DeadlineWatch::get().remove (flight);
    if (lifeline != nullptr)
        lifeline->detach (flight);

    if (! response.connected || kind != CvtFailure::none)
        return noReply (kind == CvtFailure::none ? CvtFailure::brokenReply : kind, broken);
    return response;
}

juce::String CvtHttp::sentenceForStatus (const CvtHttpResponse& response)
{
    if (response.bodyRefusal.isNotEmpty() && response.status >= 200 && response.status < 300)
        return "Corvent Assistant's reply could not be read: " + response.bodyRefusal + ".";
    if (response.status >= 300 && response.status < 400)
        return "Corvent Assistant answered with a redirect (status " + juce::String (response.status) + "), which the assistant does not follow.";
    return "Corvent Assistant server error " + juce::String (response.status) + ".";
}

juce::String CvtHttp::sentenceForNoReply (const CvtHttpResponse& response)
{
    if (response.connected)
        return {};
    switch (response.failure)
    {
        case CvtFailure::none:
        case CvtFailure::unreachable:
            return ServiceEndpoint::unreachableSentence();
        case CvtFailure::timedOut:
            return "Corvent Assistant did not answer in time: " + response.errorMessage + ".";
        case CvtFailure::brokenReply:
            return "Corvent Assistant's reply could not be read: " + response.errorMessage + ".";
        case CvtFailure::cancelled:
            return "The request to Corvent Assistant was cancelled.";
    }
    return ServiceEndpoint::unreachableSentence();
}

void CvtHttp::performAsync (Request request, std::shared_ptr<RequestLifeline> lifeline, std::function<void (CvtHttpResponse)> callback)
{
    // An ended lifeline takes no answer: nothing is sent for it.
    if (lifeline != nullptr && ! lifeline->threadStarts())
        return;

    auto task = [request = std::move (request), lifeline, callback]() mutable
    {
        juce::Thread::setCurrentThreadName (requestThreadName);
        auto response = perform (request, lifeline);
        juce::MessageManager::callAsync ([lifeline, callback = std::move (callback), response = std::move (response)]
                                         {
            if ((lifeline == nullptr || lifeline->isAlive()) && callback)
                callback (response); });
        if (lifeline != nullptr)
            lifeline->threadEnds();
    };
    if (juce::Thread::launch (std::move (task)))
        return;
    if (lifeline != nullptr)
        lifeline->threadEnds();
    if (callback)
        callback (noReply (CvtFailure::unreachable, "no thread could be started for the request"));
}
} // namespace cvt
