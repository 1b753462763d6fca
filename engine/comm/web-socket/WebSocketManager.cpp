#include "engine/comm/web-socket/WebSocketManager.h"

namespace comm
{
WebSocketManager::WebSocketManager (AppState state) : juce::Thread ("WebSocketManager"), appState (state) {}
WebSocketManager::~WebSocketManager() { stopThread (500); }
void WebSocketManager::sendInvokePluginMsg (juce::String, juce::String, juce::var, std::function<void (juce::var)>, std::optional<int>, std::optional<int>, bool) {}
void WebSocketManager::sendInvokePluginMsgWithPressureLimit (juce::String, juce::String, juce::var, std::function<void (juce::var)>) {}
void WebSocketManager::sendInvokeMsg() {}
void WebSocketManager::purgePlaybackPendingResponses() {}
void WebSocketManager::closeSession() {}
void WebSocketManager::setAlertReporter (std::function<void (const juce::String&)>) {}
void WebSocketManager::run() {}
} // namespace comm
