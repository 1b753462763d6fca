#pragma once

#include "engine/comm/web-socket/HostInvocation.h"
#include "platform/BackgroundJobs.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace comm
{
/** The tunables of the WebSocket link to Sibelius. The kit uses the defaults;
    tests pick the port and shorten or drive the times. */
struct WebSocketOptions
{
    /** The port Sibelius Connect listens on unless told otherwise. */
    static constexpr int defaultPort = 1898;

    /** The port to connect to; none: `defaultPort`. */
    std::optional<int> port;

    /** Wait after a refused token before connecting again, in ms. */
    int reconnectDelayMs = 500;

    /** Longest wait for the TCP connection, in ms. */
    int connectTimeoutMs = 5000;

    /** Longest wait for the WebSocket upgrade, in ms. */
    int handshakeTimeoutMs = 5000;

    /** Once upgraded, a peer that sends nothing (not even the answer to a
        keep-alive ping) for this long is given up, in ms. */
    int idleTimeoutMs = 20000;

    /** Longest wait for the host to answer the kit's close, in ms; the
        connection is dropped after it. */
    int closeTimeoutMs = 1000;

    /** Longest wait, once the session is past its close (or was dropped),
        for it to end and for the link's thread to leave its event loop, in
        ms; a thread still inside a handler then is let go to end on its
        own, never killed. */
    lang::Limit<int> endWaitMs = platform::BackgroundJobs::endWaitMs;

    /** Longest wait for the reply to a call that has no timeout of its own,
        in ms: well above the slowest thing a host plug-in does (a whole-score
        export), so only a peer that has stopped answering reaches it. The
        caller then gets the value a lost session gives. */
    int callTimeoutMs = 300000;

    /** A call whose argument is about this long or shorter (in bytes of
        its JSON text, invocation::argumentFitsIn) is written by the thread
        that makes it, when no write is in flight and the session is open,
        rather than handed to the link's thread: a round trip one hand-off
        shorter. A longer one is made and written on the link's thread, so
        the caller is never held up writing it. 0: every call is handed over. */
    std::size_t callerWritesUpToBytes = 16 * 1024;

    /** The largest frame taken from the host; a larger one ends the session
        with an alert that names the bound. Tests lower it to send past it. */
    lang::Limit<std::size_t> maxFrameBytes = invocation::maxIncomingFrameBytes;

    /** Whether Sibelius runs for this user; empty: a process of this user
        named as Sibelius is running. Tests that play Sibelius in their own
        process say so here. Link's thread. */
    std::function<bool()> hostRuns;

    /** The clock of reply deadlines, in ms; empty: the system's steady
        clock (platform::systemClock). Called on the message thread and the
        link's thread. */
    std::function<double()> clock;

    /** How a frame from the host is read as a reply; empty:
        invocation::readReply. A test hands in a reader of its own to see
        each frame read, and what the read made. Link's thread. */
    std::function<std::optional<invocation::Reply> (const juce::String& frameText)> readReply;

    /** The port to use, by the rule of `port`. */
    int resolvePort() const;

    /** The port a test told this kit process to use (its environment's
        QUORVIA_CONNECT_PORT), when that holds a port number. */
    static std::optional<int> portFromEnvironment();

    /** The clock's reading now, in ms. */
    double now() const;

    /** Whether the kit may connect to the port and offer its token: the
        user's own Sibelius runs (`hostRuns`) and the loopback listener of
        the port belongs to this user. Anything else on the port could be any
        program of any user, waiting for the token. */
    bool mayConnectTo (int port) const;
};
} // namespace comm
