#pragma once

// Interim link: the API of the WebSocket manager without a connection.

#include "engine/AppState.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace comm
{
class WebSocketManager : public juce::Thread
{
public:
    explicit WebSocketManager (AppState state);
    ~WebSocketManager() override;

    void sendInvokePluginMsg (juce::String pluginName, juce::String methodName, juce::var arg,
                              std::function<void (juce::var)> onResponse, std::optional<int> maxPending,
                              std::optional<int> timeoutMs, bool expires);
    void sendInvokePluginMsgWithPressureLimit (juce::String pluginName, juce::String methodName, juce::var arg,
                                               std::function<void (juce::var)> onResponse);
    void sendInvokeMsg();
    void purgePlaybackPendingResponses();
    void closeSession();
    void setAlertReporter (std::function<void (const juce::String&)> reporter);

    void run() override;

private:
    AppState appState;
};
} // namespace comm
