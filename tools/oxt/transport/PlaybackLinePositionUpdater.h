#pragma once

#include "tools/oxt/transport/Transport.h"

#include <juce_core/juce_core.h>

#include <memory>

class IProductActionSender;

namespace oxt
{
/** Asks the host for its play line every 100 ms on a thread of its own
    while the tool's transport plays, and once on request, and applies every
    position reply to the transport on the message thread. Every operation
    but the poll thread's runs on the message thread. */
class PlaybackLinePositionUpdater
{
public:
    static constexpr int pollIntervalMillis = 100;
    static constexpr int threadExitWaitMillis = 250;

    PlaybackLinePositionUpdater (IProductActionSender& sender, Transport& transport);
    ~PlaybackLinePositionUpdater();

    /** Restarts the poll thread; replies still pending from earlier polls
        are forgotten by the host link. */
    void startPolling();
    void stopPolling();
    bool isPolling() const;

    /** One request, sent whether or not the transport plays. */
    void requestSingleUpdate();

    /** Takes any position reply and applies it later, on the message thread. */
    void applyFromHostResponse (const juce::var& reply);

    /** Applies a position reply now: the meter, then the play line (bar
        above 0 only, through the trail), then the host time. Anything that
        is not an object changes nothing. */
    void applyPlaybackLinePositionInfoOnMessageThread (const juce::var& reply);

private:
    class PollThread;

    IProductActionSender& sender;
    Transport& transport;
    std::unique_ptr<PollThread> pollThread;

    // Calls posted to the message thread hold this weakly: one that arrives
    // after the updater is gone finds it expired and does nothing.
    std::shared_ptr<PlaybackLinePositionUpdater*> self;

    void sendRequest (bool polled);
};
} // namespace oxt
