#pragma once

#include "engine/action/WebSocketAction.h"

namespace zlt
{
/** Fetches the selection as an export payload; argument {"includeAutomation"}. */
struct ActionFetchMidi final : WebSocketAction
{
    juce::String getMethodName() const override { return "fetchMidi"; }
};

/** Fetches the whole score as an export payload; argument {"includeAutomation"}. */
struct ActionFetchFullScoreMidi final : WebSocketAction
{
    juce::String getMethodName() const override { return "fetchFullScoreMidi"; }
};

/** Pastes a clip at the selection; argument {"midiContent"}. The reply
    {"success": false, "error"} tells why nothing was pasted. */
struct ActionPasteMidi final : WebSocketAction
{
    juce::String getMethodName() const override { return "pasteMidi"; }
};
} // namespace zlt
