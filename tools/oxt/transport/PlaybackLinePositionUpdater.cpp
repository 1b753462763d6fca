/*
 * Polls the host for its playback position and feeds the replies to the transport. The poll thread
 * does no sending itself: it posts each request to the message thread, where the action is built,
 * sent and given a reply handler. A reply is posted once more before it is applied, so the
 * transport's tree is written from the message thread only. Each posted call carries a weak token
 * and does nothing once the updater is gone.
 */
#include "tools/oxt/transport/PlaybackLinePositionUpdater.h"

#include "engine/action/IProductActionSender.h"
#include "tools/oxt/actions/TransportActions.h"
#include "tools/oxt/model/Meter.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/PayloadKeys.h"

#include <juce_events/juce_events.h>

namespace oxt
{
namespace
{
    using Token = std::weak_ptr<PlaybackLinePositionUpdater*>;

    template <typename Fn>
    void postTo (Token token, Fn&& fn)
    {
        // The updater is destroyed on the message thread, where fn also runs, so it cannot vanish
        // between the lock and the call.
        juce::MessageManager::callAsync ([token = std::move (token), fn = std::forward<Fn> (fn)]
        {
            if (const auto updater = token.lock())
                fn (**updater);
        });
    }
} // namespace

class PlaybackLinePositionUpdater::PollThread final : public juce::Thread
{
public:
    PollThread (Token tokenToUse, const Transport& transportToWatch)
        : juce::Thread ("Oxtera PlaybackLinePosition Poll Thread"),
          token (std::move (tokenToUse)),
          transport (transportToWatch)
    {
    }

    // Waits for the end, however long a busy machine takes to get there:
    // the thread was told to exit and exits within one wait, and a thread
    // killed on a deadline could die inside the message queue's lock.
    ~PollThread() override { stopThread (-1); }

    void run() override
    {
        // The loop also ends by itself once the transport stops, so pollThread can be non-null
        // with no thread running; isPolling therefore tests both.
        while (! threadShouldExit() && transport.isPlaying())
        {
            postTo (token, [] (PlaybackLinePositionUpdater& updater) { updater.sendRequest (true); });
            // Unlike a sleep, wait returns early on notify(), so a stop need not sit out the full
            // interval.
            wait (pollIntervalMillis);
        }
    }

private:
    Token token;
    const Transport& transport;
};

PlaybackLinePositionUpdater::PlaybackLinePositionUpdater (IProductActionSender& s, Transport& t)
    : sender (s), transport (t), self (std::make_shared<PlaybackLinePositionUpdater*> (this))
{
}

PlaybackLinePositionUpdater::~PlaybackLinePositionUpdater()
{
    // The thread copies its token and reads the transport, so it must have ended before either
    // goes away.
    stopPolling();
    self.reset();
}

void PlaybackLinePositionUpdater::startPolling()
{
    if (pollThread != nullptr && pollThread->isThreadRunning())
    {
        pollThread->signalThreadShouldExit();
        pollThread->notify();
        pollThread->waitForThreadToExit (threadExitWaitMillis);
    }

    sender.purgePlaybackPendingResponses();
    auto fresh = std::make_unique<PollThread> (Token (self), transport);
    // Destroying the old thread object joins it without a time limit, even if the 250 ms wait
    // above ran out, so two poll threads never run side by side.
    pollThread = std::move (fresh);
    pollThread->startThread();
}

void PlaybackLinePositionUpdater::stopPolling()
{
    if (pollThread != nullptr && pollThread->isThreadRunning())
    {
        pollThread->signalThreadShouldExit();
        pollThread->notify();
        pollThread->waitForThreadToExit (threadExitWaitMillis);
    }

    pollThread.reset();
}

bool PlaybackLinePositionUpdater::isPolling() const
{
    return pollThread != nullptr && pollThread->isThreadRunning();
}

void PlaybackLinePositionUpdater::requestSingleUpdate()
{
    postTo (Token (self), [] (PlaybackLinePositionUpdater& updater) { updater.sendRequest (false); });
}

void PlaybackLinePositionUpdater::sendRequest (bool polled)
{
    // The status may have changed since the poll thread looked at it.
    if (polled && ! transport.isPlaying())
        return;

    auto action = actions::updatePlaybackLinePosition();
    action.setOnResponse ([token = Token (self)] (juce::var reply)
    {
        if (const auto updater = token.lock())
            (*updater)->applyFromHostResponse (reply);
    });

    if (polled)
        sender.sendActionWithPressureLimit (action);
    else
        sender.sendAction (action, false);
}

void PlaybackLinePositionUpdater::applyFromHostResponse (const juce::var& reply)
{
    postTo (Token (self), [reply] (PlaybackLinePositionUpdater& updater) { updater.applyPlaybackLinePositionInfoOnMessageThread (reply); });
}

void PlaybackLinePositionUpdater::applyPlaybackLinePositionInfoOnMessageThread (const juce::var& reply)
{
    if (! reply.isObject())
        return;

    auto tree = transport.getValueTree();

    // The meter goes in before the position, so a listener woken by the new play line already
    // works out its beat with the matching meter. A missing key reads as empty text and leaves the
    // old meter.
    if (const auto meter = reply[keys::currentMeter].toString(); meter.isNotEmpty())
        tree.setProperty (transportIds::playLineMeter, Meter::fromString (meter).toString(), nullptr);

    // A missing bar converts to 0 and is passed over here; a missing offset reads as 0, the start
    // of the bar.
    if (const auto bar = static_cast<int> (reply[keys::currentPlaybackPosBar]); bar > 0)
        transport.setPlayLinePosWithDelay (bar, static_cast<int> (reply[keys::currentPlaybackPosSr]));

    // Zero is a valid time, so the key's presence is tested rather than its value.
    if (reply.hasProperty (keys::currentTimeMillis))
        tree.setProperty (ids::timeMillis, static_cast<int> (reply[keys::currentTimeMillis]), nullptr);
}
} // namespace oxt
