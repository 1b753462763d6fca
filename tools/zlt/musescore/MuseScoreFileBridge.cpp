/*
 * Exchanges JSON files with the MuseScore plug-in and keeps no state between calls: each call
 * makes its own mailbox on the given folder. The id a write returns is the one to pass to
 * tryReadReply, and the reply to a fetch then goes through snapshotOf. The heartbeat comes from a
 * separate lock file, not through the mailbox.
 */
#include "tools/zlt/musescore/MuseScoreFileBridge.h"

#include "engine/comm/MuseScoreMailbox.h"
#include "engine/text/OutsideText.h"
#include "platform/SafeFiles.h"
#include "tools/zlt/payload/PayloadKeys.h"

namespace zlt
{
namespace
{
    comm::MuseScoreMailbox mailbox (const juce::File& commDir) { return { commDir, "zlt" }; }
}

bool MuseScoreFileBridge::writeAtomically (const juce::File& target, const juce::String& text)
{
    return platform::files::replaceFileAtomically (target, comm::MuseScoreMailbox::withCrLf (text)).ok();
}

juce::String MuseScoreFileBridge::writeFetchSelection (const juce::File& commDir, bool fullScore)
{
    // The juce::var made below shares ownership of this reference-counted object, so it must not
    // be deleted by hand.
    auto* members = new juce::DynamicObject();
    members->setProperty (keys::fullScore, fullScore);
    return mailbox (commDir).writeCommand ("fetchSelection", juce::var (members));
}

juce::String MuseScoreFileBridge::writePasteSelection (const juce::File& commDir, const juce::var& pasteBody)
{
    if (pasteBody.getDynamicObject() == nullptr) // an array is an "object" to juce::var
        return {};
    auto* members = new juce::DynamicObject();
    // Other members of the body are left out, and a key it lacks is set to a void value.
    for (const auto& key : { keys::division, keys::totalTicks, keys::staffList })
        members->setProperty (key, pasteBody[key]);
    return mailbox (commDir).writeCommand ("pasteSelection", juce::var (members));
}

MuseScoreReply MuseScoreFileBridge::tryReadReply (const juce::File& commDir, const juce::String& id)
{
    return mailbox (commDir).tryReadReply (id);
}

juce::var MuseScoreFileBridge::snapshotOf (const MuseScoreReply& reply)
{
    return reply.body[keys::snapshot];
}

std::optional<juce::int64> MuseScoreFileBridge::readPluginLockHeartbeat (const juce::File& commDir)
{
    const auto read = text::readTextFileWithin (commDir.getChildFile ("plugin-lock.json"), text::maxRequestFileBytes);
    if (! read.ok() || read.get().isEmpty())
        return std::nullopt;
    // Text that does not parse becomes void here, which the object test below turns into no
    // heartbeat.
    const auto lock = text::parseOutsideJson (read.get()).valueOr ({});
    if (lock.getDynamicObject() == nullptr)
        return std::nullopt;
    // Types are tested before the casts because juce::var converts freely: the text "1" or a true
    // would otherwise pass as version 1.
    const auto isNumber = [] (const juce::var& v) { return v.isInt() || v.isInt64() || v.isDouble(); };
    const auto heartbeat = lock["hb"];
    if (! isNumber (lock["v"]) || (int) lock["v"] != 1 || lock["leader"].toString().isEmpty() || ! isNumber (heartbeat))
        return std::nullopt;
    return (juce::int64) heartbeat;
}
} // namespace zlt
