/*
 * Turns each request into a named command in the comm folder's mailbox and hands back the
 * command's id, which the caller passes to tryReadReply to find the matching answer. No state is
 * kept between calls, so the caller holds both the folder and the id.
 */
#include "tools/qln/host/MuseScoreFileBridge.h"

#include "tools/qln/model/PayloadKeys.h"

namespace qln
{
namespace
{
// The one place that names the tag, so the writers and the reply reader address the same mailbox.
comm::MuseScoreMailbox mailbox (const juce::File& folder) { return { folder, "qln" }; }
} // namespace

juce::String MuseScoreFileBridge::writeInsertDiagram (const juce::File& folder, const juce::String& fingering, const juce::String& fluteType)
{
    // The object is reference counted: the juce::var made from the raw pointer below takes
    // ownership and frees it.
    auto* members = new juce::DynamicObject();
    members->setProperty (keys::fingering, fingering);
    members->setProperty (keys::fluteType, fluteType);
    return mailbox (folder).writeCommand ("insertDiagram", juce::var (members));
}

juce::String MuseScoreFileBridge::writeAutoInsert (const juce::File& folder)
{
    return mailbox (folder).writeCommand ("autoInsert");
}

juce::String MuseScoreFileBridge::writeAutoInsertApply (const juce::File& folder, const juce::String& fluteType, const juce::var& fingerings)
{
    auto* members = new juce::DynamicObject();
    members->setProperty (keys::fluteType, fluteType);
    members->setProperty (keys::fingerings, fingerings);
    return mailbox (folder).writeCommand ("autoInsertApply", juce::var (members));
}

juce::String MuseScoreFileBridge::writeSelectDiagrams (const juce::File& folder)
{
    return mailbox (folder).writeCommand ("selectDiagrams");
}

comm::MuseScoreMailbox::Reply MuseScoreFileBridge::tryReadReply (const juce::File& folder, const juce::String& expectedId)
{
    return mailbox (folder).tryReadReply (expectedId);
}
} // namespace qln
