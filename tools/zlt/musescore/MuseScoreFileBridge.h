#pragma once

#include "engine/comm/MuseScoreMailbox.h"

#include <juce_core/juce_core.h>

#include <optional>

// Zeltran's side of the MuseScore mailbox: it writes "fetchSelection" and
// "pasteSelection" commands to "zlt-to-musescore.json" in the plug-in's
// communication folder and reads the matching reply from
// "musescore-to-zlt.json". Message thread.
namespace zlt
{
/** What reading the reply file found: the mailbox's own reply. */
using MuseScoreReply = comm::MuseScoreMailbox::Reply;

class MuseScoreFileBridge
{
public:
    /** Replaces the target with the text in one rename (CRLF line ends, no
        byte-order mark), creating its folder; true when it now holds it. */
    static bool writeAtomically (const juce::File& target, const juce::String& text);

    /** Writes a fetch of the selection (or of the whole score); the command's
        id, or an empty text when the file could not be written. */
    static juce::String writeFetchSelection (const juce::File& commDir, bool fullScore);

    /** Writes a paste of the MuseScore paste body ("division", "totalTicks",
        "staffList", copied unchanged); the id, or an empty text when the body
        is not an object or the file could not be written. */
    static juce::String writePasteSelection (const juce::File& commDir, const juce::var& pasteBody);

    /** The reply to the command of this id; pending while there is none. */
    static MuseScoreReply tryReadReply (const juce::File& commDir, const juce::String& id);

    /** A fetch's snapshot in the reply; void when absent (or still pending). */
    static juce::var snapshotOf (const MuseScoreReply& reply);

    /** The heartbeat the plug-in's leader last wrote into "plugin-lock.json"
        (version 1, a leader named); none for a missing, unreadable or
        malformed lock. */
    static std::optional<juce::int64> readPluginLockHeartbeat (const juce::File& commDir);
};
} // namespace zlt
