#pragma once

#include "engine/action/NamedAction.h"
#include "engine/action/WebSocketAction.h"
#include "tools/oxt/model/Poser.h"

namespace oxt::actions
{
/** "setPlayLinePos" {"dataStr": "bar,offset"}: the host stops and moves its
    playback line there; it answers the position record or false. */
class SetPlayLinePos final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "setPlayLinePos"; }
    void buildAndSetArg (Poser poser);
};

/** "updatePlaybackLinePosition", no argument: the host's playback position. */
inline NamedAction updatePlaybackLinePosition() { return NamedAction ("updatePlaybackLinePosition"); }

/** "skipToStart" {"dataStr": ""}: the host's go-to-start; no reply is used. */
class SkipToStart final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "skipToStart"; }
    SkipToStart();
};
} // namespace oxt::actions
