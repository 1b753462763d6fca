#include "engine/comm/web-socket/HostInvocation.h"
#include "platform/TextDecoding.h"
#include "tests/fuzz/FuzzTargets.h"

#include <cstdlib>

namespace qvfuzz
{
const size_t hostRepliesMaxBytes = comm::invocation::maxIncomingFrameBytes + 1;

void hostReplies (const std::uint8_t* data, size_t size)
{
    // Frames are read as text whatever their kind.
    const auto text = platform::decodeUtf8 (data, size);

    if (const auto reply = comm::invocation::readReply (text); reply && reply->msgId == 0)
        std::abort(); // a zero id is never a reply

    comm::invocation::readIntroReplyToken (text);
}
} // namespace qvfuzz
