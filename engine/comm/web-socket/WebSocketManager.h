#pragma once

#include "engine/comm/web-socket/WebSocketOptions.h"
#include "lang/Limit.h"
#include "platform/BackgroundJobs.h"
#include "platform/CredentialStore.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

namespace comm
{
class WebSocketSession;

/** The kit's one entry point to the WebSocket link with Sibelius. Numbers the
    calls, keeps the calls made while no session exists (in order), runs one
    session at a time on its own thread (started by the first call, ended when
    the session has no work left), relays token changes to the application
    state and closes the session at shutdown.

    Public operations are called on the message thread; reply callbacks, alerts
    and token changes reach the message thread by posted calls. A reply
    callback runs whatever its captures refer to: an owner that may go first
    hands in a callback that checks a weak reference to it (the product base
    guards every tool's callbacks so). Callbacks that will never run are
    released on the message thread too.

    The link's thread is one of the kit's background jobs: the manager's end
    stops its event loop and waits for it within the options' end wait, and
    a thread still inside a handler then (a large reply being read, say) is
    let go to end on its own, never killed. So the thread holds what it uses
    (the link's shared state), never the manager. */
class WebSocketManager
{
public:
    /** Keeps the credential store (read for the stored session token,
        written with token changes) and the callback that shows the user a
        failure (the link refused or lost; may be empty); does not start the
        thread. */
    WebSocketManager (std::shared_ptr<platform::CredentialStore> credentials,
                      std::function<void (const juce::String&)> onAlert,
                      WebSocketOptions options = {});

    /** Closes the session and waits for it (bounded), then ends the thread;
        calls still waiting are dropped without their callbacks. */
    ~WebSocketManager();

    /** Sends one call to `pluginName`.`methodName` with `arg` (through the
        engine plug-in). `onResponse` (may be empty) gets the host's result on
        the message thread, unless the call is dropped: more than `maxPending`
        pressure-limited replies awaited, or no reply within `timeoutMs` when
        `expires`. A "transport" call with a callback always expires (3000 ms
        unless given). Any other call ends for sure: with no reply within its
        bound (`timeoutMs`, else the options' `callTimeoutMs`), or when its
        session is lost, the callback gets a void value. */
    void sendInvokePluginMsg (juce::String pluginName,
                              juce::String methodName,
                              juce::var arg,
                              std::function<void (juce::var)> onResponse,
                              std::optional<int> maxPending = std::nullopt,
                              std::optional<int> timeoutMs = std::nullopt,
                              bool expires = false);

    /** `sendInvokePluginMsg` under the pressure limit: at most 2 + 1 such
        replies awaited, each for 750 ms. For polls that must not pile up. */
    void sendInvokePluginMsgWithPressureLimit (juce::String pluginName,
                                               juce::String methodName,
                                               juce::var arg,
                                               std::function<void (juce::var)> onResponse);

    /** Asks the engine plug-in to read the guest outbox (no reply expected). */
    void sendInvokeMsg();

    /** Drops every expired and every pressure-limited awaited reply. */
    void purgePlaybackPendingResponses();

    /** Closes the current session (code 1000) and waits until it has ended.
        A host that does not answer the close is let go after the options'
        close timeout, and a session whose thread is still busy after that
        and the end wait ends later on its own. Returns at once when there is
        no session. */
    void closeSession();

    /** Starts the link's thread unless it runs. */
    void startThread();

    /** Whether the link's thread runs (or is on its way out). */
    bool isThreadRunning() const;

    static constexpr lang::Limit<int> pressureLimitMaxPending { "pressureLimitMaxPending", 2 };
    static constexpr lang::Limit<int> pressureLimitTimeoutMs { "pressureLimitTimeoutMs", 750 };

private:
    /** What the manager and its thread share: a thread let go keeps it. */
    struct Link;

    /** The thread body: runs sessions while there are calls to send, and
        stops its event loop once asked to stop. */
    static void run (const std::shared_ptr<Link>& link, const std::stop_token& stop);
    void startThreadLocked();
    void waitUntilEnded (const std::shared_future<void>& ended, const std::weak_ptr<WebSocketSession>& which);

    std::shared_ptr<Link> link;
    platform::BackgroundJobs thread;

    JUCE_DECLARE_NON_COPYABLE (WebSocketManager)
};
} // namespace comm
