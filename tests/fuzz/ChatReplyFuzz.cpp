#include "engine/text/OutsideText.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tools/cvt/service/CvtHttp.h"
#include "tools/cvt/service/OpenAiClient.h"

#include <cstdlib>

namespace qvfuzz
{
const size_t chatRepliesMaxBytes = (size_t) cvt::CvtHttp::maxReplyBytes + 1;

void chatReplies (const std::uint8_t* data, size_t size)
{
    const auto* chars = reinterpret_cast<const char*> (data);
    // As large as the client takes a reply.
    if (size > (size_t) cvt::CvtHttp::maxReplyBytes || ! juce::CharPointer_UTF8::isValidString (chars, (int) size))
        return;
    const auto text = juce::String::fromUTF8 (chars, (int) size);
    cvt::OpenAiClient::hasEmptyPropertyName (text);

    for (const int status : { 200, 429 })
    {
        cvt::CvtHttpResponse response;
        response.connected = true;
        response.status = status;
        if (const auto body = text::parseOutsideJsonValue (text); body.ok())
            response.body = body.get();
        cvt::CvtHttp::readErrorObject (response);
        const auto reply = cvt::OpenAiClient::parseResponse (response);
        if (reply.ok == reply.error.isNotEmpty() || (reply.hasToolCall && ! reply.ok) || (status != 200 && reply.ok))
            std::abort();
    }
}
} // namespace qvfuzz
