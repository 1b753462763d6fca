#pragma once

#include "tools/oxt/actions/ShellActions.h"
#include "tools/oxt/model/Poser.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace oxt
{
class Transport;
class TransportMgr;

/** Playback as the views drive it: the transport, its manager and the
    commands sent to the host's player. Message thread only; a reply that
    arrives later holds the role by weak reference. */
class IOxtTransport
{
public:
    virtual ~IOxtTransport() = default;

    /** The transport, whose play-line delay follows the loaded sound set. */
    virtual Transport& getTransport() = 0;
    /** Null before the host link is set. */
    virtual TransportMgr* getTransportMgr() = 0;

    /** Stop and Play go through the transport manager; the other commands
        are sent bare, without a position (a play-from goes through
        sendWsPlayFrom). */
    virtual void sendWsTransport (actions::Transport::Cmd cmd) = 0;
    virtual void sendWsPlayFrom (Poser poser) = 0;
    virtual void requestPlaybackLinePositionUpdate() = 0;
    /** Calls fn once after delayMs on the tool's clock (the kit's timers in
        the tool, a test's own clock in a test). What fn touches must be
        checked to be still there when it runs. */
    virtual void callAfterDelay (int delayMs, std::function<void()> fn) = 0;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (IOxtTransport)
};
} // namespace oxt
