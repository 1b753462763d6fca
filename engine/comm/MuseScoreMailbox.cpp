#include "engine/comm/MuseScoreMailbox.h"

#include "platform/SafeFiles.h"

namespace comm
{
MuseScoreMailbox::MuseScoreMailbox (juce::File commFolder, const juce::String& code)
    : folder (std::move (commFolder)), lowerCode (code.toLowerCase())
{
}

juce::File MuseScoreMailbox::getCommandFile() const { return folder.getChildFile (lowerCode + "-to-musescore.json"); }

juce::File MuseScoreMailbox::getReplyFile() const { return folder.getChildFile ("musescore-to-" + lowerCode + ".json"); }

juce::String MuseScoreMailbox::withCrLf (const juce::String& text)
{
    return text.replace ("\r\n", "\n").replace ("\r", "\n").replace ("\n", "\r\n");
}

juce::String MuseScoreMailbox::writeCommand (const juce::String& cmd, const juce::var& members) const
{
    const auto id = juce::Uuid().toDashedString();
    auto* command = new juce::DynamicObject();
    command->setProperty ("v", 1);
    command->setProperty ("cmd", cmd);
    command->setProperty ("id", id);
    command->setProperty ("ts", 0);
    if (auto* own = members.getDynamicObject())
        for (const auto& member : own->getProperties())
            command->setProperty (member.name, member.value);

    const auto text = withCrLf (juce::JSON::toString (juce::var (command)));
    if (! folder.createDirectory() || ! platform::files::replaceFileAtomically (getCommandFile(), text))
        return {};
    return id;
}

MuseScoreMailbox::Reply MuseScoreMailbox::tryReadReply (const juce::String& expectedId) const
{
    Reply reply;
    const auto file = getReplyFile();
    if (! file.existsAsFile())
        return reply;
    const auto parsed = juce::JSON::parse (file.loadFileAsString());
    if (! parsed.isObject() || parsed.getProperty ("id", {}).toString() != expectedId
        || static_cast<int> (parsed.getProperty ("v", 0)) != 1)
        return reply;
    reply.pending = false;
    reply.ok = parsed.getProperty ("ok", false);
    reply.error = parsed.getProperty ("error", {}).toString();
    reply.body = parsed;
    return reply;
}
} // namespace comm
