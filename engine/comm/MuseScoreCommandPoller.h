#pragma once

#include "platform/Clock.h"

#include <juce_events/juce_events.h>

#include <functional>

namespace comm
{
/** "Run the <toolName> plugin in MuseScore.": what a tool says when its
    MuseScore plug-in is not there to take a command. */
inline juce::String runPluginInMuseScoreText (const juce::String& toolName)
{
    return "Run the " + toolName + " plugin in MuseScore.";
}

/** What a tool says when its command could not be put in the mailbox. */
inline constexpr const char* commandNotWrittenText = "Could not write the MuseScore command file.";

/** Waits for the MuseScore plug-in's reply to a tool's one pending command
    (pendingCommandId, of kind pendingCommand): every pollIntervalMs it reads
    the reply, and the pollsBeforeGivingUp-th read that finds none gives up,
    unless the tool asks to wait on. Either way the command is forgotten and
    the timer stopped before the tool hears of it, so that the tool may start
    the next command from its handler.

    Kind: the tool's enumeration of commands, whose zero value means none.
    Reply: what the tool's reader answers; `pending` while there is no reply.
    Message thread. */
template <typename Kind, typename Reply>
class MuseScoreCommandPoller
{
public:
    static constexpr int pollIntervalMs = 200;
    static constexpr int pollsBeforeGivingUp = 20;

    /** Reads the reply to the command of that id. */
    std::function<Reply (const juce::String& id)> readReply;
    /** Asked at each poll without a reply from the pollsBeforeGivingUp-th on:
        true waits another tick. Unset: the poller gives up then. */
    std::function<bool()> keepWaiting;
    /** The command of that kind had its reply. */
    std::function<void (Kind, const Reply&)> onReply;
    /** The command of that kind had no reply in time. */
    std::function<void (Kind)> onGaveUp;

    MuseScoreCommandPoller() = default;
    ~MuseScoreCommandPoller() { timer.stopTimer(); }

    /** The clock the polls run on, as the tool is handed it; the system's until then. */
    void setClock (std::shared_ptr<platform::Clock> clock) { timer.setClock (std::move (clock)); }

    MuseScoreCommandPoller (const MuseScoreCommandPoller&) = delete;
    MuseScoreCommandPoller& operator= (const MuseScoreCommandPoller&) = delete;

    /** Waits for the reply to the command of that id: the count starts at 0
        and the timer polls every pollIntervalMs. */
    void start (Kind kind, const juce::String& id)
    {
        pendingCommandId = id;
        pendingCommand = kind;
        pollCount = 0;
        timer.startTimer (pollIntervalMs);
    }

    /** Stops the timer and forgets the pending command. */
    void stop()
    {
        timer.stopTimer();
        pendingCommandId = {};
        pendingCommand = Kind {};
        pollCount = 0;
    }

    /** One poll, as the timer runs it. With nothing pending it only stops. */
    void poll()
    {
        if (pendingCommandId.isEmpty() || pendingCommand == Kind {} || readReply == nullptr)
            return stop();
        const auto reply = readReply (pendingCommandId);
        const auto kind = pendingCommand;
        if (reply.pending)
        {
            if (++pollCount < pollsBeforeGivingUp || (keepWaiting != nullptr && keepWaiting()))
                return;
            stop();
            if (onGaveUp != nullptr)
                onGaveUp (kind);
            return;
        }
        stop();
        if (onReply != nullptr)
            onReply (kind, reply);
    }

    const juce::String& getPendingCommandId() const { return pendingCommandId; }
    Kind getPendingCommand() const { return pendingCommand; }
    /** The polls that found no reply yet. */
    int getPollCount() const { return pollCount; }
    bool isPolling() const { return timer.isTimerRunning(); }

private:
    juce::String pendingCommandId;
    Kind pendingCommand {};
    int pollCount = 0;
    platform::Ticker timer { [this] { poll(); } };
};
} // namespace comm
