#include "engine/comm/MuseScoreMailbox.h"

#include "engine/text/OutsideText.h"
#include "platform/SafeFiles.h"
#include "platform/TextDecoding.h"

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
    // A bounded read of a regular file only: the folder is shared with the
    // plug-in, and a FIFO or a huge file there must not block or swamp the tool.
    const auto read = platform::files::readRegularFile (getReplyFile(), { maxReplyBytes });
    if (! read.ok())
        return reply;

    // The file still holding the answer to an earlier command is the usual
    // case while polling: it is passed over by its id before anything in
    // it is parsed, so a stale or foreign file costs one search, never a
    // parse. The plug-in writes the id as it was sent, unescaped.
    const auto replyText = platform::decodeText (read->bytes.getData(), read->bytes.getSize());
    if (expectedId.isEmpty() || ! replyText.contains (expectedId))
        return reply;

    // A JSON array counts as an object to juce::var, hence the object test.
    const auto parsed = text::parseOutsideJson (replyText).valueOr ({});
    if (parsed.getDynamicObject() == nullptr)
        return reply;
    const auto version = parsed.getProperty ("v", {});
    const bool versionOne = (version.isInt() || version.isInt64() || version.isDouble()) && static_cast<double> (version) == 1.0;
    if (parsed.getProperty ("id", {}).toString() != expectedId || ! versionOne)
        return reply;
    reply.pending = false;
    if (parsed.getProperty ("ok", false))
        reply.result = true;
    else
        reply.result = lang::Outcome<bool>::failure (parsed.getProperty ("error", {}).toString());
    reply.body = parsed;
    return reply;
}
} // namespace comm
