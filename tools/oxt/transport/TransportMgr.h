#pragma once

#include "tools/oxt/actions/ShellActions.h"
#include "tools/oxt/actions/TransportActions.h"
#include "tools/oxt/model/Poser.h"
#include "tools/oxt/transport/PlaybackLinePositionUpdater.h"
#include "tools/oxt/transport/Transport.h"

#include <atomic>
#include <functional>
#include <memory>

class IProductActionSender;

namespace oxt
{
class IOxtTransport;

/** Sends the transport commands to the host (play, stop with its re-sends,
    play from, scrub) and owns the play-line poller. Message thread only. */
class TransportMgr
{
public:
    /** Runs the function once on the message thread after the delay: the
        tool's clock, the system's when empty; tests hand in their own to run
        re-sends when they choose. */
    using Scheduler = std::function<void (int delayMillis, std::function<void()>)>;

    static constexpr int stopResendDelayMillis = 200;
    static constexpr int stopResends = 2;

    TransportMgr (IProductActionSender& sender, Transport& transport, IOxtTransport& tools, Scheduler scheduler = {});
    ~TransportMgr();

    void sendPlay();

    /** Stops, then sends Stop again up to twice, 200 ms apart, unless a
        newer stop or a play has come in the meantime. */
    void sendStop();
    void sendPlayFrom (Poser poser);

    /** Moves the play-from mark and the play line there and has the host
        stop and move its playback line; no Stop re-sends follow. */
    void scrubPlayLineTo (Poser poser);

    /** One play-line request to the host. */
    void requestPlaybackLinePositionUpdate();

    void resumePlayLinePollingIfPlaying();
    void stopPlayLinePolling();

    PlaybackLinePositionUpdater& getUpdater() { return *updater; }

    /** Runs fn once on the message thread after the delay, on the
        manager's scheduler (the kit's clock in the tool). What fn touches
        must be checked to be still there when it runs. */
    void callAfterDelay (int delayMillis, std::function<void()> fn) { scheduler (delayMillis, std::move (fn)); }

private:
    IProductActionSender& sender;
    Transport& transport;
    IOxtTransport& tools;
    Scheduler scheduler;
    std::unique_ptr<PlaybackLinePositionUpdater> updater;
    actions::Transport transportAction;
    actions::SetPlayLinePos setPlayLinePosAction;
    std::atomic<int> stopGeneration { 0 };

    // Scheduled re-sends hold this weakly, so that none reaches a destroyed manager.
    std::shared_ptr<TransportMgr*> self;

    void sendTransport (actions::Transport::Cmd cmd);
    std::function<void (juce::var)> replyHandler (bool ignoreFalse);
    void scheduleStopResend (int resend, int generation);
    void runStopResend (int resend, int generation);
};
} // namespace oxt
