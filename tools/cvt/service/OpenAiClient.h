#pragma once

#include "lang/Outcome.h"
#include "tools/cvt/service/CvtHttp.h"

namespace cvt
{
/** Where and as whom a chat request goes; built afresh for every request. */
struct OpenAiConnection
{
    juce::String url; ///< the service's chat address
    juce::String deviceToken; ///< trimmed; the bearer credential
    juce::String turnId; ///< sent as "X-CVT-Turn"
    bool loopbackStandIn = false; ///< from the endpoint (tests only)
    int timeoutMs = CvtHttp::chatTimeoutMs; ///< the whole request's; shorter only in tests
};

/** A chat reply made ready for the turn loop. */
struct OpenAiReply
{
    /** Whether the reply was read, or the sentence the user is shown. */
    lang::Outcome<bool> result = lang::Outcome<bool>::failure ("OpenAI gave no reply.");
    juce::String errorCode;
    juce::String content;
    bool hasToolCall = false;
    juce::String toolName;
    juce::var toolArguments;
    juce::String summary;
    juce::var commands;
    juce::String toolCallId;
    juce::var assistantMessage;
    int httpStatus = 0;
    int promptTokens = 0;
    int cachedTokens = 0;
    int completionTokens = 0;
    juce::var urls;
};

/** Sends one step of a chat turn to the service in the chat completions
    format and parses its answer. Message thread; when the client goes, its
    request is cancelled and its thread done with, and no reply comes back. */
class OpenAiClient
{
public:
    OpenAiClient();
    ~OpenAiClient();

    /** Sends the request and returns at once; the callback runs on the
        message thread with the parsed reply. */
    void request (const OpenAiConnection& connection, const juce::var& messages, const juce::Array<juce::var>& tools, std::function<void (OpenAiReply)> callback);

    /** The request body as one JSON line. */
    static juce::String buildBody (const juce::var& messages, const juce::Array<juce::var>& tools);

    static OpenAiReply parseResponse (const CvtHttpResponse& response);

    /** True when a JSON text has a property whose name is empty ("": ...). */
    static bool hasEmptyPropertyName (const juce::String& json);

private:
    std::shared_ptr<RequestLifeline> lifeline = std::make_shared<RequestLifeline>();

    JUCE_DECLARE_NON_COPYABLE (OpenAiClient)
};
} // namespace cvt
