#pragma once

#include "lang/Limit.h"
#include "lang/Outcome.h"

#include <juce_core/juce_core.h>


namespace comm
{
/** The file exchange between a tool and its MuseScore plug-in in a
    communication folder: the tool writes one command object to
    "<code>-to-musescore.json", the plug-in answers in
    "musescore-to-<code>.json". Message thread. */
class MuseScoreMailbox
{
public:
    struct Reply
    {
        bool pending = true; // no valid reply found yet
        /** The plug-in's verdict: done, or its "error" sentence (empty when it gave none). */
        lang::Outcome<bool> result = lang::Outcome<bool>::failure (juce::String());
        juce::var body; // the whole reply object, for the command's own members
    };

    /** code: the tool's product code, in any case. */
    MuseScoreMailbox (juce::File commFolder, const juce::String& code);

    juce::File getCommandFile() const;
    juce::File getReplyFile() const;

    /** Writes {v: 1, cmd, id: a new dashed UUID, ts: 0, then the members of
        `members` in their order} as indented JSON with CR LF line ends,
        replacing the command file by a single rename so that the plug-in
        never reads half a command and the old one stays whole until then.
        Answers the id, or the empty text when the file could not be
        written. */
    juce::String writeCommand (const juce::String& cmd, const juce::var& members = {}) const;

    /** The reply to the command of that id: found only when the reply file
        is a regular file of at most maxReplyBytes (a byte-order mark is
        allowed) whose text holds the id, and that then parses (through the
        guarded parse) as an object whose "id" is the id and whose "v" is 1.
        The file is left in place. */
    Reply tryReadReply (const juce::String& expectedId) const;

    /** The bound on a reply file; a larger one is read as not there yet. */
    static constexpr lang::Limit<juce::int64> maxReplyBytes { "maxMuseScoreReplyBytes", 16 * 1024 * 1024 };

    /** The text as written: LF and lone CR become CR LF. */
    static juce::String withCrLf (const juce::String& text);

private:
    juce::File folder;
    juce::String lowerCode;
};
} // namespace comm
