// The assistant service's replies, read as the clients read them: the
// reply's bytes through CvtHttp::readReply (what perform does with them),
// then the chat client's and the account client's reading of the answer.

#include "platform/TextDecoding.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tools/cvt/service/AccountClient.h"
#include "tools/cvt/service/CvtHttp.h"
#include "tools/cvt/service/OpenAiClient.h"

#include <cstdlib>

namespace qvfuzz
{
// As large as the client takes a reply; a longer one never reaches a reader.
const size_t chatRepliesMaxBytes = (size_t) cvt::CvtHttp::maxReplyBytes + 1;
const size_t accountRepliesMaxBytes = (size_t) cvt::CvtHttp::maxReplyBytes + 1;

namespace
{
    cvt::CvtHttpResponse replyOf (const std::uint8_t* data, size_t size, int status)
    {
        cvt::CvtHttpResponse response;
        response.connected = true;
        response.status = status;
        cvt::CvtHttp::readReply (response, data, size);
        return response;
    }
} // namespace

void chatReplies (const std::uint8_t* data, size_t size)
{
    if (size > (size_t) cvt::CvtHttp::maxReplyBytes)
        return;
    // The scan of tool arguments, over any text a reply's string may hold.
    cvt::OpenAiClient::hasEmptyPropertyName (platform::decodeUtf8 (data, size));

    for (const int status : { 200, 429 })
    {
        const auto reply = cvt::OpenAiClient::parseResponse (replyOf (data, size, status));
        // Usable or carrying a sentence for the user, never both.
        if (reply.result.ok() == reply.result.errorText().isNotEmpty() || (reply.hasToolCall && ! reply.result.ok()) || (status != 200 && reply.result.ok()))
            std::abort();
    }
}

void accountReplies (const std::uint8_t* data, size_t size)
{
    if (size > (size_t) cvt::CvtHttp::maxReplyBytes)
        return;
    // A client signed in on a device token, answered by the bytes with each
    // status the service gives; no request leaves it.
    for (const int status : { 200, 401, 500 })
    {
        const auto response = replyOf (data, size, status);
        cvt::Preferences preferences (cvt::makeEmptyPreferences());
        preferences.setDeviceToken ("device");
        cvt::State state (cvt::makeEmptyState());
        cvt::AccountClient client (state, preferences, {}, cvt::ServiceEndpoint::loopback (9));

        int answers = 0;
        const cvt::AccountClient::Done done = [&answers, status] (bool ok, juce::String message)
        {
            // Each answer says something, and only a 200 is taken.
            if (message.isEmpty() || (ok && status != 200))
                std::abort();
            ++answers;
        };
        client.takeStartSignInReply (response, done);
        client.takeAccountReply (response);
        if (status == 401 && client.isSignedIn())
            std::abort(); // a 401 signs the device out
        client.takeFeedbackReply (response, done);
        client.takeVerifyReply (response, done);
        if (answers != 3)
            std::abort(); // every answer is told, whatever it held
        // The account's links are the service's or the web site's pages.
        for (const auto* link : { "update", "account" })
            if (client.getUrl (link).isEmpty())
                std::abort();
    }
}
} // namespace qvfuzz
