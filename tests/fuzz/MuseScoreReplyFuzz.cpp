#include "engine/comm/MuseScoreMailbox.h"
#include "engine/text/OutsideText.h"
#include "platform/TextDecoding.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tools/zlt/musescore/MuseScoreFileBridge.h"
#include "tools/zlt/musescore/MuseScoreSnapshot.h"

#include <cstdlib>

namespace qvfuzz
{
const size_t museScoreRepliesMaxBytes = (size_t) comm::MuseScoreMailbox::maxReplyBytes.value + 1;

void museScoreReplies (const std::uint8_t* data, size_t size)
{
    // The reply is read from a file of the scratch folder, as the tool reads
    // it, bounds and byte-order mark included.
    if (size > (size_t) comm::MuseScoreMailbox::maxReplyBytes.value + 1)
        return;
    const auto replyFile = scratchFileWith ("musescore-to-zlt.json", data, size);
    if (replyFile == juce::File())
        return;
    const auto folder = replyFile.getParentDirectory();

    const juce::String id = "1b4e28ba-2fa1-11d2-883f-0016d3cca427";
    const auto reply = zlt::MuseScoreFileBridge::tryReadReply (folder, id);
    const auto snapshot = zlt::MuseScoreFileBridge::snapshotOf (reply);
    if (reply.pending && (reply.result.ok() || reply.result.errorText().isNotEmpty() || ! snapshot.isVoid()))
        std::abort();

    // Every snapshot, whatever it holds, becomes a payload that says whether it worked.
    const auto direct = text::parseOutsideJson (platform::decodeText (data, size)).valueOr ({});
    for (const auto& given : { snapshot, direct })
    {
        const auto payload = zlt::museScoreSnapshotToExportPayload (given);
        const auto success = payload.getProperty ("success", juce::var());
        if (! success.isBool())
            std::abort();
        if ((bool) success && (! payload["barList"].isArray() || payload["barList"].size() == 0 || ! payload["staffList"].isArray()))
            std::abort();
        if (! (bool) success && payload["error"].toString().isEmpty())
            std::abort();
    }
}
} // namespace qvfuzz
