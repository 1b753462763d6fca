#include "app/KitApp.h"
#include "engine/text/OutsideText.h"
#include "platform/TextDecoding.h"
#include "tests/fuzz/FuzzTargets.h"

#include <cstdlib>

namespace qvfuzz
{
const size_t requestFilesMaxBytes = (size_t) text::maxRequestFileBytes.value + 1;

void requestFiles (const std::uint8_t* data, size_t size)
{
    const auto text = platform::decodeText (data, size);
    juce::var request;
    const auto refused = judgeOpenRequest (text, request);
    if (refused.isNotEmpty())
        return;
    if (! (request.isObject() && request["v"].isInt() && (int) request["v"] == 1))
        std::abort(); // only a version 1 object is a summons

    // The summons it makes: host and folder trimmed or none, no payload of
    // a host plug-in, and a folder only when it is an absolute path.
    const auto summons = summonsFromOpenRequest (request);
    if ((summons.host && (summons.host->isEmpty() || *summons.host != summons.host->trim()))
        || summons.hostPayload.isNotEmpty()
        || (summons.absoluteCommDir() && ! juce::File::isAbsolutePath (*summons.commDir)))
        std::abort();
}
} // namespace qvfuzz
