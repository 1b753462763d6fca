#pragma once

#include "engine/action/WebSocketAction.h"

namespace vnk
{
/** Asks for the score's file and its instruments. */
struct ActionFetchPartList final : WebSocketAction
{
    juce::String getMethodName() const override { return "fetchPartList"; }
};

/** Makes one part (its score or its PDF); the reply only says it is done. */
struct ActionCreateParts final : WebSocketAction
{
    juce::String getMethodName() const override { return "partsProcedureRun"; }
};

/** Saves the full score as a PDF in the parts folder; the reply names it. */
struct ActionCreatePdfFullScore final : WebSocketAction
{
    juce::String getMethodName() const override { return "createPdfFullScore"; }
};

/** Opens a part's score in the host; no reply is awaited. */
struct ActionOpenPart final : WebSocketAction
{
    juce::String getMethodName() const override { return "openPart"; }
};
} // namespace vnk
