#pragma once

#include <juce_core/juce_core.h>

// The MuseScore mailbox that tools share with their MuseScore plug-ins: in
// the plug-in's communication folder, a command file the tool writes
// ("<code>-to-musescore.json") and a reply file the plug-in writes
// ("musescore-to-<code>.json"). Each tool adds its own commands and reply
// content; the envelope ("v", "cmd", "id", "ts" and the reply's "v", "id",
// "ok", "error") and the writing rules are these. Message thread.
namespace comm
{
class MuseScoreMailbox
{
public:
    /** The reply matching a command, as read so far. */
    struct Reply
    {
        bool pending = true; // no reply to this command yet
        bool ok = false;
        juce::String error;
        juce::var body; // the whole reply object once it matched
    };

    /** The command file of a tool with this lower-case product code. */
    static juce::File commandFile (const juce::File& commDir, const juce::String& productCode);

    /** The reply file of a tool with this lower-case product code. */
    static juce::File replyFile (const juce::File& commDir, const juce::String& productCode);

    /** Puts the text (CRLF line ends, UTF-8 without a byte-order mark) in
        place of the target by one rename, so a reader sees the old file or
        the new one whole; creates the folder. True when the target holds it. */
    static bool writeAtomically (const juce::File& target, const juce::String& text);

    /** Writes the command {"v": 1, "cmd", "id": a new UUID, "ts": 0, then the
        members of `body` in order} as indented JSON; the id, or an empty text
        when the file could not be written. */
    static juce::String writeCommand (const juce::File& commDir, const juce::String& productCode,
                                      const juce::String& cmd, const juce::NamedValueSet& body);

    /** Reads the reply file: it counts only as an object of "v" 1 whose "id"
        is exactly `id`; anything else (missing, half-written, an answer to an
        earlier command, another version) leaves the reply pending. */
    static Reply tryReadReply (const juce::File& commDir, const juce::String& productCode, const juce::String& id);

    /** The bound on a reply file; a larger one is read as not there yet. */
    static constexpr juce::int64 maxReplyBytes = 64 * 1024 * 1024;
};
} // namespace comm
