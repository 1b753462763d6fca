#pragma once

// The link against the Connect stand-in: a manager on the test's message
// thread, its replies and token recorded, its clock movable.

#include "engine/comm/web-socket/WebSocketManager.h"

#include "engine/comm/LinkServices.h"
#include "engine/comm/web-socket/WebSocketSession.h"
#include "tests/hosts/connect/ConnectJson.h"
#include "tests/hosts/connect/ConnectStandIn.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

namespace qvtest::link
{
using comm::WebSocketManager;
using qvhosts::ConnectStandIn;

inline juce::var transport (const char* action)
{
    return qvhosts::makeObject ({ { "transportAction", action } });
}

// What the reply callbacks saw. Shared, so that a reply posted late finds it.
struct Replies
{
    struct State
    {
        std::vector<std::pair<juce::String, juce::var>> received; // tag, value
        bool offMessageThread = false;
    };
    std::shared_ptr<State> state = std::make_shared<State>();

    std::function<void (juce::var)> to (const juce::String& tag) const
    {
        return [s = state, tag] (juce::var value)
        {
            if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
                s->offMessageThread = true;
            s->received.emplace_back (tag, value);
        };
    }

    size_t size() const { return state->received.size(); }
    juce::StringArray tags() const
    {
        juce::StringArray t;
        for (const auto& r : state->received)
            t.add (r.first);
        return t;
    }
    juce::var valueOf (const juce::String& tag) const
    {
        for (const auto& r : state->received)
            if (r.first == tag)
                return r.second;
        return {};
    }
};

// The session token as the kit keeps it, in the test's own store.
struct TokenStore
{
    std::shared_ptr<platform::CredentialStore> credentials = platform::makeMemoryCredentialStore();
    juce::String getWebSocketSessionToken() const { return credentials->get (comm::sessionTokenName); }
    void setWebSocketSessionToken (const juce::String& token) { credentials->set (comm::sessionTokenName, token); }
};

struct WebSocketLinkTest : ::testing::Test
{
    qvtest::TempHome home;
    ConnectStandIn standIn; // outlives the manager
    std::shared_ptr<std::atomic<double>> clockOffset = std::make_shared<std::atomic<double>> (0.0);
    std::shared_ptr<qvtest::ScriptedPresenter> presenter = std::make_shared<qvtest::ScriptedPresenter>();
    Replies replies;
    TokenStore state;
    std::unique_ptr<WebSocketManager> manager;

    void TearDown() override
    {
        manager.reset();
        EXPECT_TRUE (qvtest::runPostedMessages()); // let the posted token changes land in this test's store
        EXPECT_TRUE (standIn.getProtocolErrors().empty()) << juce::StringArray (toJuce (standIn.getProtocolErrors())).joinIntoString ("\n");
    }

    static juce::StringArray toJuce (const std::vector<std::string>& lines)
    {
        juce::StringArray a;
        for (const auto& l : lines)
            a.add (l);
        return a;
    }

    comm::WebSocketOptions options (std::optional<int> port = std::nullopt)
    {
        comm::WebSocketOptions o;
        o.port = port.value_or (standIn.getPort());
        o.reconnectDelayMs = 100;
        o.hostRuns = [] { return true; }; // the stand-in plays Sibelius in this process
        o.clock = [offset = clockOffset]
        { return juce::Time::getMillisecondCounterHiRes() + offset->load(); };
        return o;
    }

    WebSocketManager& makeManager (comm::WebSocketOptions o)
    {
        manager = std::make_unique<WebSocketManager> (state.credentials, qvtest::alertsOn (presenter), std::move (o));
        return *manager;
    }

    WebSocketManager& makeManager() { return makeManager (options()); }

    juce::StringArray alerts() const { return presenter->messages(); }

    void advanceClock (double ms) { *clockOffset = clockOffset->load() + ms; }

    bool waitForInvocations (size_t count, int timeoutMs = 5000)
    {
        return qvtest::runUntil ([&]
                                 { return standIn.getInvocations().size() >= count; },
                                 timeoutMs);
    }

    bool waitForReplies (size_t count, int timeoutMs = 5000)
    {
        return qvtest::runUntil ([&]
                                 { return replies.size() >= count; },
                                 timeoutMs);
    }

    // Until exactly `count` connections were made and the newest has sent its intro.
    bool waitForIntroOnConnection (size_t count)
    {
        return qvtest::runUntil ([&]
                                 {
                                     const auto connections = standIn.getConnections();
                                     return connections.size() == count && connections.back().intro.isNotEmpty(); });
    }

    // Sends the held replies; only the calls tagged `expected` answer, in that order.
    void releaseHeldRepliesAndExpectAnswers (const juce::StringArray& expected)
    {
        standIn.releaseHeldReplies();
        ASSERT_TRUE (waitForReplies ((size_t) expected.size()));
        ASSERT_TRUE (qvtest::runPostedMessages());
        EXPECT_EQ (replies.tags(), expected);
    }

    bool waitForThreadEnd (int timeoutMs = 5000)
    {
        return qvtest::runUntil ([&]
                                 { return ! manager->isThreadRunning(); },
                                 timeoutMs);
    }

    juce::StringArray invokedMethods() const
    {
        juce::StringArray methods;
        for (const auto& call : standIn.getInvocations())
            methods.add (call.methodName);
        return methods;
    }

    // One answered call, so that the session is open.
    void openSession()
    {
        manager->sendInvokePluginMsg ("QV_Test", "warmUp", {}, replies.to ("warmUp"));
        ASSERT_TRUE (waitForReplies (1));
    }
};
} // namespace qvtest::link
