#pragma once

#include "engine/action/WebSocketAction.h"
#include "engine/product/Product.h"

#include <functional>
#include <vector>

namespace qvtest
{
/** A tool's host link that keeps a copy of every action sent; the test plays
    the host by calling a kept reply callback. */
struct RecordingSender : IProductActionSender
{
    struct Sent
    {
        juce::String method;
        juce::var arg;
        bool pressureLimited;
        std::function<void (juce::var)> onResponse;
    };

    std::vector<Sent> sent;
    int purges = 0;

    void sendAction (WebSocketAction& action, bool limited) override { sent.push_back ({ action.getMethodName(), action.getArg(), limited, action.getOnResponse() }); }
    void sendActionWithPressureLimit (WebSocketAction& action) override { sendAction (action, true); }
    void sendActionConnectionRequest (std::function<void (juce::var)>) override {}
    void purgePlaybackPendingResponses() override { ++purges; }

    /** Answers the latest action as the host would. */
    void answerLast (const juce::var& reply) { sent.back().onResponse (reply); }
};
} // namespace qvtest
