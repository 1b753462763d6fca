#include "tools/zlt/musescore/MuseScoreFileBridge.h"

#include "engine/comm/MuseScoreMailbox.h"
#include "tools/zlt/payload/PayloadKeys.h"

namespace zlt
{
namespace
{
    const juce::String productCode { "zlt" };
}

bool MuseScoreFileBridge::writeAtomically (const juce::File& target, const juce::String& text)
{
    return comm::MuseScoreMailbox::writeAtomically (target, text);
}

juce::String MuseScoreFileBridge::writeFetchSelection (const juce::File& commDir, bool fullScore)
{
    juce::NamedValueSet body;
    body.set (keys::fullScore, fullScore);
    return comm::MuseScoreMailbox::writeCommand (commDir, productCode, "fetchSelection", body);
}

juce::String MuseScoreFileBridge::writePasteSelection (const juce::File& commDir, const juce::var& pasteBody)
{
    if (pasteBody.getDynamicObject() == nullptr) // an array is an "object" to juce::var
        return {};
    juce::NamedValueSet body;
    for (const auto& key : { keys::division, keys::totalTicks, keys::staffList })
        body.set (key, pasteBody[key]);
    return comm::MuseScoreMailbox::writeCommand (commDir, productCode, "pasteSelection", body);
}

MuseScoreReply MuseScoreFileBridge::tryReadReply (const juce::File& commDir, const juce::String& id)
{
    const auto read = comm::MuseScoreMailbox::tryReadReply (commDir, productCode, id);
    MuseScoreReply reply;
    reply.pending = read.pending;
    reply.ok = read.ok;
    reply.error = read.error;
    reply.snapshot = read.body[keys::snapshot];
    return reply;
}
} // namespace zlt
