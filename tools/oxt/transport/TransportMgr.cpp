/*
 * Pairs each transport command to the host with the matching change of the local transport and its
 * poller. The local state changes first, so the tool reacts without waiting for the host, and the
 * replies then correct the play line through the updater. A stop is repeated by a chain of
 * scheduled calls, which a generation counter ties to the stop that began it. Scheduled calls and
 * reply handlers hold the manager weakly.
 */
#include "tools/oxt/transport/TransportMgr.h"

#include "engine/action/IProductActionSender.h"
#include "platform/Clock.h"
#include "tools/oxt/iface/IOxtTransport.h"

namespace oxt
{
namespace
{
    TransportMgr::Scheduler timerScheduler()
    {
        return [] (int delayMillis, std::function<void()> fn) { platform::systemClock()->callAfterDelay (delayMillis, std::move (fn)); };
    }
} // namespace

TransportMgr::TransportMgr (IProductActionSender& s, Transport& t, IOxtTransport& o, Scheduler schedulerToUse)
    : sender (s),
      transport (t),
      tools (o),
      scheduler (schedulerToUse ? std::move (schedulerToUse) : timerScheduler()),
      updater (std::make_unique<PlaybackLinePositionUpdater> (s, t)),
      self (std::make_shared<TransportMgr*> (this))
{
    juce::ignoreUnused (tools);
}

TransportMgr::~TransportMgr()
{
    updater->stopPolling();
    ++stopGeneration;
    // Expires the token before the updater goes, because a reply handler that still gets a lock
    // goes straight to the updater.
    self.reset();
    updater.reset();
}

void TransportMgr::sendTransport (actions::Transport::Cmd cmd)
{
    transportAction.buildAndSetArg (cmd);
    transportAction.setOnResponse (replyHandler (false));
    sender.sendAction (transportAction, false);
}

std::function<void (juce::var)> TransportMgr::replyHandler (bool ignoreFalse)
{
    // A reply may arrive after the manager is gone: it then does nothing.
    return [token = std::weak_ptr<TransportMgr*> (self), ignoreFalse] (juce::var reply)
    {
        // false: the host had no score or no such bar.
        if (ignoreFalse && reply.isBool() && ! static_cast<bool> (reply))
            return;

        if (const auto mgr = token.lock())
            (*mgr)->updater->applyFromHostResponse (reply);
    };
}

void TransportMgr::sendPlay()
{
    // The transport must be playing before the poller starts: the poll thread tests isPlaying()
    // before its first request and would otherwise exit at once.
    transport.play();
    updater->startPolling();
    sendTransport (actions::Transport::Play);
}

void TransportMgr::sendPlayFrom (Poser poser)
{
    transport.play();
    updater->startPolling();
    transportAction.buildAndSetArg (actions::Transport::PlayFrom, poser);
    transportAction.setOnResponse (replyHandler (false));
    sender.sendAction (transportAction, false);
}

void TransportMgr::sendStop()
{
    // Poll requests already waiting in the message queue check the status again, so stopping the
    // transport first makes them drop out.
    transport.stop();
    updater->stopPolling();
    // The new number outdates the re-sends of earlier stops, so quick repeated stops leave one
    // chain running rather than several.
    const auto generation = ++stopGeneration;
    scheduleStopResend (1, generation);
    sendTransport (actions::Transport::Stop);
}

void TransportMgr::scheduleStopResend (int resend, int generation)
{
    scheduler (stopResendDelayMillis, [token = std::weak_ptr<TransportMgr*> (self), resend, generation]
    {
        if (const auto mgr = token.lock())
            (*mgr)->runStopResend (resend, generation);
    });
}

void TransportMgr::runStopResend (int resend, int generation)
{
    // A play does not change the generation, so it is caught by isPlaying(). If a stop follows
    // that play before this runs, its new generation ends this old chain instead.
    if (stopGeneration.load() != generation || transport.isPlaying() || resend > stopResends)
        return;

    sendTransport (actions::Transport::Stop);

    // Each re-send schedules the next, so with two re-sends the host gets Stop at about 0, 200 and
    // 400 ms.
    if (resend < stopResends)
        scheduleStopResend (resend + 1, generation);
}

void TransportMgr::scrubPlayLineTo (Poser poser)
{
    transport.setPlayFromPoser (Poser (poser.getBarId(), poser.getPos()));
    // Once stopped, a position the host reports is shown directly instead of waiting in the trail
    // behind the scrubbed one.
    transport.stop();
    updater->stopPolling();
    // Moves the visible line at once, ahead of the host's reply.
    transport.setPlayLinePoser (poser);

    setPlayLinePosAction.buildAndSetArg (poser);
    setPlayLinePosAction.setOnResponse (replyHandler (true));
    sender.sendAction (setPlayLinePosAction, false);
}

void TransportMgr::requestPlaybackLinePositionUpdate() { updater->requestSingleUpdate(); }

void TransportMgr::resumePlayLinePollingIfPlaying()
{
    if (transport.isPlaying())
        updater->startPolling();
}

// The transport's status is left as it is, which is how resumePlayLinePollingIfPlaying can tell
// later whether to start again.
void TransportMgr::stopPlayLinePolling() { updater->stopPolling(); }
} // namespace oxt
