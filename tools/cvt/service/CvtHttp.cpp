#include "tools/cvt/service/CvtHttp.h"

#include "engine/action/AppInfo.h"
#include "engine/text/OutsideText.h"
#include "platform/Clock.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <condition_variable>
#include <optional>
#include <thread>

namespace cvt
{
//==============================================================================
ServiceEndpoint ServiceEndpoint::builtIn() { return { QV_CVT_SERVICE_URL, false }; }

ServiceEndpoint ServiceEndpoint::loopback (int port) { return { "http://127.0.0.1:" + juce::String (port), true }; }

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

    /** No reply, and why: the sentence the response's errorMessage holds. */
    CvtHttpResponse unreachable (const juce::String& why = {})
    {
        CvtHttpResponse response;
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
    }
    readErrorObject (response);
}

void CvtHttp::readErrorObject (CvtHttpResponse& response)
{
    const auto error = response.body.getProperty ("error", {});
    if (! error.isObject())
        return;
    const auto asText = [] (const juce::var& v)
    {
        if (v.isBool())
            return juce::String (static_cast<bool> (v) ? "true" : "false");
        return v.isVoid() || v.isUndefined() ? juce::String() : v.toString();
    };
    response.errorCode = asText (error.getProperty ("code", {}));
    response.errorMessage = asText (error.getProperty ("message", {}));
}

CvtHttpResponse CvtHttp::perform (const Request& request, const std::shared_ptr<RequestLifeline>& lifeline)
{
    if (! isAllowedAddress (request))
        return unreachable ("the address is not one the assistant may be reached at: " + request.url);

    auto flight = std::make_shared<RequestLifeline::InFlight>();
    flight->deadlineMs = nowMs() + juce::jmax (1, request.timeoutMs);
    if (lifeline != nullptr && ! lifeline->attach (flight))
        return unreachable ("the request was cancelled");
    DeadlineWatch::get().add (flight);

    const bool post = isPost (request);
    juce::URL url (request.url);
    // The stream is told it posts; an empty body is left out, since JUCE
    // copies one with memcpy from a null pointer.
    if (post && request.body.isNotEmpty())
        url = url.withPOSTData (request.body);

    CvtHttpResponse response;
    juce::MemoryOutputStream reply;
    bool tooLong = false;
    // Why what came is no reply, the reply of a stream that broke off or
    // ended short of the length its header gave among them: JUCE hands back
    // the bytes it got either way.
    juce::String broken;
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

        // A connection that ends before a status line is no reply at all.
        const bool connected = ! cancelled && stream.connect (nullptr);
        if (! cancelled && ! connected)
            broken = "could not connect to " + juce::URL (request.url).getDomain() + ", or it closed the connection before its status line";
        else if (connected && stream.getStatusCode() == 0)
            broken = "the service closed the connection before its status line";
        if (connected && stream.getStatusCode() != 0)
        {
            response.connected = true;
            response.status = stream.getStatusCode();
            char buffer[8192];
            for (;;)
            {
                const auto got = stream.read (buffer, (int) sizeof (buffer));
                if (got <= 0)
                    break;
                reply.write (buffer, (size_t) got);
                if ((juce::int64) reply.getDataSize() > maxReplyBytes)
                {
                    tooLong = true;
                    break;
                }
            }
            const auto read = (juce::int64) reply.getDataSize();
            const auto promised = stream.getTotalLength();
            if (tooLong)
                broken = maxReplyBytes.errorText ("the reply is longer than " + juce::String (maxReplyBytes.value) + " bytes");
            else if (stream.isError())
                broken = "the reply broke off after " + juce::String (read) + " bytes of its body";
            else if (promised >= 0 && read < promised)
                broken = "the reply ended after " + juce::String (read) + " of the " + juce::String (promised) + " bytes its header gave";
        }

        const std::lock_guard<std::mutex> hold (flight->lock);
        flight->stream = nullptr;
        if (flight->cancelled)
            response.connected = false;
    }

    // The deadline and the lifeline cover the parse too: a reply that came
    // in time is given up, like one that did not, when its parse runs past
    // the deadline or its client goes meanwhile.
    if (response.connected && broken.isEmpty())
        readReply (response, reply.getData(), reply.getDataSize(), [&flight] { return flight->isCancelled(); });
    if (flight->isCancelled())
    {
        response.connected = false;
        broken = flight->hasTimedOut() ? "no whole reply within " + juce::String (request.timeoutMs) + " ms, the request's time-out"
                                       : juce::String ("the request was cancelled");
    }

    DeadlineWatch::get().remove (flight);
    if (lifeline != nullptr)
        lifeline->detach (flight);

    if (! response.connected || broken.isNotEmpty())
        return unreachable (broken);
    return response;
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
        callback (unreachable ("no thread could be started for the request"));
}
} // namespace cvt
