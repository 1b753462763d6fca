#pragma once

#include <juce_core/juce_core.h>

#include <functional>

class WebSocketAction;

/** Carries a tool's host actions to its host plug-in (the Kit). */
class IActionSender
{
public:
    virtual ~IActionSender() = default;

    /** Sends the action to the plug-in "QV_" + pluginName (the tool's
        internal name); the reply reaches the action's callback on the
        message thread. Only copies travel: the caller may reuse the action. */
    virtual void sendAction (juce::StringRef pluginName, WebSocketAction& action, bool withPressureLimit) = 0;

    /** sendAction with the pressure limit. */
    virtual void sendActionWithPressureLimit (juce::StringRef pluginName, WebSocketAction& action) = 0;

    /** Asks the host whether the connection works; the answer reaches onResponse. */
    virtual void sendActionConnectionRequest (std::function<void (juce::var)> onResponse) = 0;
};
