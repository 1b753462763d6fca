// Round-trip time and calls per second of the kit's WebSocket link against
// the Connect stand-in, beside a bare synchronous Beast client on the same
// server as the floor; the medians of interleaved repetitions side by side.
// The kit's round trip is the kit's own: the message thread writes a short
// call itself and the reply comes back to it from the link thread; its
// median should stay within one and a half times the floor's.

#include "tests/support/ScriptedPresenter.h"
#include "engine/comm/web-socket/HostInvocation.h"
#include "engine/comm/web-socket/WebSocketManager.h"
#include "platform/CredentialStore.h"
#include "tests/bench/BenchFloors.h"
#include "tests/hosts/connect/ConnectStandIn.h"

#include <benchmark/benchmark.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace
{
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;

constexpr int callsPerBatch = 256;
constexpr int roundTripsPerIteration = 100;

qvhosts::ConnectStandIn* standIn = nullptr;

// The kit's message thread: JUCE's own dispatch loop, which sleeps in poll
// until a posted call arrives.
class MessageThread
{
public:
    MessageThread()
    {
        thread = std::thread ([this]
                              {
                                  juce::ScopedJuceInitialiser_GUI juce;
                                  ready.signal();
                                  juce::MessageManager::getInstance()->runDispatchLoop(); });
        ready.wait();
    }

    ~MessageThread()
    {
        juce::MessageManager::getInstance()->stopDispatchLoop();
        thread.join();
    }

private:
    std::thread thread;
    juce::WaitableEvent ready;
};

// A bare Beast client that has done the intro exchange.
struct BareClient
{
    asio::io_context context;
    websocket::stream<asio::ip::tcp::socket> ws { context };
    beast::flat_buffer buffer;
    int nextId = 1;

    BareClient()
    {
        ws.next_layer().connect ({ asio::ip::address_v4::loopback(), (unsigned short) standIn->getPort() });
        ws.handshake ("127.0.0.1", "/");
        ws.text (true);
        ws.write (asio::buffer (comm::invocation::makeIntro ({}).toStdString()));
        ws.read (buffer);
        buffer.consume (buffer.size());
    }

    ~BareClient()
    {
        beast::error_code ignored;
        ws.close (websocket::close_code::normal, ignored);
    }

    void send()
    {
        ws.write (asio::buffer (comm::invocation::makeInvocation (nextId++, "QV_Bench", "ping", 1).toStdString()));
    }

    void receive()
    {
        ws.read (buffer);
        buffer.consume (buffer.size());
    }
};

struct Kit
{
    std::unique_ptr<comm::WebSocketManager> manager;
    bool open = false;

    Kit()
    {
        comm::WebSocketOptions options;
        options.port = standIn->getPort();
        options.hostRuns = [] { return true; }; // the stand-in plays Sibelius in this process
        manager = std::make_unique<comm::WebSocketManager> (platform::makeMemoryCredentialStore(),
                                                            qvtest::alertsOn (std::make_shared<qvtest::ScriptedPresenter>()),
                                                            options);

        // Open the session before measuring. Shared: a reply later than the
        // wait must not reach an event that has gone.
        auto opened = std::make_shared<juce::WaitableEvent>();
        manager->sendInvokePluginMsg ("QV_Bench", "warmUp", {}, [opened] (juce::var)
                                      { opened->signal(); });
        open = opened->wait (5000);
    }
};

double microsecondsPerIteration (benchmark::State& state, std::chrono::steady_clock::duration elapsed)
{
    const auto us = std::chrono::duration<double, std::micro> (elapsed).count();
    return state.iterations() > 0 ? us / (double) state.iterations() : 0;
}

void BM_FloorRoundTrip (benchmark::State& state)
{
    BareClient client;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        for (int i = 0; i < roundTripsPerIteration; ++i)
        {
            client.send();
            client.receive();
        }
    }
    const auto roundTripUs = microsecondsPerIteration (state, std::chrono::steady_clock::now() - start) / roundTripsPerIteration;
    state.counters["round_trip_us"] = roundTripUs;
}

// Round trips one after the other from the message thread, each sent by the
// reply callback of the one before: the path of a tool's call in the kit.
struct CallChain
{
    explicit CallChain (comm::WebSocketManager& m) : manager (m) {}

    comm::WebSocketManager& manager;
    int remaining = 0;
    juce::WaitableEvent finished;

    void next()
    {
        if (remaining-- == 0)
            return finished.signal();
        manager.sendInvokePluginMsg ("QV_Bench", "ping", 1, [this] (juce::var)
                                     { next(); });
    }
};

void BM_KitRoundTrip (benchmark::State& state)
{
    Kit kit;
    if (! kit.open)
        return state.SkipWithError ("the kit's session did not open");
    CallChain chain (*kit.manager);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        chain.remaining = roundTripsPerIteration;
        juce::MessageManager::callAsync ([&chain]
                                         { chain.next(); });
        chain.finished.wait();
    }
    const auto roundTripUs = microsecondsPerIteration (state, std::chrono::steady_clock::now() - start) / roundTripsPerIteration;
    state.counters["round_trip_us"] = roundTripUs;
}

void BM_FloorCallsPerSecond (benchmark::State& state)
{
    BareClient client;
    for (auto _ : state)
    {
        for (int i = 0; i < callsPerBatch; ++i)
            client.send();
        for (int i = 0; i < callsPerBatch; ++i)
            client.receive();
    }
    state.SetItemsProcessed (state.iterations() * callsPerBatch);
}

void BM_KitCallsPerSecond (benchmark::State& state)
{
    Kit kit;
    if (! kit.open)
        return state.SkipWithError ("the kit's session did not open");
    std::atomic<int> outstanding { 0 };
    juce::WaitableEvent allReplied;
    const auto onReply = [&] (juce::var)
    {
        if (--outstanding == 0)
            allReplied.signal();
    };

    for (auto _ : state)
    {
        outstanding = callsPerBatch;
        for (int i = 0; i < callsPerBatch; ++i)
            kit.manager->sendInvokePluginMsg ("QV_Bench", "ping", 1, onReply);
        allReplied.wait();
    }
    state.SetItemsProcessed (state.iterations() * callsPerBatch);
}

BENCHMARK (BM_FloorRoundTrip)->UseRealTime()->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_KitRoundTrip)->UseRealTime()->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FloorCallsPerSecond)->UseRealTime()->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_KitCallsPerSecond)->UseRealTime()->Unit (benchmark::kMicrosecond);

const bool floors = qvbench::floorOf ("BM_KitRoundTrip", "BM_FloorRoundTrip")
                    && qvbench::floorOf ("BM_KitCallsPerSecond", "BM_FloorCallsPerSecond");

// Round trips one after the other, as a whole process does them: the kit's
// from the message thread, or the bare client's.
int roundTrips (bool kit, int count)
{
    if (! kit)
    {
        BareClient client;
        for (int i = 0; i < count; ++i)
        {
            client.send();
            client.receive();
        }
        return 0;
    }
    Kit link;
    if (! link.open)
        return 1;
    CallChain chain (*link.manager);
    chain.remaining = count;
    juce::MessageManager::callAsync ([&chain]
                                     { chain.next(); });
    chain.finished.wait();
    return 0;
}
} // namespace

// bench_websocket --kit N / --bare N: N round trips of the kit's link, or
// of the bare client, against the stand-in, and nothing else: the two sides
// of the round trip as whole processes. Else the benchmarks.
int main (int argc, char** argv)
{
    MessageThread messageThread;
    qvhosts::ConnectStandIn server;
    standIn = &server;

    int result = 0;
    if (argc == 3 && (std::strcmp (argv[1], "--kit") == 0 || std::strcmp (argv[1], "--bare") == 0))
        result = roundTrips (std::strcmp (argv[1], "--kit") == 0, std::atoi (argv[2]));
    else
        result = qvbench::runWithFloors (argc, argv);

    standIn = nullptr;
    return result;
}
