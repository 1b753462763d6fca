#pragma once

#include <juce_core/juce_core.h>

#include <functional>

class WebSocketAction;

/** What a tool can send to its host. Libraries that only send actions use
    this seam and never the kit's product classes. */
class IProductActionSender
{
public:
    virtual ~IProductActionSender() = default;

    virtual void sendAction (WebSocketAction& action, bool withPressureLimit) = 0;
    virtual void sendActionWithPressureLimit (WebSocketAction& action) = 0;
    virtual void sendActionConnectionRequest (std::function<void (juce::var)> onResponse) = 0;

    /** Drops every awaited reply of a pressure-limited call and every expired one. */
    virtual void purgePlaybackPendingResponses() = 0;
};
