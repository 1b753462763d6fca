#include "engine/comm/web-socket/HostInvocation.h"
#include "platform/TextDecoding.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tools/oxt/io/ScoreLoader.h"
#include "tools/oxt/model/Ids.h"

namespace qvfuzz
{
// The description is one reply frame.
const size_t scoreDescriptionsMaxBytes = comm::invocation::maxIncomingFrameBytes + 1;

void scoreDescriptions (const std::uint8_t* data, size_t size)
{
    // The description arrives as the result of a reply, through the same
    // reader as every reply.
    const auto text = "{\"returnValue\":{\"msgId\":1,\"methodRes\":" + platform::decodeUtf8 (data, size) + "}}";
    const auto reply = comm::invocation::readReply (text);
    if (! reply)
        return;

    juce::ValueTree tree (oxt::ids::SCORE);
    oxt::Score score (tree);
    oxt::score::io::ScoreLoader loader (score);
    loader.load (reply->methodRes, oxt::score::io::DecodeMode::Full);
    loader.load (reply->methodRes, oxt::score::io::DecodeMode::Refresh);
    loader.loadHitPointsOnly (reply->methodRes);
}
} // namespace qvfuzz
