#pragma once

#include "engine/lang/Limit.h"

#include <juce_core/juce_core.h>

#include <optional>

// The messages of the WebSocket link to Sibelius Connect, as the kit writes
// and reads them. Every call goes to the engine plug-in's "callMethod", which
// calls the named method of the named host plug-in and answers with the
// caller's message id.
namespace comm::invocation
{
/** The largest frame the kit takes from the host; a score description is
    the biggest thing Sibelius sends, far below this. */
inline constexpr lang::Limit<std::size_t> maxIncomingFrameBytes { "maxIncomingFrameBytes", 64 * 1024 * 1024 };

/** The engine plug-in that Sibelius Connect calls for every invocation. */
inline constexpr const char* enginePluginName = "KWE";

/** The client name the kit gives in its intro. */
inline constexpr const char* clientName = "Quorvia Tools";

/** The kit's intro, the first frame after the upgrade: "plugins" with the
    engine plug-in when no token is known, else the token. One member a line. */
juce::String makeIntro (const juce::String& sessionToken);

/** The token of the host's intro reply: its "sessionToken" as text, empty when
    the reply is not an object or has none. */
juce::String readIntroReplyToken (const juce::String& frameText);

/** One invocation of "callMethod", on one line; a void argument goes as null. */
juce::String makeInvocation (int msgId, const juce::String& pluginName, const juce::String& methodName, const juce::var& arg);

/** A reply of the host: the message id and the called method's result. */
struct Reply
{
    int msgId = 0;
    juce::var methodRes; // void when the host sent none
};

/** Reads a frame as a reply: an object whose "returnValue" is an object with a
    nonzero "msgId". Anything else is no reply. */
std::optional<Reply> readReply (const juce::String& frameText);

/** True for the two play-line updates, of which only the newest is kept. */
bool isPlaybackUpdateMethod (const juce::String& methodName);
} // namespace comm::invocation
