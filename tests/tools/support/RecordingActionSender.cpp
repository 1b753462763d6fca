/*
 * Plays the host's end of a tool's traffic in tests: each send appends a record, and the test
 * answers a record by its position. Records stay after a reply, so positions hold until clear()
 * and an action can be answered twice.
 */
#include "tests/tools/support/RecordingActionSender.h"

#include "engine/action/WebSocketAction.h"

#include <gtest/gtest.h>

namespace qvtest
{
void RecordingActionSender::sendAction (juce::StringRef pluginName, WebSocketAction& action, bool withPressureLimit)
{
    // Copies, as the kit keeps them: the tool may reuse its action at once.
    sent.push_back ({ juce::String (pluginName), action.getMethodName(), action.getArg(), withPressureLimit, action.getOnResponse() });
}

void RecordingActionSender::sendActionWithPressureLimit (juce::StringRef pluginName, WebSocketAction& action)
{
    sendAction (pluginName, action, true);
}

void RecordingActionSender::sendActionConnectionRequest (std::function<void (juce::var)> onResponse)
{
    // Kept apart from the sent actions, so a connection request does not shift the indexes that
    // reply takes.
    connectionRequests.push_back (std::move (onResponse));
}

juce::StringArray RecordingActionSender::getMethods() const
{
    juce::StringArray methods;
    for (const auto& s : sent)
        methods.add (s.method);
    return methods;
}

void RecordingActionSender::reply (size_t index, const juce::var& result)
{
    if (index >= sent.size())
    {
        ADD_FAILURE() << "no action number " << index << " was sent (" << sent.size() << " were)";
        return;
    }
    // The callback may send more actions, which may move the vector.
    const auto callback = sent[index].onResponse;
    // An action sent without a callback is passed over, without failing the test.
    if (callback)
        callback (result);
}

void RecordingActionSender::replyToLast (const juce::var& result)
{
    if (sent.empty())
    {
        ADD_FAILURE() << "no action was sent";
        return;
    }
    // The list is not empty here, so the subtraction cannot wrap: with three sent, index 2 is
    // answered.
    reply (sent.size() - 1, result);
}
} // namespace qvtest
