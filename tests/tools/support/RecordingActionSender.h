#pragma once

#include "engine/product/IActionSender.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace qvtest
{
/** An action sender that keeps every action a tool sends (plug-in, method,
    argument and reply callback) instead of carrying it to a host; the test
    plays the host and fires the replies it chooses, in the order it
    chooses. Message thread. */
class RecordingActionSender : public IActionSender
{
public:
    struct Sent
    {
        juce::String plugin; // the tool's internal name, without "QV_"
        juce::String method;
        juce::var arg;
        bool withPressureLimit = false;
        std::function<void (juce::var)> onResponse;
    };

    void sendAction (juce::StringRef pluginName, WebSocketAction& action, bool withPressureLimit) override;
    void sendActionWithPressureLimit (juce::StringRef pluginName, WebSocketAction& action) override;
    void sendActionConnectionRequest (std::function<void (juce::var)> onResponse) override;

    const std::vector<Sent>& getSent() const { return sent; }

    /** The methods sent so far, in order. */
    juce::StringArray getMethods() const;

    /** Runs the reply callback of the action sent as number index (from 0);
        fails the test when there is no such action. A callback may send
        further actions. */
    void reply (size_t index, const juce::var& result);

    /** Replies to the latest action. */
    void replyToLast (const juce::var& result);

    /** The connection requests asked so far; each keeps its callback. */
    std::vector<std::function<void (juce::var)>> connectionRequests;

    void clear() { sent.clear(); connectionRequests.clear(); }

private:
    std::vector<Sent> sent;
};
} // namespace qvtest
