/*
 * Builds the JSON frames that open a session and invoke a plug-in method, and reads the frames
 * that answer them, keeping no state between calls. A token taken from an intro's reply can be
 * given to the next makeIntro. An invocation carries a message id as its first argument, and
 * readReply hands back the id it finds beside the result, so that a caller can pair the two.
 */
#include "engine/comm/web-socket/HostInvocation.h"

#include "engine/text/OutsideText.h"
#include "engine/text/TextUtils.h"

#include <functional>

namespace comm::invocation
{
namespace
{
    // A frame may be anything a broken or hostile peer sends.
    juce::var parseObject (const juce::String& text)
    {
        // A failed parse and a bare number or string become a void var, on which getProperty
        // answers its default, so callers need no check. An array passes isObject but has no
        // properties, and reads the same way.
        const auto parsed = text::parseOutsideJson (text).valueOr ({});
        if (! parsed.isObject())
            return {};
        return parsed;
    }
} // namespace

juce::String makeIntro (const juce::String& sessionToken)
{
    juce::String intro;
    intro << "{\n"
          << "  \"message\": \"connect\",\n"
          << "  \"clientName\": \"" << clientName << "\",\n"
          << "  \"handshakeVersion\": \"1.0\",\n";

    // Either member is the last one, hence no comma after it. The token is outside text, so
    // JSON::toString quotes and escapes it.
    if (sessionToken.isEmpty())
        intro << "  \"plugins\": [\"" << enginePluginName << "\"]\n";
    else
        intro << "  \"sessionToken\": " << juce::JSON::toString (juce::var (sessionToken)) << "\n";

    intro << "}";
    return intro;
}

juce::String readIntroReplyToken (const juce::String& frameText)
{
    const auto reply = parseObject (frameText);
    const auto token = reply.getProperty ("sessionToken", {});
    return token.isVoid() ? juce::String() : token.toString();
}

juce::String makeInvocation (int msgId, const juce::String& pluginName, const juce::String& methodName, const juce::var& arg)
{
    juce::Array<juce::var> args;
    args.add (msgId);
    args.add (pluginName);
    args.add (methodName);
    args.add (arg);

    auto* message = new juce::DynamicObject();
    juce::var holder (message);
    message->setProperty ("message", "invokePlugin");
    message->setProperty ("name", enginePluginName);
    message->setProperty ("method", "callMethod");
    message->setProperty ("args", args);
    return text::jsonText (holder, true, 15);
}

// Estimates the JSON size without building the text, giving up once the bound is passed. {"a": [1,
// "xy"]} counts 2 + 5 for the object and its name, 2 for the array, 24 + 1 and 4 + 1 for the
// elements: 39. The depth limit also ends the recursion.
bool argumentFitsIn (const juce::var& arg, std::size_t bytes)
{
    std::size_t used = 0;
    const std::function<bool (const juce::var&, int)> fits = [&] (const juce::var& value, int depth) {
        if (depth > 15)
            return false;
        if (value.isString())
            used += value.toString().getNumBytesAsUTF8() + 2;
        else if (const auto* array = value.getArray())
        {
            used += 2;
            for (const auto& element : *array)
                if (! fits (element, depth + 1) || ++used > bytes)
                    return false;
        }
        else if (auto* object = value.getDynamicObject())
        {
            used += 2;
            for (const auto& member : object->getProperties())
            {
                used += member.name.toString().getNumBytesAsUTF8() + 4;
                if (used > bytes || ! fits (member.value, depth + 1))
                    return false;
            }
        }
        else
            used += 24; // a number, a truth value, null
        return used <= bytes;
    };
    return fits (arg, 0);
}

std::optional<Reply> readReply (const juce::String& frameText)
{
    const auto frame = parseObject (frameText);
    const auto returnValue = frame.getProperty ("returnValue", {});
    if (! returnValue.isObject())
        return std::nullopt;

    // A missing msgId converts to 0, so 0 cannot serve as an invocation's id.
    const int msgId = returnValue.getProperty ("msgId", {});
    if (msgId == 0)
        return std::nullopt;

    return Reply { msgId, returnValue.getProperty ("methodRes", {}) };
}

juce::String frameTooLargeMessage (const lang::Limit<std::size_t>& bound)
{
    constexpr std::size_t mebibyte = 1024 * 1024;
    // Only whole mebibytes are shortened: 2097152 reads "2 MiB", 1572864 stays "1572864 bytes".
    const auto size = bound.value >= mebibyte && bound.value % mebibyte == 0
                          ? juce::String ((juce::int64) (bound.value / mebibyte)) + " MiB"
                          : juce::String ((juce::int64) bound.value) + " bytes";
    return "Sibelius sent an answer larger than the kit takes in one answer: "
           + bound.errorText ("more than " + size)
           + ". Nothing of it was used.";
}

bool isPlaybackUpdateMethod (const juce::String& methodName)
{
    return methodName == "updatePlaybackState" || methodName == "updatePlaybackLinePosition";
}
} // namespace comm::invocation
