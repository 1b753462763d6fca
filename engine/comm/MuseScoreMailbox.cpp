#include "engine/comm/MuseScoreMailbox.h"

#include "platform/SafeFiles.h"
#include "platform/TextDecoding.h"

namespace comm
{
namespace
{
    bool isVersionOne (const juce::var& v)
    {
        if (v.isInt() || v.isInt64())
            return (juce::int64) v == 1;
        return v.isDouble() && (double) v == 1.0;
    }
} // namespace

juce::File MuseScoreMailbox::commandFile (const juce::File& commDir, const juce::String& productCode)
{
    return commDir.getChildFile (productCode + "-to-musescore.json");
}

juce::File MuseScoreMailbox::replyFile (const juce::File& commDir, const juce::String& productCode)
{
    return commDir.getChildFile ("musescore-to-" + productCode + ".json");
}

bool MuseScoreMailbox::writeAtomically (const juce::File& target, const juce::String& text)
{
    // The plug-in runs on every platform MuseScore does and reads either line
    // end; CRLF is what the mailbox has always carried.
    const auto crlf = text.replace ("\r\n", "\n").replace ("\n", "\r\n");
    return platform::files::replaceFileAtomically (target, crlf);
}

juce::String MuseScoreMailbox::writeCommand (const juce::File& commDir, const juce::String& productCode,
                                             const juce::String& cmd, const juce::NamedValueSet& body)
{
    const auto id = juce::Uuid().toDashedString();
    auto* command = new juce::DynamicObject();
    command->setProperty ("v", 1);
    command->setProperty ("cmd", cmd);
    command->setProperty ("id", id);
    command->setProperty ("ts", 0);
    for (const auto& member : body)
        command->setProperty (member.name, member.value);

    const auto text = juce::JSON::toString (juce::var (command), false, 15);
    return writeAtomically (commandFile (commDir, productCode), text) ? id : juce::String();
}

MuseScoreMailbox::Reply MuseScoreMailbox::tryReadReply (const juce::File& commDir, const juce::String& productCode,
                                                        const juce::String& id)
{
    Reply reply;
    platform::files::ReadOptions options;
    options.maxBytes = maxReplyBytes;
    const auto read = platform::files::readRegularFile (replyFile (commDir, productCode), options);
    if (read.status != platform::files::ReadStatus::ok)
        return reply;

    juce::var parsed;
    // A JSON array counts as an object to juce::var, hence the object test.
    if (juce::JSON::parse (platform::decodeText (read.bytes.getData(), read.bytes.getSize()), parsed).failed()
        || parsed.getDynamicObject() == nullptr)
        return reply;
    if (parsed["id"].toString() != id || ! isVersionOne (parsed["v"]))
        return reply;

    reply.pending = false;
    reply.ok = (bool) parsed["ok"];
    reply.error = parsed.hasProperty ("error") ? parsed["error"].toString() : juce::String();
    reply.body = parsed;
    return reply;
}
} // namespace comm
