#pragma once

#include "engine/text/OutsideText.h"
#include "lang/Limit.h"

#include <juce_core/juce_core.h>

#include <optional>

// The messages of the WebSocket link to Sibelius Connect, as the kit writes
// and reads them. Every call goes to the engine plug-in's "callMethod", which
// calls the named method of the named host plug-in and answers with the
// caller's message id.
namespace comm::invocation
{
/** The most memory per byte of its text that a reply of the kit's own host
    plug-ins takes in the guarded parse (text::maxOutsideMemory counts it):
    a score's command texts, the densest of them, take about seven; a score
    description as a whole about four. */
inline constexpr int hostReplyMemoryPerByte = 8;

/** The largest frame the kit takes from the host: as large as a reply of
    the host's densest kind may be and still fit the parse's memory, so a
    frame the link takes is never refused behind it. A score description is
    the biggest thing Sibelius sends; this holds one of some 12,000 bars by
    eight full staves. */
inline constexpr lang::Limit<std::size_t> maxIncomingFrameBytes { "maxIncomingFrameBytes", (std::size_t) (text::maxOutsideMemory.value / hostReplyMemoryPerByte) };

/** What the user is told when the host sent a frame past the bound (the
    link's is maxIncomingFrameBytes), naming the bound and its size. */
juce::String frameTooLargeMessage (const lang::Limit<std::size_t>& bound);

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

/** Whether the argument's JSON text is about `bytes` long or shorter, found
    without writing it: each text by its UTF-8 bytes, each number and member
    name by a rough width, a walk that stops once past the size (or deeper
    than the invocation's nesting). Only a guide to how long writing the call
    takes, never to what is written. */
bool argumentFitsIn (const juce::var& arg, std::size_t bytes);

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
