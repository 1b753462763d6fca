#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qvhosts
{
/** A loopback stand-in for Sibelius Connect, on its own thread and an
    ephemeral port. It checks the upgrade request, the kit's intro and every
    invocation (violations go to `getProtocolErrors`), hands out or refuses
    session tokens, answers each "invokePlugin" with a "returnValue" built from
    a settable handler, and records every frame, connection and close code.
    Switches make it misbehave on purpose. Every member may be called from any
    thread. */
class ConnectStandIn
{
public:
    /** One "invokePlugin" the kit sent. */
    struct Invocation
    {
        int connection = 0;
        int msgId = 0;
        juce::String pluginName;
        juce::String methodName;
        juce::var arg;
    };

    /** Gives the "methodRes" for an invocation; runs on the stand-in's thread.
        Default: true for "connectRequest", null for "HandleGuestRequest", the
        argument itself otherwise. */
    using Handler = std::function<juce::var (const Invocation&)>;

    enum class Direction
    {
        fromKit,
        toKit
    };

    struct Frame
    {
        int connection = 0;
        Direction direction = Direction::fromKit;
        bool binary = false;
        std::string payload;
    };

    struct Connection
    {
        int id = 0; // 1 for the first connection
        std::string target; // of the upgrade request
        std::string hostField; // its Host field
        juce::String intro; // the kit's intro text
        juce::String presentedToken; // empty when the intro had "plugins"
        bool refused = false; // reset by the stand-in at the intro
        std::optional<int> closeCodeFromKit; // the code of the kit's close frame
        bool ended = false;
        double connectedAtMs = 0; // on the high-resolution counter
    };

    /** Whom the stand-in refuses, by resetting the TCP connection while the kit
        waits for the intro reply. */
    enum class Refuse
    {
        nobody,
        tokens, // any intro that presents a token
        everyone
    };

    ConnectStandIn();
    ~ConnectStandIn();

    int getPort() const;

    void setInvokeHandler (Handler handler);

    /** The token handed out for an intro with "plugins"; a presented token
        that is not refused is handed back. Default: "standin-token". */
    void setIssuedToken (const juce::String& token);

    void setRefuse (Refuse whom);

    /** The exact text of later intro replies (for replies without a token or
        garbage); none: the normal reply. */
    void setIntroReplyText (std::optional<std::string> text);

    /** While set, intro replies wait until `releaseIntroReplies`. */
    void setHoldIntroReplies (bool hold);
    void releaseIntroReplies();

    /** While set, replies wait until `releaseHeldReplies`, which sends them in
        the order they were made or in reverse (out of order). */
    void setHoldReplies (bool hold);
    void releaseHeldReplies (bool reverseOrder = false);
    int getNumHeldReplies() const;

    /** Every reply is sent twice. */
    void setDuplicateReplies (bool duplicate);

    /** The kit's close frame is recorded but never answered (later connections). */
    void setNeverAnswerClose (bool never);

    /** Sends a text or a binary frame on the newest live connection. */
    void sendText (const std::string& text);
    void sendBinary (const std::string& bytes);

    /** Pings the newest live connection, unless a ping of it is still on its
        way; the kit's stream answers with a pong of its own. */
    void sendPing();

    /** The pings sent and the pongs received, over every connection. */
    std::pair<int, int> getPingsAndPongs() const;

    /** Closes the newest live connection with a close frame of that code. */
    void closeNewest (std::uint16_t code = 1000);

    /** Resets the newest live connection (TCP reset, no close frame). */
    void resetNewest();

    std::vector<Frame> getFrames() const;
    std::vector<Invocation> getInvocations() const;
    std::vector<Connection> getConnections() const;
    std::vector<std::string> getProtocolErrors() const;

    /** A loopback port that nothing listens on (for the refused case). */
    static int findUnusedPort();

private:
    struct Impl;
    std::shared_ptr<Impl> impl;
};
} // namespace qvhosts
